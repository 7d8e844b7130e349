#include "joints/DirectionCosineConstraintIJ.h"

#include <cfloat>

#include "kinematics/DirectionCosineIecJec.h"
#include "numerics/Numeric.h"

namespace Qor {

// DirectionCosineConstraintIJ

DirectionCosineConstraintIJ::DirectionCosineConstraintIJ(EndFrmsptr frmi, EndFrmsptr frmj, size_t axisi,
                                                         size_t axisj)
    : ConstraintIJ(std::move(frmi), std::move(frmj)), axisI(axisi), axisJ(axisj) {}

void DirectionCosineConstraintIJ::initialize() {
    ConstraintIJ::initialize();
    initaAijIeJe();
}

void DirectionCosineConstraintIJ::initaAijIeJe() {
    aAijIeJe = CREATE<DirectionCosineIecJec>::With(frmI, frmJ, axisI, axisJ);
}

void DirectionCosineConstraintIJ::initializeGlobally() {
    aAijIeJe->initializeGlobally();
}

void DirectionCosineConstraintIJ::initializeLocally() {
    aAijIeJe->initializeLocally();
}

void DirectionCosineConstraintIJ::postInput() {
    aAijIeJe->postInput();
    Constraint::postInput();
}

void DirectionCosineConstraintIJ::prePosIC() {
    aAijIeJe->prePosIC();
    Constraint::prePosIC();
}

void DirectionCosineConstraintIJ::postPosICIteration() {
    aAijIeJe->postPosICIteration();
    calcPostDynCorrectorIteration();
}

void DirectionCosineConstraintIJ::preVelIC() {
    aAijIeJe->preVelIC();
    calcPostDynCorrectorIteration();
}

void DirectionCosineConstraintIJ::preAccIC() {
    aAijIeJe->preAccIC();
    Constraint::preAccIC();
}

void DirectionCosineConstraintIJ::simUpdateAll() {
    aAijIeJe->simUpdateAll();
    Constraint::simUpdateAll();
}

void DirectionCosineConstraintIJ::calcPostDynCorrectorIteration() {
    aG = aAijIeJe->value() - aConstant;
}

ConstraintType DirectionCosineConstraintIJ::type() {
    return ConstraintType::perpendicular;
}

// DirectionCosineConstraintIqcJc

DirectionCosineConstraintIqcJc::DirectionCosineConstraintIqcJc(EndFrmsptr frmi, EndFrmsptr frmj, size_t axisi,
                                                               size_t axisj)
    : DirectionCosineConstraintIJ(std::move(frmi), std::move(frmj), axisi, axisj) {}

void DirectionCosineConstraintIqcJc::initaAijIeJe() {
    aAijIeJe = CREATE<DirectionCosineIeqcJec>::With(frmI, frmJ, axisI, axisJ);
}

void DirectionCosineConstraintIqcJc::calcPostDynCorrectorIteration() {
    DirectionCosineConstraintIJ::calcPostDynCorrectorIteration();
    pGpEI = aAijIeJe->pvaluepEI();
    ppGpEIpEI = aAijIeJe->ppvaluepEIpEI();
}

void DirectionCosineConstraintIqcJc::useEquationNumbers() {
    iqEI = qcFrame(frmI)->iqE();
}

void DirectionCosineConstraintIqcJc::fillPosICError(FColDsptr col) {
    Constraint::fillPosICError(col);
    addRowTimes(col, iqEI, pGpEI, lam);
}

void DirectionCosineConstraintIqcJc::fillPosICJacob(SpMatDsptr mat) {
    addRowAndColumn(mat, iG, iqEI, pGpEI);
    addMatrixTimes(mat, iqEI, iqEI, ppGpEIpEI, lam);
}

void DirectionCosineConstraintIqcJc::fillPosKineJacob(SpMatDsptr mat) {
    addRow(mat, iG, iqEI, pGpEI);
}

void DirectionCosineConstraintIqcJc::fillVelICJacob(SpMatDsptr mat) {
    addRowAndColumn(mat, iG, iqEI, pGpEI);
}

void DirectionCosineConstraintIqcJc::fillAccICIterError(FColDsptr col) {
    addRowTimes(col, iqEI, pGpEI, lam);
    auto* efrmI = qcFrame(frmI);
    auto qEdotI = efrmI->qEdot();
    col->at(iG) += dot(pGpEI, efrmI->qEddot()) + quad(qEdotI, ppGpEIpEI, qEdotI);
}

void DirectionCosineConstraintIqcJc::addToJointTorqueI(FColDsptr col) {
    addTorqueShare(col, nullptr, pGpEI);
}

// DirectionCosineConstraintIqcJqc

DirectionCosineConstraintIqcJqc::DirectionCosineConstraintIqcJqc(EndFrmsptr frmi, EndFrmsptr frmj,
                                                                 size_t axisi, size_t axisj)
    : DirectionCosineConstraintIqcJc(std::move(frmi), std::move(frmj), axisi, axisj) {}

void DirectionCosineConstraintIqcJqc::initaAijIeJe() {
    aAijIeJe = CREATE<DirectionCosineIeqcJeqc>::With(frmI, frmJ, axisI, axisJ);
}

void DirectionCosineConstraintIqcJqc::calcPostDynCorrectorIteration() {
    DirectionCosineConstraintIqcJc::calcPostDynCorrectorIteration();
    pGpEJ = aAijIeJe->pvaluepEJ();
    ppGpEIpEJ = aAijIeJe->ppvaluepEIpEJ();
    ppGpEJpEJ = aAijIeJe->ppvaluepEJpEJ();
}

void DirectionCosineConstraintIqcJqc::useEquationNumbers() {
    DirectionCosineConstraintIqcJc::useEquationNumbers();
    iqEJ = qcFrame(frmJ)->iqE();
}

void DirectionCosineConstraintIqcJqc::fillPosICError(FColDsptr col) {
    DirectionCosineConstraintIqcJc::fillPosICError(col);
    addRowTimes(col, iqEJ, pGpEJ, lam);
}

void DirectionCosineConstraintIqcJqc::fillPosICJacob(SpMatDsptr mat) {
    DirectionCosineConstraintIqcJc::fillPosICJacob(mat);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
    addMatrixAndTransposeTimes(mat, iqEI, iqEJ, ppGpEIpEJ, lam);
    addMatrixTimes(mat, iqEJ, iqEJ, ppGpEJpEJ, lam);
}

void DirectionCosineConstraintIqcJqc::fillPosKineJacob(SpMatDsptr mat) {
    DirectionCosineConstraintIqcJc::fillPosKineJacob(mat);
    addRow(mat, iG, iqEJ, pGpEJ);
}

void DirectionCosineConstraintIqcJqc::fillVelICJacob(SpMatDsptr mat) {
    DirectionCosineConstraintIqcJc::fillVelICJacob(mat);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
}

void DirectionCosineConstraintIqcJqc::fillAccICIterError(FColDsptr col) {
    DirectionCosineConstraintIqcJc::fillAccICIterError(col);
    addRowTimes(col, iqEJ, pGpEJ, lam);
    auto* efrmI = qcFrame(frmI);
    auto* efrmJ = qcFrame(frmJ);
    auto qEdotI = efrmI->qEdot();
    auto qEdotJ = efrmJ->qEdot();
    col->at(iG) +=
        dot(pGpEJ, efrmJ->qEddot()) + 2.0 * quad(qEdotI, ppGpEIpEJ, qEdotJ) + quad(qEdotJ, ppGpEJpEJ, qEdotJ);
}

std::string DirectionCosineConstraintIqcJqc::constraintSpec() {
    return "DirectionCosineConstraintI" + QorMath::xyzFromInt(static_cast<int>(axisI)) + "J" +
           QorMath::xyzFromInt(static_cast<int>(axisJ));
}

// DirectionCosineConstraintIqctJqc

DirectionCosineConstraintIqctJqc::DirectionCosineConstraintIqctJqc(EndFrmsptr frmi, EndFrmsptr frmj,
                                                                   size_t axisi, size_t axisj)
    : DirectionCosineConstraintIqcJqc(std::move(frmi), std::move(frmj), axisi, axisj), pGpt(DBL_MIN),
      ppGptpt(DBL_MIN) {}

void DirectionCosineConstraintIqctJqc::initaAijIeJe() {
    aAijIeJe = CREATE<DirectionCosineIeqctJeqc>::With(frmI, frmJ, axisI, axisJ);
}

void DirectionCosineConstraintIqctJqc::preVelIC() {
    DirectionCosineConstraintIJ::preVelIC();
    pGpt = aAijIeJe->pvaluept();
}

void DirectionCosineConstraintIqctJqc::preAccIC() {
    DirectionCosineConstraintIJ::preAccIC();
    ppGpEIpt = aAijIeJe->ppvaluepEIpt();
    ppGpEJpt = aAijIeJe->ppvaluepEJpt();
    ppGptpt = aAijIeJe->ppvalueptpt();
}

void DirectionCosineConstraintIqctJqc::fillVelICError(FColDsptr col) {
    col->at(iG) -= pGpt;
}

void DirectionCosineConstraintIqctJqc::fillAccICIterError(FColDsptr col) {
    DirectionCosineConstraintIqcJqc::fillAccICIterError(col);
    auto qEdotI = qcFrame(frmI)->qEdot();
    auto qEdotJ = qcFrame(frmJ)->qEdot();
    col->at(iG) += 2.0 * dot(ppGpEIpt, qEdotI) + 2.0 * dot(ppGpEJpt, qEdotJ) + ppGptpt;
}

ConstraintType DirectionCosineConstraintIqctJqc::type() {
    return ConstraintType::essential;
}

} // namespace Qor
