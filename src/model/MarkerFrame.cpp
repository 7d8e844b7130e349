/*
 * Carries a part's pose over to a frame fixed on that part, and relays the solver's protocol calls
 * to the end frames on it. Position, orientation and their first partials by the Euler parameters
 * are worked out from the part frame's current values; the second partials come from the offsets
 * at local initialisation. The calls that follow a change of state renew the pose before the end
 * frames run, since those may share rOmO and aAOm. The fill and set calls only hand the column or
 * diagonal on. initialize has to run before end frames are added or any pass is made.
 */
#include "model/MarkerFrame.h"

#include <algorithm>
#include <cstring>

#include "model/EndFrameqc.h"
#include "model/EndFrameqct.h"
#include "model/PartFrame.h"
#include "numerics/CREATE.h"
#include "numerics/EulerParameters.h"
#include "numerics/EulerParametersDot.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/KeptStorage.h"

namespace Qor {

// The identity and, once values are set, the offset live in objects made here, because setrpmp and
// setaApm copy into existing storage.
MarkerFrame::MarkerFrame() : CartesianFrame() {
    rpmp = std::make_shared<FullColumn<double>>(3);
    aApm = FullMatrix<double>::identitysptr(3);
    rOmO = std::make_shared<FullColumn<double>>(3);
    aAOm = FullMatrix<double>::identitysptr(3);
}

MarkerFrame::MarkerFrame(const std::string& str) : MarkerFrame() {
    name = str;
}

MarkerFrame::~MarkerFrame() = default;

System* MarkerFrame::root() {
    // A marker on no part gives null here, whereas the pass-through methods raise through part().
    return partFrame != nullptr ? part().root() : nullptr;
}

PartFrame& MarkerFrame::part() const {
    if (partFrame == nullptr) {
        throw SimulationStoppingError("Marker frame " + name + " is on no part frame.");
    }
    return *partFrame;
}

void MarkerFrame::initialize() {
    // The matrices inside pAOmpE are not made here; the first pose update makes them.
    prOmOpE = std::make_shared<FullMatrix<double>>(3, 4);
    pAOmpE = std::make_shared<FullColumn<std::shared_ptr<FullMatrix<double>>>>(4);
    // The list starts anew, so an end frame has to be added after this call to be on it. The
    // EndFrameqc made next becomes element 0.
    endFrames = std::make_shared<std::vector<EndFramePtr>>();
    auto endFrm = CREATE<EndFrameqc>::With();
    addEndFrame(endFrm);
}

void MarkerFrame::setrpmp(ColPtr x) {
    // The next pose update notices new values by comparison, but pprOmOpEpE keeps the old offset
    // until initializeLocally runs again. The same holds for setaApm and ppAOmpEpE.
    rpmp->copyFrom(x);
}

void MarkerFrame::setaApm(MatPtr mat) {
    aApm->copyFrom(mat);
}

void MarkerFrame::addEndFrame(EndFramePtr endFrm) {
    // The end frame gets a plain pointer back to this marker, while the list holds shared
    // ownership of the end frame.
    endFrm->setMarkerFrame(this);
    endFrames->push_back(endFrm);
}

void MarkerFrame::endFramesDo(const std::function<void(EndFramePtr)>& f) {
    // f must not add an end frame to this marker: a push_back during this range loop can
    // invalidate its iterators. endFramesPass allows for that.
    for (auto& endFrm : *endFrames) {
        f(endFrm);
    }
}

void MarkerFrame::endFramesPass(const std::function<void(EndFramec&)>& f) {
    // Index loop: an end frame may put a twin on this marker while it is being called.
    for (size_t i = 0; i < endFrames->size(); i++) {
        // The copied pointer keeps the end frame reachable through the call even when the vector
        // reallocates; a reference to the element would dangle.
        auto endFrm = endFrames->at(i);
        f(*endFrm);
    }
}

// ---- Pass-through to the part frame ----

size_t MarkerFrame::iqX() {
    return part().iqX;
}

size_t MarkerFrame::iqE() {
    return part().iqE;
}

MarkerFrame::ColPtr MarkerFrame::qX() {
    return part().qX;
}

MarkerFrame::ColPtr MarkerFrame::qXdot() {
    return part().qXdot;
}

std::shared_ptr<EulerParametersDot<double>> MarkerFrame::qEdot() {
    return part().qEdot;
}

MarkerFrame::ColPtr MarkerFrame::qXddot() {
    return part().qXddot;
}

MarkerFrame::ColPtr MarkerFrame::qEddot() {
    return part().qEddot;
}

MarkerFrame::MatPtr MarkerFrame::aBOp() {
    return part().aBOp();
}

MarkerFrame::ColOfMatPtr MarkerFrame::pAOppE() {
    return part().pAOppE();
}

// ---- Protocol ----

bool MarkerFrame::sameInputsAsLastUpdate() {
    // Gathers the 60 inputs in a fixed order: qX 3, A 9, the four partials of A 36, rpmp 3, aApm
    // 9. The limit in the loops keeps writes inside the array, and a short count makes the record
    // invalid, so the update is then not skipped.
    size_t n = 0;
    auto take = [&](const FullColumn<double>& c) {
        for (size_t i = 0; i < c.size() && n < poseInputCount; i++) {
            poseInputs[n++] = c[i];
        }
    };
    auto takeMatrix = [&](const FullMatrix<double>& a) {
        for (size_t i = 0; i < a.size(); i++) {
            const FullRow<double>& row = a.rowAt(i);
            for (size_t j = 0; j < row.size() && n < poseInputCount; j++) {
                poseInputs[n++] = row[j];
            }
        }
    };
    take(*part().qX);
    takeMatrix(*part().aAOp());
    const auto& pAOppE = *part().pAOppE();
    for (size_t i = 0; i < pAOppE.size(); i++) {
        takeMatrix(*pAOppE.at(i));
    }
    take(*rpmp);
    takeMatrix(*aApm);
    // Compared bit for bit: the same bits give the same results.
    bool same = lastPoseInputsValid && n == poseInputCount &&
                std::memcmp(poseInputs.data(), lastPoseInputs.data(), sizeof(double) * poseInputCount) == 0;
    // The new inputs become the record even when they differ, so the caller must go on to update
    // the results whenever this returns false.
    lastPoseInputs = poseInputs;
    lastPoseInputsValid = n == poseInputCount;
    return same;
}

void MarkerFrame::calcPostDynCorrectorIteration() {
    // rOmO = qX + A·rpmp, aAOm = A·aApm; d rOmO/dE[i] = dA/dE[i]·rpmp, d aAOm/dE[i] = dA/dE[i]·aApm.
    // The results are written into the marker's objects while only the marker and its end frames
    // hold them; an object that anyone else holds keeps its values and the update makes a new one.
    // An update whose inputs are those of the last one keeps its results.
    if (sameInputsAsLastUpdate()) {
        return;
    }
    // Counts the holders that are expected: the marker itself plus each end frame that shares the
    // object. With two end frames sharing rOmO the count is 3, and a fourth holder would be an
    // outsider whose values must not change.
    long holdersOfrOmO = 1, holdersOfaAOm = 1;
    if (endFrames) {
        for (const auto& efrm : *endFrames) {
            holdersOfrOmO += efrm->rOeO == rOmO ? 1 : 0;
            holdersOfaAOm += efrm->aAOe == aAOm ? 1 : 0;
        }
    }
    // The storage is settled before the references below are taken, because either pointer may be
    // given a new object here.
    kept::resultColumn(rOmO, 3, holdersOfrOmO);
    kept::resultMatrix(aAOm, 3, 3, holdersOfaAOm);
    const FullMatrix<double>& aAOp = *part().aAOp();
    const FullColumn<double>& qX = *part().qX;
    const FullColumn<double>& r = *rpmp;
    FullColumn<double>& rOmOvalues = *rOmO;
    for (size_t k = 0; k < 3; k++) {
        rOmOvalues[k] = qX[k] + aAOp.rowAt(k).timesFullColumn(&r);
    }
    aAOp.timesFullMatrixInto(*aApm, *aAOm);
    auto pAOppE = part().pAOppE();
    for (size_t i = 0; i < 4; i++) {
        const FullMatrix<double>& pAOppEi = *pAOppE->at(i);
        for (size_t k = 0; k < 3; k++) {
            // Column k of the partial is the change of the origin with Euler parameter i. prOmOpE
            // is overwritten in place, so whoever holds it sees the new values.
            prOmOpE->atijput(k, i, pAOppEi.rowAt(k).timesFullColumn(&r));
        }
        auto& pAOmpEi = pAOmpE->at(i);
        kept::resultMatrix(pAOmpEi, 3, 3);
        pAOppEi.timesFullMatrixInto(*aApm, *pAOmpEi);
    }
}

void MarkerFrame::initializeLocally() {
    // These need only the constant offsets, not the current Euler parameters, so the pose updates
    // leave them alone.
    pprOmOpEpE = EulerParameters<double>::ppApEpEtimesColumn(rpmp);
    ppAOmpEpE = EulerParameters<double>::ppApEpEtimesMatrix(aApm);
    // A time-driven twin made by a motion is updated by this marker from now on, beside the frame
    // it twins (which keeps the marker's pose for whoever else holds it).
    for (size_t i = 0; i < endFrames->size(); i++) {
        // Other kinds of end frame, and an EndFrameqc without a twin, give nothing to add.
        auto efrmqc = std::dynamic_pointer_cast<EndFrameqc>(endFrames->at(i));
        if (efrmqc == nullptr || efrmqc->endFrameqct == nullptr) {
            continue;
        }
        EndFramePtr twin = efrmqc->endFrameqct;
        // Local initialisation can run more than once; without the search the twin would be listed
        // again and called twice in each pass.
        if (std::find(endFrames->begin(), endFrames->end(), twin) == endFrames->end()) {
            addEndFrame(twin);
        }
    }
    endFramesPass([](EndFramec& efrm) { efrm.initializeLocally(); });
}

void MarkerFrame::initializeGlobally() {
    endFramesPass([](EndFramec& efrm) { efrm.initializeGlobally(); });
}

void MarkerFrame::postInput() {
    // The pose comes first, so that the end frames work from the part's present position and not
    // from the one before.
    calcPostDynCorrectorIteration();
    endFramesPass([](EndFramec& efrm) { efrm.postInput(); });
}

void MarkerFrame::postPosICIteration() {
    calcPostDynCorrectorIteration();
    endFramesPass([](EndFramec& efrm) { efrm.postPosICIteration(); });
}

void MarkerFrame::prePosIC() {
    calcPostDynCorrectorIteration();
    endFramesPass([](EndFramec& efrm) { efrm.prePosIC(); });
}

void MarkerFrame::preVelIC() {
    calcPostDynCorrectorIteration();
    endFramesPass([](EndFramec& efrm) { efrm.preVelIC(); });
}

void MarkerFrame::preAccIC() {
    calcPostDynCorrectorIteration();
    endFramesPass([](EndFramec& efrm) { efrm.preAccIC(); });
}

void MarkerFrame::postPosIC() {
    // This pass leaves the marker's pose as the last update made it; the same goes for the
    // velocity, dynamics and store passes below.
    endFramesPass([](EndFramec& efrm) { efrm.postPosIC(); });
}

void MarkerFrame::postVelIC() {
    endFramesPass([](EndFramec& efrm) { efrm.postVelIC(); });
}

void MarkerFrame::preDyn() {
    endFramesPass([](EndFramec& efrm) { efrm.preDyn(); });
}

void MarkerFrame::postDynStep() {
    endFramesPass([](EndFramec& efrm) { efrm.postDynStep(); });
}

void MarkerFrame::storeDynState() {
    endFramesPass([](EndFramec& efrm) { efrm.storeDynState(); });
}

void MarkerFrame::fillqsu(ColPtr col) {
    // The marker has no unknowns of its own to write, so the column is filled by its end frames
    // alone.
    endFramesPass([&](EndFramec& efrm) { efrm.fillqsu(col); });
}

void MarkerFrame::fillqsudot(ColPtr col) {
    endFramesPass([&](EndFramec& efrm) { efrm.fillqsudot(col); });
}

void MarkerFrame::fillqsulam(ColPtr col) {
    endFramesPass([&](EndFramec& efrm) { efrm.fillqsulam(col); });
}

void MarkerFrame::fillqsuddotlam(ColPtr col) {
    endFramesPass([&](EndFramec& efrm) { efrm.fillqsuddotlam(col); });
}

void MarkerFrame::fillqsuWeights(DiagPtr diagMat) {
    endFramesPass([&](EndFramec& efrm) { efrm.fillqsuWeights(diagMat); });
}

void MarkerFrame::fillqsudotWeights(DiagPtr diagMat) {
    endFramesPass([&](EndFramec& efrm) { efrm.fillqsudotWeights(diagMat); });
}

void MarkerFrame::setqsu(ColPtr col) {
    // Only the end frames take their values here. rOmO and aAOm follow the part's new coordinates
    // when the next pose update runs.
    endFramesPass([&](EndFramec& efrm) { efrm.setqsu(col); });
}

void MarkerFrame::setqsudot(ColPtr col) {
    endFramesPass([&](EndFramec& efrm) { efrm.setqsudot(col); });
}

void MarkerFrame::setqsulam(ColPtr col) {
    endFramesPass([&](EndFramec& efrm) { efrm.setqsulam(col); });
}

void MarkerFrame::setqsudotlam(ColPtr col) {
    endFramesPass([&](EndFramec& efrm) { efrm.setqsudotlam(col); });
}

void MarkerFrame::setqsuddotlam(ColPtr col) {
    endFramesPass([&](EndFramec& efrm) { efrm.setqsuddotlam(col); });
}

} // namespace Qor
