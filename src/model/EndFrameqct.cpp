/*
 * Computes the pose of an end frame that moves relative to its marker by given functions of time,
 * with its partials by time, by Euler parameters and by both. Global initialisation differentiates
 * the offset and angle expressions twice; the pre-phases evaluate them in marker axes and turn the
 * results into global components with the marker's orientation. The pre-phases nest, acceleration
 * running velocity and velocity running position, while postVelIC uses the rates the velocity
 * phase left. Results are rewritten in place, so much of the code decides whether inputs have
 * changed and whether an object may be overwritten.
 */
#include "model/EndFrameqct.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "model/MarkerFrame.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/EulerAngleszxz.h"
#include "numerics/EulerParameters.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"
#include "numerics/KeptStorage.h"
#include "symbolic/Symbolic.h"

namespace Qor {

namespace {

// The three values of an angle or rate object equal, bit for bit, those kept.
bool sameBits3(const FullColumn<double>& values, const double (&kept)[3]) {
    for (size_t i = 0; i < 3; i++) {
        // Bits are compared instead of values: 0.0 and -0.0 count as different, and a NaN equals
        // itself when its bits do. A match therefore means that a recalculation would start from
        // exactly the same numbers.
        if (std::bit_cast<std::uint64_t>(values[i]) != std::bit_cast<std::uint64_t>(kept[i])) {
            return false;
        }
    }
    return true;
}

// answer := a·b for 3x3 matrices, summed as FullMatrix::timesFullMatrix sums (and rounded as it
// rounds: the library is compiled without floating-point contraction).
void times3x3Into(const FullMatrix<double>& a, const FullMatrix<double>& b, FullMatrix<double>& answer) {
    for (size_t i = 0; i < 3; i++) {
        const FullRow<double>& ai = a.rowAt(i);
        FullRow<double>& result = answer.rowAt(i);
        const FullRow<double>& b0 = b.rowAt(0);
        for (size_t k = 0; k < 3; k++) {
            // The first product is assigned, not added, so answer needs no zeroing beforehand.
            // Entry (i, k) builds up as a(i,0)·b(0,k), then a(i,1)·b(1,k), then a(i,2)·b(2,k).
            // answer must be neither a nor b, since its rows are written while both are still
            // being read.
            result[k] = b0[k] * ai[0];
        }
        for (size_t l = 1; l < 3; l++) {
            const double factor = ai[l];
            const FullRow<double>& bl = b.rowAt(l);
            for (size_t k = 0; k < 3; k++) {
                result[k] = factor * bl[k] + result[k];
            }
        }
    }
}

} // namespace

EndFrameqct::EndFrameqct() : EndFrameqc() {}

EndFrameqct::EndFrameqct(const std::string& str) : EndFrameqc(str) {}

void EndFrameqct::initialize() {
    EndFrameqc::initialize();
    // The base call has just replaced the partial containers, so nothing from earlier updates
    // counts any more. With the flags cleared, the next update fills them even if its inputs equal
    // the previous ones.
    secondPartialsOfrpepMade = false;
    secondPartialsOfaApmAmeMade = false;
    lastPoseInputsValid = false;
    rmem = std::make_shared<FullColumn<double>>(3);
    prmempt = std::make_shared<FullColumn<double>>(3);
    pprmemptpt = std::make_shared<FullColumn<double>>(3);
    aAme = FullMatrix<double>::identitysptr(3);
    pAmept = std::make_shared<FullMatrix<double>>(3, 3);
    ppAmeptpt = std::make_shared<FullMatrix<double>>(3, 3);
    pprOeOpEpt = std::make_shared<FullMatrix<double>>(3, 4);
    pprOeOptpt = std::make_shared<FullColumn<double>>(3);
    // The time partials read as zero until the first phase computes them.
    prOeOpt = std::make_shared<FullColumn<double>>(3);
    pAOept = std::make_shared<FullMatrix<double>>(3, 3);
    ppAOepEpt = std::make_shared<FullColumn<std::shared_ptr<FullMatrix<double>>>>(4);
    // The outer container starts with empty slots; zero matrices let the mixed partials be read
    // before the first postVelIC.
    for (size_t k = 0; k < 4; k++) {
        ppAOepEpt->at(k) = std::make_shared<FullMatrix<double>>(3, 3);
    }
    ppAOeptpt = std::make_shared<FullMatrix<double>>(3, 3);
}

void EndFrameqct::initializeLocally() {
    // Only quantities without expressions are set here. The eval methods leave those alone, so the
    // zeros and the identity stand as constants through the later phases.
    if (rmemBlks == nullptr) {
        rmem->zeroSelf();
        prmempt->zeroSelf();
        pprmemptpt->zeroSelf();
    }
    if (phiThePsiBlks == nullptr) {
        aAme->identity();
        pAmept->zeroSelf();
        ppAmeptpt->zeroSelf();
    }
}

// The base version is not called: it would bind the second partials to the marker's, while those
// of this frame also depend on rmem and aAme. In each pair the second derivatives are made from
// the first, so the order of the two calls matters.
void EndFrameqct::initializeGlobally() {
    if (rmemBlks != nullptr) {
        initprmemptBlks();
        initpprmemptptBlks();
    }
    if (phiThePsiBlks != nullptr) {
        initpPhiThePsiptBlks();
        initppPhiThePsiptptBlks();
    }
}

EndFrameqct::SymColPtr EndFrameqct::differentiated(const SymColPtr& blks) {
    // Differentiation needs the system's own time symbol, hence the stop when the frame cannot
    // reach a system. blks must not be null; initializeGlobally calls only where expressions are
    // set.
    System* sys = root();
    if (sys == nullptr || sys->time == nullptr) {
        throw SimulationStoppingError("End frame " + name + " is driven by time but belongs to no system.");
    }
    std::shared_ptr<Symbolic> t = sys->time;
    auto answer = std::make_shared<FullColumn<std::shared_ptr<Symbolic>>>(blks->size());
    for (size_t i = 0; i < blks->size(); i++) {
        auto derivative = blks->at(i)->differentiateWRT(t);
        answer->at(i) = derivative->simplified(derivative);
    }
    return answer;
}

void EndFrameqct::initprmemptBlks() {
    prmemptBlks = differentiated(rmemBlks);
}

void EndFrameqct::initpprmemptptBlks() {
    pprmemptptBlks = differentiated(prmemptBlks);
}

void EndFrameqct::initpPhiThePsiptBlks() {
    pPhiThePsiptBlks = differentiated(phiThePsiBlks);
}

void EndFrameqct::initppPhiThePsiptptBlks() {
    ppPhiThePsiptptBlks = differentiated(pPhiThePsiptBlks);
}

void EndFrameqct::evalInto(const SymColPtr& blks, const ColPtr& values) {
    // With no expressions the values stay as they are, which preserves the constants set by
    // initializeLocally. Otherwise exactly three components are evaluated.
    if (blks == nullptr) {
        return;
    }
    for (size_t i = 0; i < 3; i++) {
        values->at(i) = blks->at(i)->getValue();
    }
}

void EndFrameqct::evalrmem() {
    evalInto(rmemBlks, rmem);
}

void EndFrameqct::evalprmempt() {
    // The test is on the offset itself, so a frame without one keeps zero rates whatever the
    // derivative member holds.
    if (rmemBlks != nullptr) {
        evalInto(prmemptBlks, prmempt);
    }
}

void EndFrameqct::evalpprmemptpt() {
    if (rmemBlks != nullptr) {
        evalInto(pprmemptptBlks, pprmemptpt);
    }
}

void EndFrameqct::calcAngles() {
    if (!angles) {
        angles = CREATE<EulerAngleszxz<double>>::With();
    }
    evalInto(phiThePsiBlks, angles);
    auto& ang = *angles;
    // The count tells a first call from a repeated one. The kept values start as 0, 0, 0, so
    // without it a first evaluation to three zero angles would look already calculated and the
    // matrix would never be computed.
    if (anglesCount != 0 && sameBits3(ang, anglesCalculated)) {
        return;
    }
    ang.calc();
    // The values are recorded only after calc() has returned, so a calculation that throws is not
    // taken for a finished one.
    for (size_t i = 0; i < 3; i++) {
        anglesCalculated[i] = ang[i];
    }
    anglesCount++;
}

void EndFrameqct::calcAngleRates() {
    // The rates are calculated on the angle object they point to, so the angles must be current
    // first.
    calcAngles();
    if (!angleRates) {
        angleRates = CREATE<EulerAngleszxzDot<double>>::With();
        angleRates->phiThePsi = angles;
    }
    // Rates without expressions read as zero, as on a new object.
    if (pPhiThePsiptBlks == nullptr) {
        angleRates->zeroSelf();
    }
    evalInto(pPhiThePsiptBlks, angleRates);
    auto& rates = *angleRates;
    // Equal rates are not enough, as the matrix also depends on the angles. At constant speed the
    // rates repeat, but new angles raise anglesCount, say from 5 to 6, while anglesCountOfRates is
    // still 5, and the calculation runs. On the first call the count is at least 1 against 0, so
    // it runs then too.
    if (anglesCountOfRates == anglesCount && sameBits3(rates, ratesCalculated)) {
        return;
    }
    rates.calc();
    for (size_t i = 0; i < 3; i++) {
        ratesCalculated[i] = rates[i];
    }
    anglesCountOfRates = anglesCount;
}

namespace {

// The frame lets go of the matrix it took from its angle object while that is recalculated, so
// that the object can write the new values into it when nobody else holds it; the frame takes
// the result right after, and takes the object's matrix back if the calculation fails.
template <typename Angles, typename F>
void released(std::shared_ptr<FullMatrix<double>>& member, const std::shared_ptr<Angles>& source,
              std::shared_ptr<FullMatrix<double>> Angles::*matrix, F calc) {
    // source refers to the frame's own pointer, which calc may fill on first use; while it is null
    // there is nothing to let go of. A member that is some other matrix is left alone until the
    // caller replaces it.
    if (source && member == (*source).*matrix) {
        member.reset();
    }
    try {
        calc();
    } catch (...) {
        if (!member && source) {
            member = (*source).*matrix;
        }
        throw;
    }
}

// Second partials of a new input, rewritten by rewrite() in the objects this frame made while
// nobody else holds them, else made anew by make(); the count tells the measures that copy them.
template <typename Partials, typename Rewrite, typename Make>
void renewSecondPartials(std::shared_ptr<Partials>& partials, std::weak_ptr<const void>& made,
                         bool madeBefore, unsigned long& count, Rewrite rewrite, Make make) {
    // made is the very object while it has not expired: owner and address both equal.
    bool isMade = partials && !made.expired() && !made.owner_before(partials) && !partials.owner_before(made);
    // rewrite() comes last because it is the step that writes: the partials must first prove to be
    // this frame's own and unshared. If it returns false, make() supplies new objects as well.
    if (!(madeBefore && isMade && kept::blocksHeldOnlyBy(partials, 1) && rewrite(*partials))) {
        partials = make();
        // The watch is a weak pointer, so it does not add a holder that would make the partials
        // look shared.
        made = partials;
    }
    // The count rises on both paths. A rewrite in place leaves the pointer as it was, so a measure
    // comparing pointers alone would keep stale copies.
    count++;
}

} // namespace

void EndFrameqct::evalAme() {
    if (phiThePsiBlks == nullptr) {
        return;
    }
    // When the angles are unchanged calcAngles returns early, and the matrix let go here is simply
    // taken back on the next line.
    released(aAme, angles, &EulerAngleszxz<double>::aA, [this] { calcAngles(); });
    aAme = angles->aA;
}

void EndFrameqct::evalpAmept() {
    if (phiThePsiBlks == nullptr) {
        return;
    }
    released(pAmept, angleRates, &EulerAngleszxzDot<double>::aAdot, [this] { calcAngleRates(); });
    pAmept = angleRates->aAdot;
}

void EndFrameqct::evalppAmeptpt() {
    if (phiThePsiBlks == nullptr) {
        return;
    }
    // The second-rate object works on angleRates, so angles and rates are brought up to date
    // before it is linked or calculated. Unlike those two it has no test for repeated values and
    // is calculated on each call.
    calcAngleRates();
    if (!angleSecondRates) {
        angleSecondRates = CREATE<EulerAngleszxzDDot<double>>::With();
        angleSecondRates->phiThePsiDot = angleRates;
    }
    if (ppPhiThePsiptptBlks == nullptr) {
        angleSecondRates->zeroSelf();
    }
    evalInto(ppPhiThePsiptptBlks, angleSecondRates);
    released(ppAmeptpt, angleSecondRates, &EulerAngleszxzDDot<double>::aAddot,
             [this] { angleSecondRates->calc(); });
    ppAmeptpt = angleSecondRates->aAddot;
}

namespace {

// Element by element the same bits, so that a result made from the one equals one made from the other.
bool sameBits(double x, double y) {
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

bool sameElements(const FullColumn<double>& a, const FullColumn<double>& b) {
    // Different sizes count as unequal, which also keeps the index below from running past the
    // shorter column.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); i++) {
        if (!sameBits(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

bool sameElements(const FullMatrix<double>& a, const FullMatrix<double>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); i++) {
        const FullRow<double>& ra = a.rowAt(i);
        const FullRow<double>& rb = b.rowAt(i);
        if (ra.size() != rb.size()) {
            return false;
        }
        for (size_t j = 0; j < ra.size(); j++) {
            if (!sameBits(ra[j], rb[j])) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// Gathers the inputs of the pose update into one flat array and compares it with that of the last
// completed update. A missing object or an unexpected number of values makes the answer false, so
// that the full update runs.
bool EndFrameqct::sameInputsAsLastUpdate() {
    auto& mkr = marker();
    std::array<double, poseInputCount> inputs{};
    size_t n = 0;
    bool complete = true;
    auto take = [&](const FullColumn<double>* c) {
        if (c == nullptr) {
            complete = false;
            return;
        }
        for (size_t i = 0; i < c->size(); i++) {
            // A value too many ends the gathering before it would be written past the array, and
            // marks the set as incomplete.
            if (n == poseInputCount) {
                complete = false;
                return;
            }
            inputs[n++] = (*c)[i];
        }
    };
    auto takeMatrix = [&](const FullMatrix<double>* a) {
        if (a == nullptr) {
            complete = false;
            return;
        }
        for (size_t i = 0; i < a->size(); i++) {
            const FullRow<double>& row = a->rowAt(i);
            for (size_t j = 0; j < row.size(); j++) {
                if (n == poseInputCount) {
                    complete = false;
                    return;
                }
                inputs[n++] = row[j];
            }
        }
    };
    // The sizes add up to poseInputCount: rOmO 3, aAOm 9, prOmOpE 12, pAOmpE 4·9 = 36, rpmp 3,
    // aApm 9, rmem 3 and aAme 9 give 84. A further input to the update must be taken here and the
    // constant raised, or a change in it would go unnoticed.
    take(mkr.rOmO.get());
    takeMatrix(mkr.aAOm.get());
    takeMatrix(mkr.prOmOpE.get());
    if (mkr.pAOmpE == nullptr) {
        complete = false;
    } else {
        for (size_t k = 0; k < mkr.pAOmpE->size(); k++) {
            takeMatrix(mkr.pAOmpE->at(k).get());
        }
    }
    take(mkr.rpmp.get());
    takeMatrix(mkr.aApm.get());
    take(rmem.get());
    takeMatrix(aAme.get());
    complete = complete && n == poseInputCount;
    bool same = complete && lastPoseInputsValid &&
                std::memcmp(inputs.data(), lastPoseInputs.data(), sizeof(double) * poseInputCount) == 0;
    // The new inputs are stored before the update runs, but not yet as valid. If the update throws
    // halfway, the next call with the same inputs computes again instead of keeping a partly
    // written pose.
    lastPoseInputs = inputs;
    // Valid again once the update on these inputs has completed.
    lastPoseInputsValid = false;
    return same && complete;
}

// Evaluates no expressions: rmem and aAme are those of the last pre-phase or input phase, so
// during the iterations of a solve only the marker's pose changes.
void EndFrameqct::calcPostDynCorrectorIteration() {
    if (markerFrame == nullptr) {
        return;
    }
    if (sameInputsAsLastUpdate()) {
        // The comparison cleared the flag, so it is set again here; otherwise every second call on
        // unchanged inputs would do the full work.
        lastPoseInputsValid = true;
        return;
    }
    auto& mkr = marker();
    const FullColumn<double>& rOmO = *mkr.rOmO;
    const FullMatrix<double>& aAOm = *mkr.aAOm;
    const FullMatrix<double>& prOmOpE = *mkr.prOmOpE;
    auto& pAOmpE = mkr.pAOmpE;
    const FullColumn<double>& r = *rmem;
    // rOeO = rOmO + aAOm·rmem; d rOeO/dE[k] = d rOmO/dE[k] + d aAOm/dE[k]·rmem. The pose and its
    // partials are written into the frame's own objects.
    ownPoseStorage();
    FullColumn<double>& rOeOvalues = *rOeO;
    for (size_t i = 0; i < 3; i++) {
        // With rOmO = (1, 0, 0), a marker turned 90 degrees about z and rmem = (2, 0, 0), the
        // turned offset is (0, 2, 0) and rOeO becomes (1, 2, 0).
        rOeOvalues[i] = rOmO[i] + aAOm.rowAt(i).timesFullColumn(&r);
    }
    for (size_t k = 0; k < 4; k++) {
        const FullMatrix<double>& pAOmpEk = *pAOmpE->at(k);
        for (size_t i = 0; i < 3; i++) {
            prOeOpE->atijput(i, k, prOmOpE.rowAt(i)[k] + pAOmpEk.rowAt(i).timesFullColumn(&r));
        }
    }
    // A is quadratic in E: the second partials act on the origin in part axes, rpmp + aApm·rmem.
    if (!rpepWork) {
        rpepWork = std::make_shared<FullColumn<double>>(3);
        rpepOfSecondPartials = std::make_shared<FullColumn<double>>(3);
    }
    // The same value as rpep() returns, but put into work storage, so an update makes no new
    // column for it.
    const FullColumn<double>& rpmp = *mkr.rpmp;
    for (size_t i = 0; i < 3; i++) {
        (*rpepWork)[i] = rpmp[i] + mkr.aApm->rowAt(i).timesFullColumn(&r);
    }
    if (!secondPartialsOfrpepMade || !sameElements(*rpepWork, *rpepOfSecondPartials)) {
        renewSecondPartials(
            pprOeOpEpE, madepprOeOpEpE, secondPartialsOfrpepMade, pprOeOpEpECount,
            [&](auto& p) { return EulerParameters<double>::ppApEpEtimesColumnInto(*rpepWork, p); },
            [&] { return EulerParameters<double>::ppApEpEtimesColumn(rpepWork); });
        secondPartialsOfrpepMade = true;
        // The values are copied, not the pointer: rpepWork is refilled by the next update, and a
        // shared object would then always compare equal to itself.
        rpepOfSecondPartials->copyFrom(rpepWork);
    }
    // aAOe = aAOm·aAme; d aAOe/dE[k] = d aAOm/dE[k]·aAme.
    aAOm.timesFullMatrixInto(*aAme, *aAOe);
    for (size_t k = 0; k < 4; k++) {
        // aAme depends on time only, so the product rule leaves a single term for each Euler
        // parameter.
        pAOmpE->at(k)->timesFullMatrixInto(*aAme, *pAOepE->at(k));
    }
    if (!aApmAmeWork) {
        aApmAmeWork = std::make_shared<FullMatrix<double>>(3, 3);
        aApmAmeOfSecondPartials = std::make_shared<FullMatrix<double>>(3, 3);
    }
    // The marker's fixed place on the part and the driven rotation are combined first; the second
    // partials by E are then applied to this one product, and made again only if its bits changed.
    times3x3Into(*mkr.aApm, *aAme, *aApmAmeWork);
    if (!secondPartialsOfaApmAmeMade || !sameElements(*aApmAmeWork, *aApmAmeOfSecondPartials)) {
        renewSecondPartials(
            ppAOepEpE, madeppAOepEpE, secondPartialsOfaApmAmeMade, ppAOepEpECount,
            [&](auto& p) { return EulerParameters<double>::ppApEpEtimesMatrixInto(*aApmAmeWork, p); },
            [&] { return EulerParameters<double>::ppApEpEtimesMatrix(aApmAmeWork); });
        secondPartialsOfaApmAmeMade = true;
        aApmAmeOfSecondPartials->copyFrom(aApmAmeWork);
    }
    lastPoseInputsValid = true;
}

void EndFrameqct::ownPoseStorage() {
    // Never the marker's objects (which an EndFramec update would bind): those are held by the
    // marker too, so they are replaced by the frame's own before anything is written.
    kept::resultColumn(rOeO, 3);
    kept::resultMatrix(aAOe, 3, 3);
    // A container shared with the marker must go before its slots are filled. Writing through it
    // would change the marker's partials, which are also the inputs of this update.
    if (!pAOepE || pAOepE == marker().pAOmpE) {
        pAOepE = std::make_shared<FullColumn<std::shared_ptr<FullMatrix<double>>>>(4);
    }
    for (size_t k = 0; k < 4; k++) {
        kept::resultMatrix(pAOepE->at(k), 3, 3);
    }
}

void EndFrameqct::postInput() {
    // Offset and rotation come first, because the pose update reads rmem and aAme as they stand.
    evalrmem();
    evalAme();
    calcPostDynCorrectorIteration();
}

void EndFrameqct::prePosIC() {
    System* sys = root();
    if (sys != nullptr) {
        // Without a system, time keeps its last value and the evaluations still run.
        time = sys->qorTimeValue();
    }
    evalrmem();
    evalAme();
    calcPostDynCorrectorIteration();
}

void EndFrameqct::preVelIC() {
    // The qualified call runs this class's position phase even if a derived class overrides it. It
    // leaves the pose and aAme current before the rates are evaluated.
    EndFrameqct::prePosIC();
    evalprmempt();
    evalpAmept();
    const FullMatrix<double>& aAOm = *marker().aAOm;
    kept::resultColumn(prOeOpt, 3);
    kept::resultMatrix(pAOept, 3, 3);
    // A partial by time holds the Euler parameters fixed, so aAOm is a constant factor and only
    // the marker-relative rates are turned into global components.
    aAOm.timesFullColumnInto(*prmempt, *prOeOpt);
    aAOm.timesFullMatrixInto(*pAmept, *pAOept);
}

void EndFrameqct::preAccIC() {
    EndFrameqct::preVelIC();
    // preVelIC has already updated the pose; with unchanged inputs this call ends at the bitwise
    // comparison.
    calcPostDynCorrectorIteration();
    evalpprmemptpt();
    evalppAmeptpt();
    const FullMatrix<double>& aAOm = *marker().aAOm;
    kept::resultColumn(pprOeOptpt, 3);
    kept::resultMatrix(ppAOeptpt, 3, 3);
    // Only the explicit second time derivatives enter here. Terms that couple time with the Euler
    // parameters are kept apart, in the mixed partials of postVelIC.
    aAOm.timesFullColumnInto(*pprmemptpt, *pprOeOptpt);
    aAOm.timesFullMatrixInto(*ppAmeptpt, *ppAOeptpt);
}

// Takes prmempt and pAmept as the last preVelIC left them, so that phase must have run for the
// current time. Without expressions both are zero, and so are the mixed partials.
void EndFrameqct::postVelIC() {
    auto& pAOmpE = marker().pAOmpE;
    // d2 rOeO/dE[k]dt = d aAOm/dE[k]·d rmem/dt; d2 aAOe/dE[k]dt = d aAOm/dE[k]·d aAme/dt.
    const FullColumn<double>* v = prmempt.get();
    for (size_t k = 0; k < 4; k++) {
        const FullMatrix<double>& pAOmpEk = *pAOmpE->at(k);
        for (size_t i = 0; i < 3; i++) {
            pprOeOpEpt->atijput(i, k, pAOmpEk.rowAt(i).timesFullColumn(v));
        }
        kept::resultMatrix(ppAOepEpt->at(k), 3, 3);
        pAOmpEk.timesFullMatrixInto(*pAmept, *ppAOepEpt->at(k));
    }
}

EndFrameqct::ColPtr EndFrameqct::rmeO() {
    return marker().aAOm->timesFullColumn(rmem);
}

EndFrameqct::ColPtr EndFrameqct::rpep() {
    auto& mkr = marker();
    // Built from the current rmem at each call, so the result belongs to the time of the last
    // evaluation.
    return mkr.rpmp->plusFullColumn(mkr.aApm->timesFullColumn(rmem));
}

bool EndFrameqct::isEndFrameqc() {
    // False although the class derives from EndFrameqc, so a caller can tell a time-driven frame
    // from a plain one.
    return false;
}

double EndFrameqct::priOeOpt(size_t i) {
    return prOeOpt->at(i);
}

double EndFrameqct::ppriOeOptpt(size_t i) {
    return pprOeOptpt->at(i);
}

EndFrameqct::RowPtr EndFrameqct::ppriOeOpEpt(size_t i) {
    return pprOeOpEpt->at(i);
}

EndFrameqct::ColPtr EndFrameqct::pAjOept(size_t j) {
    return pAOept->column(j);
}

EndFrameqct::ColPtr EndFrameqct::ppAjOeptpt(size_t j) {
    return ppAOeptpt->column(j);
}

EndFrameqct::MatPtr EndFrameqct::ppAjOepETpt(size_t j) {
    auto answer = std::make_shared<FullMatrix<double>>(4, 3);
    ppAjOepETptInto(j, *answer);
    return answer;
}

void EndFrameqct::ppAjOepETptInto(size_t j, FullMatrix<double>& answer) const {
    for (size_t k = 0; k < 4; k++) {
        auto& ppAOepEptk = ppAOepEpt->at(k);
        for (size_t m = 0; m < 3; m++) {
            // Row and column change places: for j = 0, entry (3, 1) is element (1, 0) of
            // ppAOepEpt[3].
            answer.atijput(k, m, ppAOepEptk->at(m)->at(j));
        }
    }
}

namespace {

// Column j of a 3x3 matrix into the kept column of axis j, made on first use.
const std::shared_ptr<FullColumn<double>>&
keptColumn(std::array<std::shared_ptr<FullColumn<double>>, 3>& columns, const FullMatrix<double>& m,
           size_t j) {
    // at() raises std::out_of_range for an axis above 2. The reference is to the frame's own slot,
    // so a column made here is found again by the next call.
    auto& column = columns.at(j);
    if (!column) {
        column = std::make_shared<FullColumn<double>>(m.size());
    }
    for (size_t i = 0; i < m.size(); i++) {
        (*column)[i] = m.rowAt(i)[j];
    }
    return column;
}

} // namespace

// Returns a reference to the slot in the frame, so it must not outlive the frame. Columns of
// different axes can be used side by side, but a second call for the same axis overwrites the
// first result.
const EndFrameqct::ColPtr& EndFrameqct::pAjOeptKept(size_t j) {
    return keptColumn(pAjOeptColumns, *pAOept, j);
}

const EndFrameqct::ColPtr& EndFrameqct::ppAjOeptptKept(size_t j) {
    return keptColumn(ppAjOeptptColumns, *ppAOeptpt, j);
}

const EndFrameqct::MatPtr& EndFrameqct::ppAjOepETptKept(size_t j) {
    auto& matrix = ppAjOepETptMatrices.at(j);
    if (!matrix) {
        matrix = std::make_shared<FullMatrix<double>>(4, 3);
    }
    // The refill is done on each call, with no test for changed values, so the matrix matches
    // ppAOepEpt at the time of the call and not afterwards.
    ppAjOepETptInto(j, *matrix);
    return matrix;
}

} // namespace Qor
