#include "kinematics/DirectionCosineIecJec.h"

#include "model/EndFrameqc.h"
#include "model/EndFrameqct.h"
#include "numerics/KeptStorage.h"

namespace Qor {

using kine::dot3;

// ---- DirectionCosineIecJec -------------------------------------------------

DirectionCosineIecJec::DirectionCosineIecJec() = default;

DirectionCosineIecJec::DirectionCosineIecJec(EndFramePtr frmi, EndFramePtr frmj, size_t axisi, size_t axisj)
    : KinematicIeJe(frmi, frmj), axisI(axisi), axisJ(axisj) {}

namespace {

// The measure's work column or matrix (work storage, KeptStorage.h): made once, refilled by every
// update.
FullColumn<double>& workColumn(std::shared_ptr<FullColumn<double>>& col) {
    return kept::workColumn(col, 3);
}

FullMatrix<double>& workMatrix(std::shared_ptr<FullMatrix<double>>& mat) {
    // One row per Euler parameter with three components each, so that a row can go straight into
    // dot3.
    return kept::workMatrix(mat, 4, 3);
}

} // namespace

void DirectionCosineIecJec::calcPostDynCorrectorIteration() {
    requireFrames("calcPostDynCorrectorIteration");
    frmI->aAjOeInto(axisI, workColumn(aAjOIe));
    frmJ->aAjOeInto(axisJ, workColumn(aAjOJe));
    // With axisI = 1, axisJ = 0 and J turned by 30° about a common z axis, this is sin 30° = 0.5.
    aAijIeJe = dot3(aAjOIe, aAjOJe);
}

double DirectionCosineIecJec::value() {
    return aAijIeJe;
}

// ---- DirectionCosineIeqcJec ------------------------------------------------

DirectionCosineIeqcJec::DirectionCosineIeqcJec() = default;

DirectionCosineIeqcJec::DirectionCosineIeqcJec(EndFramePtr frmi, EndFramePtr frmj, size_t axisi, size_t axisj)
    : DirectionCosineIecJec(frmi, frmj, axisi, axisj) {}

void DirectionCosineIeqcJec::initialize() {
    DirectionCosineIecJec::initialize();
    // Made here and not in the constructor, so a recomputation without initialize() is caught by
    // requireInitialised.
    pAijIeJepEI = kine::zeroRow(4);
    ppAijIeJepEIpEI = kine::zeroMatrix(4, 4);
}

// Constant for a frame that moves only with its part: its axes are quadratic in E. A time-driven
// frame I (a motion's, or a joint's on a driven marker) has them from its first pose update on.
void DirectionCosineIeqcJec::initializeGlobally() {
    requireFrames("initializeGlobally");
    takeppAjOIepEIpEI(true);
}

void DirectionCosineIeqcJec::takeppAjOIepEIpEI(bool atGlobalInit) {
    if (followAxisSecondPartials(static_cast<EndFrameqc&>(*frmI), axisI, ppAjOIepEIpEI, sourceOfppAjOIepEIpEI,
                                 atGlobalInit)) {
        mirrorSecondPartials(ppAjOIepEIpEI, ppAjOIMirrored, ppAjOIepEIpEIv, true);
    }
}

void DirectionCosineIeqcJec::calcPostDynCorrectorIteration() {
    requireInitialised(pAijIeJepEI, "calcPostDynCorrectorIteration");
    requireFrames("calcPostDynCorrectorIteration");
    takeppAjOIepEIpEI(false);
    requireInitialisedGlobally(ppAjOIepEIpEI, "calcPostDynCorrectorIteration");
    // Fills aAjOJe, to which b is bound below, so it must come before.
    DirectionCosineIecJec::calcPostDynCorrectorIteration();
    static_cast<EndFrameqc&>(*frmI).pAjOepETInto(axisI, workMatrix(pAjOIepEIT));
    const ContiguousSecondPartials& ppa = mirrorSecondPartials(ppAjOIepEIpEI, ppAjOIMirrored, ppAjOIepEIpEIv, false);
    const FullColumn<double>& b = *aAjOJe;
    for (size_t k = 0; k < 4; k++) {
        // Axis J does not depend on EI, so the product rule leaves one term.
        pAijIeJepEI->at(k) = dot3(pAjOIepEIT->at(k), aAjOJe);
        for (size_t l = k; l < 4; l++) {
            // The entries lie in row order: k = 1, l = 3 is entry 7. Starting l at k takes ten
            // products, and the two writes below fill both halves.
            const auto& a = ppa[4 * k + l];
            double term = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
            ppAijIeJepEIpEI->at(k)->at(l) = term;
            ppAijIeJepEIpEI->at(l)->at(k) = term;
        }
    }
}

KinematicIeJe::RowPtr DirectionCosineIeqcJec::pvaluepEI() {
    return pAijIeJepEI;
}
KinematicIeJe::MatPtr DirectionCosineIeqcJec::ppvaluepEIpEI() {
    return ppAijIeJepEIpEI;
}

// ---- DirectionCosineIeqcJeqc -----------------------------------------------

DirectionCosineIeqcJeqc::DirectionCosineIeqcJeqc() = default;

DirectionCosineIeqcJeqc::DirectionCosineIeqcJeqc(EndFramePtr frmi, EndFramePtr frmj, size_t axisi,
                                                 size_t axisj)
    : DirectionCosineIeqcJec(frmi, frmj, axisi, axisj) {}

void DirectionCosineIeqcJeqc::initialize() {
    DirectionCosineIeqcJec::initialize();
    pAijIeJepEJ = kine::zeroRow(4);
    ppAijIeJepEIpEJ = kine::zeroMatrix(4, 4);
    ppAijIeJepEJpEJ = kine::zeroMatrix(4, 4);
}

void DirectionCosineIeqcJeqc::initializeGlobally() {
    DirectionCosineIeqcJec::initializeGlobally();
    takeppAjOJepEJpEJ(true);
}

void DirectionCosineIeqcJeqc::takeppAjOJepEJpEJ(bool atGlobalInit) {
    if (followAxisSecondPartials(static_cast<EndFrameqc&>(*frmJ), axisJ, ppAjOJepEJpEJ, sourceOfppAjOJepEJpEJ,
                                 atGlobalInit)) {
        mirrorSecondPartials(ppAjOJepEJpEJ, ppAjOJMirrored, ppAjOJepEJpEJv, true);
    }
}

void DirectionCosineIeqcJeqc::calcPostDynCorrectorIteration() {
    requireInitialised(pAijIeJepEJ, "calcPostDynCorrectorIteration");
    requireFrames("calcPostDynCorrectorIteration");
    takeppAjOJepEJpEJ(false);
    requireInitialisedGlobally(ppAjOJepEJpEJ, "calcPostDynCorrectorIteration");
    // Brings aAjOIe and pAjOIepEIT up to date, which the J and I-J blocks below read.
    DirectionCosineIeqcJec::calcPostDynCorrectorIteration();
    static_cast<EndFrameqc&>(*frmJ).pAjOepETInto(axisJ, workMatrix(pAjOJepEJT));
    const ContiguousSecondPartials& ppb = mirrorSecondPartials(ppAjOJepEJpEJ, ppAjOJMirrored, ppAjOJepEJpEJv, false);
    const FullColumn<double>& a = *aAjOIe;
    for (size_t k = 0; k < 4; k++) {
        pAijIeJepEJ->at(k) = dot3(aAjOIe, pAjOJepEJT->at(k));
        auto& rowIJ = ppAijIeJepEIpEJ->at(k);
        for (size_t l = 0; l < 4; l++) {
            rowIJ->at(l) = dot3(pAjOIepEIT->at(k), pAjOJepEJT->at(l));
        }
        for (size_t l = k; l < 4; l++) {
            const auto& b = ppb[4 * k + l];
            double term = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
            ppAijIeJepEJpEJ->at(k)->at(l) = term;
            ppAijIeJepEJpEJ->at(l)->at(k) = term;
        }
    }
}

KinematicIeJe::RowPtr DirectionCosineIeqcJeqc::pvaluepEJ() {
    return pAijIeJepEJ;
}
KinematicIeJe::MatPtr DirectionCosineIeqcJeqc::ppvaluepEIpEJ() {
    return ppAijIeJepEIpEJ;
}
KinematicIeJe::MatPtr DirectionCosineIeqcJeqc::ppvaluepEJpEJ() {
    return ppAijIeJepEJpEJ;
}

// ---- DirectionCosineIeqctJeqc ----------------------------------------------

DirectionCosineIeqctJeqc::DirectionCosineIeqctJeqc() = default;

DirectionCosineIeqctJeqc::DirectionCosineIeqctJeqc(EndFramePtr frmi, EndFramePtr frmj, size_t axisi,
                                                   size_t axisj)
    : DirectionCosineIeqcJeqc(frmi, frmj, axisi, axisj) {}

void DirectionCosineIeqctJeqc::initialize() {
    DirectionCosineIeqcJeqc::initialize();
    ppAijIeJepEIpt = kine::zeroRow(4);
    ppAijIeJepEJpt = kine::zeroRow(4);
}

// The axis second partials of the time-driven frame I vary with time and do not exist before its
// first pose update: the recomputation reads them (DirectionCosineIeqcJec::takeppAjOIepEIpEI).

void DirectionCosineIeqctJeqc::preVelIC() {
    Item::preVelIC();
    auto pAjOIept = std::static_pointer_cast<EndFrameqct>(frmI)->pAjOeptKept(axisI);
    pAijIeJept = dot3(pAjOIept, aAjOJe);
}

// pvaluept keeps the value of the last preVelIC.
void DirectionCosineIeqctJeqc::preAccIC() {
    requireInitialised(ppAijIeJepEIpt, "preAccIC");
    Item::preAccIC();
    auto efrmI = std::static_pointer_cast<EndFrameqct>(frmI);
    auto pAjOIept = efrmI->pAjOeptKept(axisI);
    auto ppAjOIepEITpt = efrmI->ppAjOepETptKept(axisI);
    auto ppAjOIeptpt = efrmI->ppAjOeptptKept(axisI);
    for (size_t k = 0; k < 4; k++) {
        ppAijIeJepEIpt->at(k) = dot3(ppAjOIepEITpt->at(k), aAjOJe);
        ppAijIeJepEJpt->at(k) = dot3(pAjOIept, pAjOJepEJT->at(k));
    }
    ppAijIeJeptpt = dot3(ppAjOIeptpt, aAjOJe);
}

double DirectionCosineIeqctJeqc::pvaluept() {
    return pAijIeJept;
}
double DirectionCosineIeqctJeqc::ppvalueptpt() {
    return ppAijIeJeptpt;
}
KinematicIeJe::RowPtr DirectionCosineIeqctJeqc::ppvaluepEIpt() {
    return ppAijIeJepEIpt;
}
KinematicIeJe::RowPtr DirectionCosineIeqctJeqc::ppvaluepEJpt() {
    return ppAijIeJepEJpt;
}

} // namespace Qor
