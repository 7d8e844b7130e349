#include "joints/DirectionCosineConstraintIJ.h"

#include <cfloat>

#include "kinematics/DirectionCosineIecJec.h"
#include "numerics/Numeric.h"

namespace Qor {

// DirectionCosineConstraintIJ

DirectionCosineConstraintIJ::DirectionCosineConstraintIJ(EndFramePtr frmi, EndFramePtr frmj, size_t axisi,
                                                         size_t axisj)
    : ConstraintIJ(std::move(frmi), std::move(frmj)), axisI(axisi), axisJ(axisj) {}

void DirectionCosineConstraintIJ::initialize() {
    ConstraintIJ::initialize();
    // Virtual, so the most derived level picks the measure. This works because initialize() runs
    // after construction; from a constructor the call would stop at the class being built.
    initaAijIeJe();
}

void DirectionCosineConstraintIJ::initaAijIeJe() {
    aAijIeJe = CREATE<DirectionCosineIecJec>::With(frmI, frmJ, axisI, axisJ);
}

ConstraintIJ::Measures DirectionCosineConstraintIJ::measures() {
    // The pointer is borrowed: aAijIeJe keeps ownership, and making a new measure leaves earlier
    // results of this call dangling. The second slot is null because G rests on one measure.
    return {aAijIeJe.get(), nullptr};
}

void DirectionCosineConstraintIJ::calcPostDynCorrectorIteration() {
    requireMeasures("calcPostDynCorrectorIteration");
    // With axes 60 degrees apart the cosine is 0.5, so a constant of 0 leaves an error of 0.5 and
    // a constant of 0.5 leaves none.
    aG = aAijIeJe->value() - aConstant;
}

ConstraintType DirectionCosineConstraintIJ::type() {
    return ConstraintType::perpendicular;
}

// DirectionCosineConstraintIqcJc

template class ConstraintIqcJcLevel<DirectionCosineConstraintIJ>;

DirectionCosineConstraintIqcJc::DirectionCosineConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj,
                                                               size_t axisi, size_t axisj)
    : ConstraintIqcJcLevel<DirectionCosineConstraintIJ>(std::move(frmi), std::move(frmj), axisi, axisj) {}

void DirectionCosineConstraintIqcJc::initaAijIeJe() {
    aAijIeJe = CREATE<DirectionCosineIeqcJec>::With(frmI, frmJ, axisI, axisJ);
}

void DirectionCosineConstraintIqcJc::calcPostDynCorrectorIteration() {
    // The base call checks that the measure exists before it is read here. The constant drops out
    // on differentiation, so the measure's partials serve as those of G unchanged.
    DirectionCosineConstraintIJ::calcPostDynCorrectorIteration();
    pGpEI = aAijIeJe->pvaluepEI();
    ppGpEIpEI = aAijIeJe->ppvaluepEIpEI();
}

// DirectionCosineConstraintIqcJqc

template class ConstraintIqcJqcLevel<DirectionCosineConstraintIqcJc>;

DirectionCosineConstraintIqcJqc::DirectionCosineConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj,
                                                                 size_t axisi, size_t axisj)
    : ConstraintIqcJqcLevel<DirectionCosineConstraintIqcJc>(std::move(frmi), std::move(frmj), axisi, axisj) {}

void DirectionCosineConstraintIqcJqc::initaAijIeJe() {
    aAijIeJe = CREATE<DirectionCosineIeqcJeqc>::With(frmI, frmJ, axisI, axisJ);
}

void DirectionCosineConstraintIqcJqc::calcPostDynCorrectorIteration() {
    DirectionCosineConstraintIqcJc::calcPostDynCorrectorIteration();
    pGpEJ = aAijIeJe->pvaluepEJ();
    // The opposite mixed block, EJ by EI, is the transpose of this one and is not stored.
    ppGpEIpEJ = aAijIeJe->ppvaluepEIpEJ();
    ppGpEJpEJ = aAijIeJe->ppvaluepEJpEJ();
}

std::string DirectionCosineConstraintIqcJqc::constraintSpec() {
    return "DirectionCosineConstraintI" + QorMath::xyzFromInt(static_cast<int>(axisI)) + "J" +
           QorMath::xyzFromInt(static_cast<int>(axisJ));
}

// DirectionCosineConstraintIqctJqc

template class ConstraintIqctJqcLevel<DirectionCosineConstraintIqcJqc>;

DirectionCosineConstraintIqctJqc::DirectionCosineConstraintIqctJqc(EndFramePtr frmi, EndFramePtr frmj,
                                                                   size_t axisi, size_t axisj)
    : ConstraintIqctJqcLevel<DirectionCosineConstraintIqcJqc>(std::move(frmi), std::move(frmj), axisi,
                                                              axisj) {
    // DBL_MIN is the smallest positive normal double, practically zero and not a large negative
    // number. It stands until preVelIC() and preAccIC() store real values.
    pGpt = DBL_MIN;
    ppGptpt = DBL_MIN;
}

void DirectionCosineConstraintIqctJqc::initaAijIeJe() {
    aAijIeJe = CREATE<DirectionCosineIeqctJeqc>::With(frmI, frmJ, axisI, axisJ);
}

void DirectionCosineConstraintIqctJqc::preVelIC() {
    DirectionCosineConstraintIJ::preVelIC();
    // Read after the base call so that it belongs to the current state.
    pGpt = aAijIeJe->pvaluept();
}

void DirectionCosineConstraintIqctJqc::preAccIC() {
    DirectionCosineConstraintIJ::preAccIC();
    ppGpEIpt = aAijIeJe->ppvaluepEIpt();
    ppGpEJpt = aAijIeJe->ppvaluepEJpt();
    ppGptpt = aAijIeJe->ppvalueptpt();
}

} // namespace Qor
