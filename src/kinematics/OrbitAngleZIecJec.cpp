#include "kinematics/OrbitAngleZIecJec.h"

#include "numerics/CREATE.h"

namespace Qor {

namespace {

using RowPtr = std::shared_ptr<FullRow<double>>;
using MatPtr = std::shared_ptr<FullMatrix<double>>;

// θ_a(i) = c1 y_a(i) - c2 x_a(i)
void fillFirst(const RowPtr& target, double c1, double c2, const RowPtr& xa, const RowPtr& ya) {
    // The target sets the length, so both component rows need at least as many entries. With x =
    // 3, y = 4 we have c1 = 0.12 and c2 = 0.16; an entry with x_a = -1, y_a = 0 then gives 0 +
    // 0.16 = 0.16.
    for (size_t i = 0; i < target->size(); i++) {
        target->at(i) = c1 * ya->at(i) - c2 * xa->at(i);
    }
}

// Block (a, b) of the second partials of θ = atan2(y, x):
//   θ_ab(i, j) = c1 y_ab - c2 x_ab + c3 (x_a x_b - y_a y_b) + c4 (x_a y_b + y_a x_b)
// xab, yab null where the components are linear in both coordinate sets. With symmetric set only
// j >= i is computed and mirrored.
void fillBlock(const MatPtr& target, const double (&c)[4], const RowPtr& xa, const RowPtr& ya,
               const RowPtr& xb, const RowPtr& yb, const MatPtr& xab, const MatPtr& yab, bool symmetric) {
    size_t m = xa->size();
    size_t n = xb->size();
    for (size_t i = 0; i < m; i++) {
        // A symmetric block starts at the diagonal, so a 4x4 block computes 10 of its 16 entries.
        // This is right only when a and b are the same coordinate set.
        for (size_t j = symmetric ? i : 0; j < n; j++) {
            // The array counts from zero, so c[2] is c3 and c[3] is c4. For x = 3, y = 4, c3 =
            // 24/625 = 0.0384; with x_a = x_b = -1 and both y partials zero the term is 0.0384.
            double term = c[2] * (xa->at(i) * xb->at(j) - ya->at(i) * yb->at(j)) +
                          c[3] * (xa->at(i) * yb->at(j) + ya->at(i) * xb->at(j));
            // Only xab is tested, so yab must be given or left null together with it.
            if (xab) {
                term += c[0] * yab->at(i)->at(j) - c[1] * xab->at(i)->at(j);
            }
            target->at(i)->at(j) = term;
            if (symmetric) {
                target->at(j)->at(i) = term;
            }
        }
    }
}

} // namespace

// ---- OrbitAngleZIecJec -----------------------------------------------------

OrbitAngleZIecJec::OrbitAngleZIecJec() = default;

// The frames are only passed on here; the sub-measures do not exist until initialize has run.
OrbitAngleZIecJec::OrbitAngleZIecJec(EndFramePtr frmi, EndFramePtr frmj) : ArcTanXYIecJec(frmi, frmj) {}

// The sub-measures are made here and not in the constructor because init_xyIeJeIe is virtual: a
// call during construction would not reach the derived class that chooses their type. Both frames
// must be set by then, as the sub-measures are made from them.
void OrbitAngleZIecJec::initialize() {
    KinematicIeJe::initialize();
    init_xyIeJeIe();
}

// The position pass has to come before the base phase, and it is skipped once the angle is set.
void OrbitAngleZIecJec::preAccIC() {
    if (isNotSet()) {
        prePosIC();
    }
    ArcTanXYIecJec::preAccIC();
}

// Lends the base class a pointer it does not own; it is null until init_xyIeJeIe has filled the
// member. The same holds for yMeasure.
KinematicIeJe* OrbitAngleZIecJec::xMeasure() {
    return xIeJeIe.get();
}

KinematicIeJe* OrbitAngleZIecJec::yMeasure() {
    return yIeJeIe.get();
}

// ---- OrbitAngleZIeqcJec ----------------------------------------------------

OrbitAngleZIeqcJec::OrbitAngleZIeqcJec() = default;

OrbitAngleZIeqcJec::OrbitAngleZIeqcJec(EndFramePtr frmi, EndFramePtr frmj) : OrbitAngleZIecJec(frmi, frmj) {}

// The storage is made once and refilled in place, so a pointer obtained from an accessor also
// shows later updates, until initialize runs again and replaces the objects.
void OrbitAngleZIeqcJec::initialize() {
    OrbitAngleZIecJec::initialize();
    pthezpXI = kine::zeroRow(3);
    pthezpEI = kine::zeroRow(4);
    ppthezpXIpXI = kine::zeroMatrix(3, 3);
    ppthezpXIpEI = kine::zeroMatrix(3, 4);
    ppthezpEIpEI = kine::zeroMatrix(4, 4);
}

// Reached through the virtual call in the base initialize. The last argument picks the axis of
// frame I: 0 for x, 1 for y.
void OrbitAngleZIeqcJec::init_xyIeJeIe() {
    xIeJeIe = CREATE<DispCompIeqcJecIe>::With(frmI, frmJ, 0);
    yIeJeIe = CREATE<DispCompIeqcJecIe>::With(frmI, frmJ, 1);
}

// The base call comes first because the calc functions below read the coefficients, the flag and
// the sub-measures it brings up to date.
void OrbitAngleZIeqcJec::calcPostDynCorrectorIteration() {
    OrbitAngleZIecJec::calcPostDynCorrectorIteration();
    // With x = y = 0 the divisor d is 0 and the coefficients have no value, so the partials are
    // left untouched.
    if (!defined) {
        return;
    }
    calc_pthezpXI();
    calc_pthezpEI();
    calc_ppthezpXIpXI();
    calc_ppthezpXIpEI();
    calc_ppthezpEIpEI();
}

void OrbitAngleZIeqcJec::calc_pthezpXI() {
    fillFirst(pthezpXI, c1, c2, xIeJeIe->pvaluepXI(), yIeJeIe->pvaluepXI());
}

void OrbitAngleZIeqcJec::calc_pthezpEI() {
    fillFirst(pthezpEI, c1, c2, xIeJeIe->pvaluepEI(), yIeJeIe->pvaluepEI());
}

// The same rows serve as a and b, which is what permits the symmetric fill; the null matrices drop
// the c1 and c2 terms.
void OrbitAngleZIeqcJec::calc_ppthezpXIpXI() {
    auto xa = xIeJeIe->pvaluepXI();
    auto ya = yIeJeIe->pvaluepXI();
    fillBlock(ppthezpXIpXI, {c1, c2, c3, c4}, xa, ya, xa, ya, nullptr, nullptr, true);
}

void OrbitAngleZIeqcJec::calc_ppthezpXIpEI() {
    fillBlock(ppthezpXIpEI, {c1, c2, c3, c4}, xIeJeIe->pvaluepXI(), yIeJeIe->pvaluepXI(),
              xIeJeIe->pvaluepEI(), yIeJeIe->pvaluepEI(), xIeJeIe->ppvaluepXIpEI(), yIeJeIe->ppvaluepXIpEI(),
              false);
}

void OrbitAngleZIeqcJec::calc_ppthezpEIpEI() {
    auto xa = xIeJeIe->pvaluepEI();
    auto ya = yIeJeIe->pvaluepEI();
    fillBlock(ppthezpEIpEI, {c1, c2, c3, c4}, xa, ya, xa, ya, xIeJeIe->ppvaluepEIpEI(),
              yIeJeIe->ppvaluepEIpEI(), true);
}

KinematicIeJe::RowPtr OrbitAngleZIeqcJec::pvaluepXI() {
    return pthezpXI;
}
KinematicIeJe::RowPtr OrbitAngleZIeqcJec::pvaluepEI() {
    return pthezpEI;
}
KinematicIeJe::MatPtr OrbitAngleZIeqcJec::ppvaluepXIpXI() {
    return ppthezpXIpXI;
}
KinematicIeJe::MatPtr OrbitAngleZIeqcJec::ppvaluepXIpEI() {
    return ppthezpXIpEI;
}
KinematicIeJe::MatPtr OrbitAngleZIeqcJec::ppvaluepEIpEI() {
    return ppthezpEIpEI;
}

// ---- OrbitAngleZIeqcJeqc ---------------------------------------------------

OrbitAngleZIeqcJeqc::OrbitAngleZIeqcJeqc() = default;

OrbitAngleZIeqcJeqc::OrbitAngleZIeqcJeqc(EndFramePtr frmi, EndFramePtr frmj)
    : OrbitAngleZIeqcJec(frmi, frmj) {}

void OrbitAngleZIeqcJeqc::initialize() {
    OrbitAngleZIeqcJec::initialize();
    pthezpXJ = kine::zeroRow(3);
    pthezpEJ = kine::zeroRow(4);
    ppthezpXIpXJ = kine::zeroMatrix(3, 3);
    ppthezpXIpEJ = kine::zeroMatrix(3, 4);
    ppthezpEIpXJ = kine::zeroMatrix(4, 3);
    ppthezpEIpEJ = kine::zeroMatrix(4, 4);
    ppthezpXJpXJ = kine::zeroMatrix(3, 3);
    ppthezpXJpEJ = kine::zeroMatrix(3, 4);
    ppthezpEJpEJ = kine::zeroMatrix(4, 4);
}

// Takes the place of the parent's version, so the parent's initialize already makes sub-measures
// that supply the partials by J's coordinates.
void OrbitAngleZIeqcJeqc::init_xyIeJeIe() {
    xIeJeIe = CREATE<DispCompIeqcJeqcIe>::With(frmI, frmJ, 0);
    yIeJeIe = CREATE<DispCompIeqcJeqcIe>::With(frmI, frmJ, 1);
}

void OrbitAngleZIeqcJeqc::calcPostDynCorrectorIteration() {
    OrbitAngleZIeqcJec::calcPostDynCorrectorIteration();
    // Tested again because the early return in the parent ends only the parent's function, not
    // this one.
    if (!defined) {
        return;
    }
    calc_pthezpXJ();
    calc_pthezpEJ();
    calc_ppthezpXIpXJ();
    calc_ppthezpXIpEJ();
    calc_ppthezpEIpXJ();
    calc_ppthezpEIpEJ();
    calc_ppthezpXJpXJ();
    calc_ppthezpXJpEJ();
    calc_ppthezpEJpEJ();
}

void OrbitAngleZIeqcJeqc::calc_pthezpXJ() {
    fillFirst(pthezpXJ, c1, c2, xIeJeIe->pvaluepXJ(), yIeJeIe->pvaluepXJ());
}

void OrbitAngleZIeqcJeqc::calc_pthezpEJ() {
    fillFirst(pthezpEJ, c1, c2, xIeJeIe->pvaluepEJ(), yIeJeIe->pvaluepEJ());
}

void OrbitAngleZIeqcJeqc::calc_ppthezpXIpXJ() {
    fillBlock(ppthezpXIpXJ, {c1, c2, c3, c4}, xIeJeIe->pvaluepXI(), yIeJeIe->pvaluepXI(),
              xIeJeIe->pvaluepXJ(), yIeJeIe->pvaluepXJ(), nullptr, nullptr, false);
}

void OrbitAngleZIeqcJeqc::calc_ppthezpXIpEJ() {
    fillBlock(ppthezpXIpEJ, {c1, c2, c3, c4}, xIeJeIe->pvaluepXI(), yIeJeIe->pvaluepXI(),
              xIeJeIe->pvaluepEJ(), yIeJeIe->pvaluepEJ(), nullptr, nullptr, false);
}

// Not linear as a pair: EI turns the axes along which a shift of J is measured, so the component
// matrices are needed here, unlike in the XI blocks with J.
void OrbitAngleZIeqcJeqc::calc_ppthezpEIpXJ() {
    fillBlock(ppthezpEIpXJ, {c1, c2, c3, c4}, xIeJeIe->pvaluepEI(), yIeJeIe->pvaluepEI(),
              xIeJeIe->pvaluepXJ(), yIeJeIe->pvaluepXJ(), xIeJeIe->ppvaluepEIpXJ(), yIeJeIe->ppvaluepEIpXJ(),
              false);
}

void OrbitAngleZIeqcJeqc::calc_ppthezpEIpEJ() {
    fillBlock(ppthezpEIpEJ, {c1, c2, c3, c4}, xIeJeIe->pvaluepEI(), yIeJeIe->pvaluepEI(),
              xIeJeIe->pvaluepEJ(), yIeJeIe->pvaluepEJ(), xIeJeIe->ppvaluepEIpEJ(), yIeJeIe->ppvaluepEIpEJ(),
              false);
}

void OrbitAngleZIeqcJeqc::calc_ppthezpXJpXJ() {
    auto xa = xIeJeIe->pvaluepXJ();
    auto ya = yIeJeIe->pvaluepXJ();
    fillBlock(ppthezpXJpXJ, {c1, c2, c3, c4}, xa, ya, xa, ya, nullptr, nullptr, true);
}

// Position and rotation of J enter the components as separate summands, so their mixed second
// partials vanish and null is passed.
void OrbitAngleZIeqcJeqc::calc_ppthezpXJpEJ() {
    fillBlock(ppthezpXJpEJ, {c1, c2, c3, c4}, xIeJeIe->pvaluepXJ(), yIeJeIe->pvaluepXJ(),
              xIeJeIe->pvaluepEJ(), yIeJeIe->pvaluepEJ(), nullptr, nullptr, false);
}

// The rotation of J's part is not linear in its Euler parameters, so the components' own second
// partials contribute to this block.
void OrbitAngleZIeqcJeqc::calc_ppthezpEJpEJ() {
    auto xa = xIeJeIe->pvaluepEJ();
    auto ya = yIeJeIe->pvaluepEJ();
    fillBlock(ppthezpEJpEJ, {c1, c2, c3, c4}, xa, ya, xa, ya, xIeJeIe->ppvaluepEJpEJ(),
              yIeJeIe->ppvaluepEJpEJ(), true);
}

KinematicIeJe::RowPtr OrbitAngleZIeqcJeqc::pvaluepXJ() {
    return pthezpXJ;
}
KinematicIeJe::RowPtr OrbitAngleZIeqcJeqc::pvaluepEJ() {
    return pthezpEJ;
}
KinematicIeJe::MatPtr OrbitAngleZIeqcJeqc::ppvaluepXIpXJ() {
    return ppthezpXIpXJ;
}
KinematicIeJe::MatPtr OrbitAngleZIeqcJeqc::ppvaluepXIpEJ() {
    return ppthezpXIpEJ;
}
KinematicIeJe::MatPtr OrbitAngleZIeqcJeqc::ppvaluepEIpXJ() {
    return ppthezpEIpXJ;
}
KinematicIeJe::MatPtr OrbitAngleZIeqcJeqc::ppvaluepEIpEJ() {
    return ppthezpEIpEJ;
}
KinematicIeJe::MatPtr OrbitAngleZIeqcJeqc::ppvaluepXJpXJ() {
    return ppthezpXJpXJ;
}
KinematicIeJe::MatPtr OrbitAngleZIeqcJeqc::ppvaluepXJpEJ() {
    return ppthezpXJpEJ;
}
KinematicIeJe::MatPtr OrbitAngleZIeqcJeqc::ppvaluepEJpEJ() {
    return ppthezpEJpEJ;
}

} // namespace Qor
