#include "joints/TranslationConstraintIJ.h"

#include "kinematics/DispCompIecJecKec.h"
#include "numerics/Numeric.h"

namespace Qor {

// TranslationConstraintIJ

TranslationConstraintIJ::TranslationConstraintIJ(EndFramePtr frmi, EndFramePtr frmj, size_t axs)
    : ConstraintIJ(std::move(frmi), std::move(frmj)), axis(axs) {}

std::shared_ptr<TranslationConstraintIJ> TranslationConstraintIJ::With(EndFramePtr frmi, EndFramePtr frmj,
                                                                       size_t axs) {
    auto con = std::make_shared<TranslationConstraintIqcJqc>(std::move(frmi), std::move(frmj), axs);
    // Runs after construction so that the virtual initriIeJeIe reaches the leaf's override; from a
    // constructor it would stop at the class under construction.
    con->initialize();
    return con;
}

void TranslationConstraintIJ::initialize() {
    ConstraintIJ::initialize();
    initriIeJeIe();
}

void TranslationConstraintIJ::initriIeJeIe() {
    riIeJeIe = CREATE<DispCompIecJecKec>::With(frmI, frmJ, frmI, axis);
}

ConstraintIJ::Measures TranslationConstraintIJ::measures() {
    return {riIeJeIe.get(), nullptr};
}

void TranslationConstraintIJ::calcPostDynCorrectorIteration() {
    requireMeasures("calcPostDynCorrectorIteration");
    aG = riIeJeIe->value() - aConstant;
}

ConstraintType TranslationConstraintIJ::type() {
    return ConstraintType::displacement;
}

// TranslationConstraintIqcJc

template class ConstraintIqcJcLevel<TranslationConstraintIJ>;

TranslationConstraintIqcJc::TranslationConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj, size_t axs)
    : ConstraintIqcJcLevel<TranslationConstraintIJ>(std::move(frmi), std::move(frmj), axs) {}

void TranslationConstraintIqcJc::initriIeJeIe() {
    riIeJeIe = CREATE<DispCompIeqcJecKeqc>::With(frmI, frmJ, frmI, axis);
}

void TranslationConstraintIqcJc::calcPostDynCorrectorIteration() {
    TranslationConstraintIJ::calcPostDynCorrectorIteration();
    pGpXI = riIeJeIe->pvaluepXI();
    sumRowsInto(pGpEI, riIeJeIe->pvaluepEI(), riIeJeIe->pvaluepEK());
    // The partial by XI is minus the axis vector, which depends on K's orientation alone, so the
    // block comes from EK with no EI part to add.
    ppGpXIpEI = riIeJeIe->ppvaluepXIpEK();
    auto ppEIEK = riIeJeIe->ppvaluepEIpEK();
    // EI enters through both roles, so the second derivative has two mixed terms, one of them
    // transposed. As a scalar picture, f = ei·ek with ei = ek = e is e², and its second derivative
    // is 0 + 1 + 1 + 0 = 2.
    combineInto(ppGpEIpEI, {{1.0, riIeJeIe->ppvaluepEIpEI()},
                            {1.0, ppEIEK},
                            {1.0, ppEIEK, true},
                            {1.0, riIeJeIe->ppvaluepEKpEK()}});
}

// TranslationConstraintIqcJqc

template class ConstraintIqcJqcLevel<TranslationConstraintIqcJc>;

TranslationConstraintIqcJqc::TranslationConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj, size_t axs)
    : ConstraintIqcJqcLevel<TranslationConstraintIqcJc>(std::move(frmi), std::move(frmj), axs) {}

void TranslationConstraintIqcJqc::initriIeJeIe() {
    riIeJeIe = CREATE<DispCompIeqcJeqcKeqc>::With(frmI, frmJ, frmI, axis);
}

void TranslationConstraintIqcJqc::calcPostDynCorrectorIteration() {
    TranslationConstraintIqcJc::calcPostDynCorrectorIteration();
    pGpXJ = riIeJeIe->pvaluepXJ();
    pGpEJ = riIeJeIe->pvaluepEJ();
    // The measure gives XJ by EK (3x4) while the block is EI by XJ (4x3), hence the transpose.
    transposedInto(ppGpEIpXJ, riIeJeIe->ppvaluepXJpEK());
    transposedInto(ppGpEIpEJ, riIeJeIe->ppvaluepEJpEK());
    ppGpEJpEJ = riIeJeIe->ppvaluepEJpEJ();
}

std::string TranslationConstraintIqcJqc::constraintSpec() {
    return "TranslationConstraintI" + QorMath::xyzFromInt(static_cast<int>(axis)) + "J";
}

// TranslationConstraintIqctJqc

template class ConstraintIqctJqcLevel<TranslationConstraintIqcJqc>;

TranslationConstraintIqctJqc::TranslationConstraintIqctJqc(EndFramePtr frmi, EndFramePtr frmj, size_t axs)
    : ConstraintIqctJqcLevel<TranslationConstraintIqcJqc>(std::move(frmi), std::move(frmj), axs) {}

void TranslationConstraintIqctJqc::initriIeJeIe() {
    riIeJeIe = CREATE<DispCompIeqctJeqcKeqct>::With(frmI, frmJ, frmI, axis);
}

void TranslationConstraintIqctJqc::preVelIC() {
    TranslationConstraintIJ::preVelIC();
    pGpt = riIeJeIe->pvaluept();
}

void TranslationConstraintIqctJqc::preAccIC() {
    TranslationConstraintIJ::preAccIC();
    ppGpXIpt = riIeJeIe->ppvaluepXIpt();
    // EI has two roles here too, so its time partial is a sum; XI has one role and needs none.
    sumRowsInto(ppGpEIpt, riIeJeIe->ppvaluepEIpt(), riIeJeIe->ppvaluepEKpt());
    ppGpXJpt = riIeJeIe->ppvaluepXJpt();
    ppGpEJpt = riIeJeIe->ppvaluepEJpt();
    ppGptpt = riIeJeIe->ppvalueptpt();
}

} // namespace Qor
