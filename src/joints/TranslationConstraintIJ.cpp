#include "joints/TranslationConstraintIJ.h"

#include "kinematics/DispCompIecJecKec.h"
#include "numerics/Numeric.h"

namespace Qor {

// TranslationConstraintIJ

TranslationConstraintIJ::TranslationConstraintIJ(EndFrmsptr frmi, EndFrmsptr frmj, size_t axs)
    : ConstraintIJ(std::move(frmi), std::move(frmj)), axis(axs) {}

std::shared_ptr<TranslationConstraintIJ> TranslationConstraintIJ::With(EndFrmsptr frmi, EndFrmsptr frmj,
                                                                       size_t axs) {
    auto con = std::make_shared<TranslationConstraintIqcJqc>(std::move(frmi), std::move(frmj), axs);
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

void TranslationConstraintIJ::initializeGlobally() {
    riIeJeIe->initializeGlobally();
}

void TranslationConstraintIJ::initializeLocally() {
    riIeJeIe->initializeLocally();
}

void TranslationConstraintIJ::postInput() {
    riIeJeIe->postInput();
    Constraint::postInput();
}

void TranslationConstraintIJ::prePosIC() {
    riIeJeIe->prePosIC();
    Constraint::prePosIC();
}

void TranslationConstraintIJ::postPosICIteration() {
    riIeJeIe->postPosICIteration();
    calcPostDynCorrectorIteration();
}

void TranslationConstraintIJ::preVelIC() {
    riIeJeIe->preVelIC();
    calcPostDynCorrectorIteration();
}

void TranslationConstraintIJ::preAccIC() {
    riIeJeIe->preAccIC();
    Constraint::preAccIC();
}

void TranslationConstraintIJ::simUpdateAll() {
    riIeJeIe->simUpdateAll();
    Constraint::simUpdateAll();
}

void TranslationConstraintIJ::calcPostDynCorrectorIteration() {
    aG = riIeJeIe->value() - aConstant;
}

ConstraintType TranslationConstraintIJ::type() {
    return ConstraintType::displacement;
}

// TranslationConstraintIqcJc

TranslationConstraintIqcJc::TranslationConstraintIqcJc(EndFrmsptr frmi, EndFrmsptr frmj, size_t axs)
    : TranslationConstraintIJ(std::move(frmi), std::move(frmj), axs) {}

void TranslationConstraintIqcJc::initriIeJeIe() {
    riIeJeIe = CREATE<DispCompIeqcJecKeqc>::With(frmI, frmJ, frmI, axis);
}

void TranslationConstraintIqcJc::calcPostDynCorrectorIteration() {
    TranslationConstraintIJ::calcPostDynCorrectorIteration();
    pGpXI = riIeJeIe->pvaluepXI();
    pGpEI = sumRows(riIeJeIe->pvaluepEI(), riIeJeIe->pvaluepEK());
    ppGpXIpEI = riIeJeIe->ppvaluepXIpEK();
    auto ppEIEK = riIeJeIe->ppvaluepEIpEK();
    ppGpEIpEI = combine({{1.0, riIeJeIe->ppvaluepEIpEI()},
                         {1.0, ppEIEK},
                         {1.0, transposed(ppEIEK)},
                         {1.0, riIeJeIe->ppvaluepEKpEK()}});
}

void TranslationConstraintIqcJc::useEquationNumbers() {
    auto* efrmI = qcFrame(frmI);
    iqXI = efrmI->iqX();
    iqEI = efrmI->iqE();
}

void TranslationConstraintIqcJc::fillPosICError(FColDsptr col) {
    Constraint::fillPosICError(col);
    addRowTimes(col, iqXI, pGpXI, lam);
    addRowTimes(col, iqEI, pGpEI, lam);
}

void TranslationConstraintIqcJc::fillPosICJacob(SpMatDsptr mat) {
    addRowAndColumn(mat, iG, iqXI, pGpXI);
    addRowAndColumn(mat, iG, iqEI, pGpEI);
    addMatrixAndTransposeTimes(mat, iqXI, iqEI, ppGpXIpEI, lam);
    addMatrixTimes(mat, iqEI, iqEI, ppGpEIpEI, lam);
}

void TranslationConstraintIqcJc::fillPosKineJacob(SpMatDsptr mat) {
    addRow(mat, iG, iqXI, pGpXI);
    addRow(mat, iG, iqEI, pGpEI);
}

void TranslationConstraintIqcJc::fillVelICJacob(SpMatDsptr mat) {
    addRowAndColumn(mat, iG, iqXI, pGpXI);
    addRowAndColumn(mat, iG, iqEI, pGpEI);
}

void TranslationConstraintIqcJc::fillAccICIterError(FColDsptr col) {
    addRowTimes(col, iqXI, pGpXI, lam);
    addRowTimes(col, iqEI, pGpEI, lam);
    auto* efrmI = qcFrame(frmI);
    auto qXdotI = efrmI->qXdot();
    auto qEdotI = efrmI->qEdot();
    col->at(iG) += dot(pGpXI, efrmI->qXddot()) + dot(pGpEI, efrmI->qEddot()) +
                   2.0 * quad(qXdotI, ppGpXIpEI, qEdotI) + quad(qEdotI, ppGpEIpEI, qEdotI);
}

void TranslationConstraintIqcJc::addToJointForceI(FColDsptr col) {
    addForceShare(col, pGpXI);
}

void TranslationConstraintIqcJc::addToJointTorqueI(FColDsptr col) {
    addTorqueShare(col, pGpXI, pGpEI);
}

// TranslationConstraintIqcJqc

TranslationConstraintIqcJqc::TranslationConstraintIqcJqc(EndFrmsptr frmi, EndFrmsptr frmj, size_t axs)
    : TranslationConstraintIqcJc(std::move(frmi), std::move(frmj), axs) {}

void TranslationConstraintIqcJqc::initriIeJeIe() {
    riIeJeIe = CREATE<DispCompIeqcJeqcKeqc>::With(frmI, frmJ, frmI, axis);
}

void TranslationConstraintIqcJqc::calcPostDynCorrectorIteration() {
    TranslationConstraintIqcJc::calcPostDynCorrectorIteration();
    pGpXJ = riIeJeIe->pvaluepXJ();
    pGpEJ = riIeJeIe->pvaluepEJ();
    ppGpEIpXJ = transposed(riIeJeIe->ppvaluepXJpEK());
    ppGpEIpEJ = transposed(riIeJeIe->ppvaluepEJpEK());
    ppGpEJpEJ = riIeJeIe->ppvaluepEJpEJ();
}

void TranslationConstraintIqcJqc::useEquationNumbers() {
    TranslationConstraintIqcJc::useEquationNumbers();
    auto* efrmJ = qcFrame(frmJ);
    iqXJ = efrmJ->iqX();
    iqEJ = efrmJ->iqE();
}

void TranslationConstraintIqcJqc::fillPosICError(FColDsptr col) {
    TranslationConstraintIqcJc::fillPosICError(col);
    addRowTimes(col, iqXJ, pGpXJ, lam);
    addRowTimes(col, iqEJ, pGpEJ, lam);
}

void TranslationConstraintIqcJqc::fillPosICJacob(SpMatDsptr mat) {
    TranslationConstraintIqcJc::fillPosICJacob(mat);
    addRowAndColumn(mat, iG, iqXJ, pGpXJ);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
    addMatrixAndTransposeTimes(mat, iqEI, iqXJ, ppGpEIpXJ, lam);
    addMatrixAndTransposeTimes(mat, iqEI, iqEJ, ppGpEIpEJ, lam);
    addMatrixTimes(mat, iqEJ, iqEJ, ppGpEJpEJ, lam);
}

void TranslationConstraintIqcJqc::fillPosKineJacob(SpMatDsptr mat) {
    TranslationConstraintIqcJc::fillPosKineJacob(mat);
    addRow(mat, iG, iqXJ, pGpXJ);
    addRow(mat, iG, iqEJ, pGpEJ);
}

void TranslationConstraintIqcJqc::fillVelICJacob(SpMatDsptr mat) {
    TranslationConstraintIqcJc::fillVelICJacob(mat);
    addRowAndColumn(mat, iG, iqXJ, pGpXJ);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
}

void TranslationConstraintIqcJqc::fillAccICIterError(FColDsptr col) {
    TranslationConstraintIqcJc::fillAccICIterError(col);
    addRowTimes(col, iqXJ, pGpXJ, lam);
    addRowTimes(col, iqEJ, pGpEJ, lam);
    auto* efrmI = qcFrame(frmI);
    auto* efrmJ = qcFrame(frmJ);
    auto qEdotI = efrmI->qEdot();
    auto qXdotJ = efrmJ->qXdot();
    auto qEdotJ = efrmJ->qEdot();
    col->at(iG) += dot(pGpXJ, efrmJ->qXddot()) + dot(pGpEJ, efrmJ->qEddot()) +
                   2.0 * quad(qEdotI, ppGpEIpXJ, qXdotJ) + 2.0 * quad(qEdotI, ppGpEIpEJ, qEdotJ) +
                   quad(qEdotJ, ppGpEJpEJ, qEdotJ);
}

std::string TranslationConstraintIqcJqc::constraintSpec() {
    return "TranslationConstraintI" + QorMath::xyzFromInt(static_cast<int>(axis)) + "J";
}

// TranslationConstraintIqctJqc

TranslationConstraintIqctJqc::TranslationConstraintIqctJqc(EndFrmsptr frmi, EndFrmsptr frmj, size_t axs)
    : TranslationConstraintIqcJqc(std::move(frmi), std::move(frmj), axs) {}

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
    ppGpEIpt = sumRows(riIeJeIe->ppvaluepEIpt(), riIeJeIe->ppvaluepEKpt());
    ppGpXJpt = riIeJeIe->ppvaluepXJpt();
    ppGpEJpt = riIeJeIe->ppvaluepEJpt();
    ppGptpt = riIeJeIe->ppvalueptpt();
}

void TranslationConstraintIqctJqc::fillVelICError(FColDsptr col) {
    col->at(iG) -= pGpt;
}

void TranslationConstraintIqctJqc::fillAccICIterError(FColDsptr col) {
    TranslationConstraintIqcJqc::fillAccICIterError(col);
    auto* efrmI = qcFrame(frmI);
    auto* efrmJ = qcFrame(frmJ);
    col->at(iG) += 2.0 * (dot(ppGpXIpt, efrmI->qXdot()) + dot(ppGpEIpt, efrmI->qEdot()) +
                          dot(ppGpXJpt, efrmJ->qXdot()) + dot(ppGpEJpt, efrmJ->qEdot())) +
                   ppGptpt;
}

ConstraintType TranslationConstraintIqctJqc::type() {
    return ConstraintType::essential;
}

} // namespace Qor
