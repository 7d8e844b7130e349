/*
 * Holds the defaults of the measure protocol, the bookkeeping that keeps copies of an end frame's
 * second partials current, and the phase handling of measures built on two components. A base
 * operation that a level does not override ends in toBeImplemented(), so a request for a partial
 * the level lacks stops at the call. In the two-component classes each phase passes through
 * subMeasures(), which checks that frames and components exist, then runs x, then y, then the
 * measure's own step. The angle measure carries state from one recomputation to the next: its
 * previous angle selects the branch of the new one, so it has to be placed once before the first
 * recomputation.
 */
#include "kinematics/KinematicIeJe.h"

#include <cmath>
#include <stdexcept>

#include "model/EndFrameqct.h"
#include "numerics/Exceptions.h"
#include "numerics/Numeric.h"

namespace Qor {

KinematicIeJe::KinematicIeJe() : ItemIJ() {}

KinematicIeJe::KinematicIeJe(EndFramePtr frmi, EndFramePtr frmj) : ItemIJ(frmi, frmj) {}

bool KinematicIeJe::isKineIJ() {
    return true;
}

// The answer is cached in source under the frame's address alone. ofPositions is not part of that
// key, so one source must always be used with the same value of it; otherwise the pointer to the
// other count would come back.
const unsigned long* KinematicIeJe::secondPartialsCount(const EndFramec& frame, bool ofPositions,
                                                        SecondPartialsSource& source) {
    // The expiry test guards against a new frame made at a freed frame's address. A null
    // frameCount is a valid cached answer, so a frame without a count is not cast again.
    if (source.frame == &frame && !source.frameWatch.expired()) {
        return source.frameCount;
    }
    const auto* driven = dynamic_cast<const EndFrameqct*>(&frame);
    source.frameWatch = frame.weak_from_this();
    source.frame = &frame;
    // The address of the counter is kept, not its value, so later reads through it see the frame's
    // increments without another lookup.
    source.frameCount = driven == nullptr ? nullptr
                        : ofPositions     ? &driven->pprOeOpEpECount
                                          : &driven->ppAOepEpECount;
    return source.frameCount;
}

// Each copy needs its own source. With a shared one, the first copy to follow a new count would
// record it, and the second would then look current and miss its refill.
bool KinematicIeJe::followAxisSecondPartials(EndFrameqc& frame, size_t j, MatOfColPtr& target,
                                             SecondPartialsSource& source, bool atGlobalInit) {
    return followSecondPartials(
        frame.ppAOepEpE, secondPartialsCount(frame, false, source), source, atGlobalInit,
        [&] { target = frame.ppAjOepEpE(j); }, [&] { frame.ppAjOepEpEInto(j, *target); });
}

// Callers pass on as written the result of the follow step for the same copy. A refill changes the
// values but leaves the pointer as it was, so the pointer comparison alone would miss it.
const KinematicIeJe::ContiguousSecondPartials& KinematicIeJe::mirrorSecondPartials(const MatOfColPtr& member,
                                                                                   MatOfColPtr& mirrored,
                                                                                   ContiguousSecondPartials& block,
                                                                                   bool written) {
    // mirrored shares ownership of the object last read, so its address cannot be reused and equal
    // pointers do mean the same object. While both are still null the block is returned untouched;
    // past this test member must not be null.
    if (!written && mirrored == member) {
        return block;
    }
    for (size_t k = 0; k < 4; k++) {
        const auto& row = *member->at(k);
        for (size_t l = 0; l < 4; l++) {
            const FullColumn<double>& column = *row.at(l);
            for (size_t i = 0; i < 3; i++) {
                // The block is row by row: k = 2, l = 3 lands at index 11.
                block[4 * k + l][i] = column.at(i);
            }
        }
    }
    mirrored = member;
    return block;
}

void KinematicIeJe::toBeImplemented() {
    throw SimulationStoppingError("To be implemented.");
}

void KinematicIeJe::outOfOrder(const char* operation, const char* what) {
    throw std::invalid_argument(classname() + "::" + operation + " needs " + what + ".");
}

// The protocol's defaults: a level provides what is not identically zero for it,
// every other request ends the run.

void KinematicIeJe::calc_value() {
    toBeImplemented();
}
void KinematicIeJe::calc_pvaluepXI() {
    toBeImplemented();
}
void KinematicIeJe::calc_pvaluepEI() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepXIpXI() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepXIpEI() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepEIpEI() {
    toBeImplemented();
}
void KinematicIeJe::calc_pvaluepXJ() {
    toBeImplemented();
}
void KinematicIeJe::calc_pvaluepEJ() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepXIpXJ() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepXIpEJ() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepEIpXJ() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepEIpEJ() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepXJpXJ() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepXJpEJ() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepEJpEJ() {
    toBeImplemented();
}
void KinematicIeJe::calc_pvaluepXK() {
    toBeImplemented();
}
void KinematicIeJe::calc_pvaluepEK() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepXIpEK() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepEIpEK() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepXJpEK() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepEJpEK() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepEKpEK() {
    toBeImplemented();
}
void KinematicIeJe::calc_pvaluept() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepXIpt() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepEIpt() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepXJpt() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepEJpt() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepXKpt() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvaluepEKpt() {
    toBeImplemented();
}
void KinematicIeJe::calc_ppvalueptpt() {
    toBeImplemented();
}

// These getters need no return statement because toBeImplemented() is declared noreturn.
KinematicIeJe::RowPtr KinematicIeJe::pvaluepXI() {
    toBeImplemented();
}
KinematicIeJe::RowPtr KinematicIeJe::pvaluepEI() {
    toBeImplemented();
}
KinematicIeJe::RowPtr KinematicIeJe::pvaluepXJ() {
    toBeImplemented();
}
KinematicIeJe::RowPtr KinematicIeJe::pvaluepEJ() {
    toBeImplemented();
}
KinematicIeJe::RowPtr KinematicIeJe::pvaluepXK() {
    toBeImplemented();
}
KinematicIeJe::RowPtr KinematicIeJe::pvaluepEK() {
    toBeImplemented();
}
KinematicIeJe::RowPtr KinematicIeJe::ppvaluepXIpt() {
    toBeImplemented();
}
KinematicIeJe::RowPtr KinematicIeJe::ppvaluepEIpt() {
    toBeImplemented();
}
KinematicIeJe::RowPtr KinematicIeJe::ppvaluepXJpt() {
    toBeImplemented();
}
KinematicIeJe::RowPtr KinematicIeJe::ppvaluepEJpt() {
    toBeImplemented();
}
KinematicIeJe::RowPtr KinematicIeJe::ppvaluepXKpt() {
    toBeImplemented();
}
KinematicIeJe::RowPtr KinematicIeJe::ppvaluepEKpt() {
    toBeImplemented();
}
KinematicIeJe::MatPtr KinematicIeJe::ppvaluepXIpXI() {
    toBeImplemented();
}
KinematicIeJe::MatPtr KinematicIeJe::ppvaluepXIpEI() {
    toBeImplemented();
}
KinematicIeJe::MatPtr KinematicIeJe::ppvaluepEIpEI() {
    toBeImplemented();
}
KinematicIeJe::MatPtr KinematicIeJe::ppvaluepXIpXJ() {
    toBeImplemented();
}
KinematicIeJe::MatPtr KinematicIeJe::ppvaluepXIpEJ() {
    toBeImplemented();
}
KinematicIeJe::MatPtr KinematicIeJe::ppvaluepEIpXJ() {
    toBeImplemented();
}
KinematicIeJe::MatPtr KinematicIeJe::ppvaluepEIpEJ() {
    toBeImplemented();
}
KinematicIeJe::MatPtr KinematicIeJe::ppvaluepXJpXJ() {
    toBeImplemented();
}
KinematicIeJe::MatPtr KinematicIeJe::ppvaluepXJpEJ() {
    toBeImplemented();
}
KinematicIeJe::MatPtr KinematicIeJe::ppvaluepEJpEJ() {
    toBeImplemented();
}
KinematicIeJe::MatPtr KinematicIeJe::ppvaluepXIpEK() {
    toBeImplemented();
}
KinematicIeJe::MatPtr KinematicIeJe::ppvaluepEIpEK() {
    toBeImplemented();
}
KinematicIeJe::MatPtr KinematicIeJe::ppvaluepXJpEK() {
    toBeImplemented();
}
KinematicIeJe::MatPtr KinematicIeJe::ppvaluepEJpEK() {
    toBeImplemented();
}
KinematicIeJe::MatPtr KinematicIeJe::ppvaluepEKpEK() {
    toBeImplemented();
}
double KinematicIeJe::pvaluept() {
    toBeImplemented();
}
double KinematicIeJe::ppvalueptpt() {
    toBeImplemented();
}
double KinematicIeJe::value() {
    toBeImplemented();
}

// ---- KinematicXYIecJec -----------------------------------------------------

std::pair<KinematicIeJe*, KinematicIeJe*> KinematicXYIecJec::subMeasures(const char* operation) {
    // Frames are tested first, so a measure lacking both frames and components reports the frames.
    // The pointers handed back are borrowed from the measure.
    requireFrames(operation);
    KinematicIeJe* x = xMeasure();
    KinematicIeJe* y = yMeasure();
    if (x == nullptr || y == nullptr) [[unlikely]] {
        outOfOrder(operation, "the measure initialised");
    }
    return {x, y};
}

void KinematicXYIecJec::initializeLocally() {
    auto [x, y] = subMeasures("initializeLocally");
    x->initializeLocally();
    y->initializeLocally();
}

// Like the local step, this only forwards: nothing is recomputed here, and the first recomputation
// comes with postInput.
void KinematicXYIecJec::initializeGlobally() {
    auto [x, y] = subMeasures("initializeGlobally");
    x->initializeGlobally();
    y->initializeGlobally();
}

void KinematicXYIecJec::postInput() {
    auto [x, y] = subMeasures("postInput");
    x->postInput();
    y->postInput();
    // Has to come after both components, since it reads the values they have just refreshed. The
    // call is virtual, so a derived level's partials are recomputed too.
    calcPostDynCorrectorIteration();
}

void KinematicXYIecJec::prePosIC() {
    auto [x, y] = subMeasures("prePosIC");
    x->prePosIC();
    y->prePosIC();
    calcPostDynCorrectorIteration();
}

void KinematicXYIecJec::postPosICIteration() {
    auto [x, y] = subMeasures("postPosICIteration");
    x->postPosICIteration();
    y->postPosICIteration();
    calcPostDynCorrectorIteration();
}

void KinematicXYIecJec::preVelIC() {
    auto [x, y] = subMeasures("preVelIC");
    x->preVelIC();
    y->preVelIC();
    calcPostDynCorrectorIteration();
}

void KinematicXYIecJec::preAccIC() {
    auto [x, y] = subMeasures("preAccIC");
    x->preAccIC();
    y->preAccIC();
    calcPostDynCorrectorIteration();
}

void KinematicXYIecJec::simUpdateAll() {
    auto [x, y] = subMeasures("simUpdateAll");
    x->simUpdateAll();
    y->simUpdateAll();
    // The qualified name calls the base step directly; an unqualified call would re-enter this
    // override.
    KinematicIeJe::simUpdateAll();
}

// ---- ArcTanXYIecJec --------------------------------------------------------

bool ArcTanXYIecJec::isNotSet() const {
    // Zero could not mark an unplaced angle, because y = 0 with x > 0 gives exactly that angle.
    return thez == std::numeric_limits<double>::min();
}

// Does not delegate to KinematicXYIecJec::postInput, which would recompute before the angle is
// placed. For a direction at 200° the sentinel, practically 0, would give round(-200/360) = -1 and
// so -160° instead of 200°.
void ArcTanXYIecJec::postInput() {
    auto [x, y] = subMeasures("postInput");
    x->postInput();
    y->postInput();
    // An angle that is already set is left alone, so its count of full turns survives and guides
    // the branch choice below.
    if (isNotSet()) {
        double xv = x->value();
        double yv = y->value();
        // For x = 1, y = -1 this starts at -45° rather than 315°, so small angles either side of
        // the x axis stay close together.
        thez = xv > 0.0 ? std::atan2(yv, xv) : Numeric::arcTan0to2piYoverX(yv, xv);
    }
    calcPostDynCorrectorIteration();
}

void ArcTanXYIecJec::calcPostDynCorrectorIteration() {
    auto [xm, ym] = subMeasures("calcPostDynCorrectorIteration");
    double x = xm->value();
    double y = ym->value();
    // With θ = atan2(y, x), the first partials by x and y are -c2 and c1; the second ones are c3
    // by xx, -c3 by yy and c4 by xy. For x = 3, y = 4: d = 25, c1 = 0.12, c2 = 0.16, c3 = 0.0384,
    // c4 = 0.0112.
    double d = x * x + y * y;
    double f1 = x / d;
    double f2 = y / d;
    double f3 = 2.0 * x * y / (d * d);
    double f4 = (y * y - x * x) / (d * d);
    // The quotients stay in locals until this test passes, so a failure changes nothing but the
    // flag. It also catches tiny inputs: x = 1e-170 squares to zero and the division is no longer
    // finite.
    defined = std::isfinite(f1) && std::isfinite(f2) && std::isfinite(f3) && std::isfinite(f4);
    if (!defined) {
        return;
    }
    // Nearest branch c + 2πn to the previous angle; std::round takes halves away from zero.
    constexpr double twoPi = 6.283185307179586;
    double c = Numeric::arcTan0to2piYoverX(y, x);
    // From 350° to a new c of 10°, round(340/360) = 1 gives 370°. This follows the motion
    // correctly only while the angle changes by less than half a turn between recomputations.
    thez = std::round((thez - c) / twoPi) * twoPi + c;
    c1 = f1;
    c2 = f2;
    c3 = f3;
    c4 = f4;
}

// In radians and not reduced to one turn, so it can be negative or exceed 2π. Until the angle is
// placed this returns the sentinel.
double ArcTanXYIecJec::value() {
    return thez;
}

} // namespace Qor
