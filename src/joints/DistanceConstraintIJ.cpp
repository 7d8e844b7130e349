#include "joints/DistanceConstraintIJ.h"

#include "kinematics/DistIecJec.h"
#include "numerics/Exceptions.h"

namespace Qor {

// DistanceConstraintIJ

DistanceConstraintIJ::DistanceConstraintIJ(EndFrmsptr frmi, EndFrmsptr frmj)
    : ConstraintIJ(std::move(frmi), std::move(frmj)) {}

std::shared_ptr<DistanceConstraintIJ> DistanceConstraintIJ::With(EndFrmsptr frmi, EndFrmsptr frmj) {
    auto con = std::make_shared<DistanceConstraintIqcJqc>(std::move(frmi), std::move(frmj));
    con->init_distIeJe();
    return con;
}

void DistanceConstraintIJ::initialize() {
    ConstraintIJ::initialize();
    init_distIeJe();
}

// A distance between two fixed frames is never built.
void DistanceConstraintIJ::init_distIeJe() {
    throw SimulationStoppingError("To be implemented.");
}

void DistanceConstraintIJ::initializeGlobally() {
    distIeJe->initializeGlobally();
}

void DistanceConstraintIJ::initializeLocally() {
    distIeJe->initializeLocally();
}

void DistanceConstraintIJ::postInput() {
    distIeJe->postInput();
    Constraint::postInput();
}

void DistanceConstraintIJ::prePosIC() {
    distIeJe->prePosIC();
    Constraint::prePosIC();
}

void DistanceConstraintIJ::postPosICIteration() {
    distIeJe->postPosICIteration();
    calcPostDynCorrectorIteration();
}

void DistanceConstraintIJ::preVelIC() {
    distIeJe->preVelIC();
    calcPostDynCorrectorIteration();
}

void DistanceConstraintIJ::preAccIC() {
    distIeJe->preAccIC();
    Constraint::preAccIC();
}

void DistanceConstraintIJ::simUpdateAll() {
    distIeJe->simUpdateAll();
    Constraint::simUpdateAll();
}

void DistanceConstraintIJ::calcPostDynCorrectorIteration() {
    aG = distIeJe->value() - aConstant;
}

ConstraintType DistanceConstraintIJ::type() {
    return ConstraintType::displacement;
}

// DistanceConstraintIqcJc

DistanceConstraintIqcJc::DistanceConstraintIqcJc(EndFrmsptr frmi, EndFrmsptr frmj)
    : DistanceConstraintIJ(std::move(frmi), std::move(frmj)) {}

void DistanceConstraintIqcJc::init_distIeJe() {
    distIeJe = CREATE<DistIeqcJec>::With(frmI, frmJ);
}

void DistanceConstraintIqcJc::calcPostDynCorrectorIteration() {
    DistanceConstraintIJ::calcPostDynCorrectorIteration();
    pGpXI = distIeJe->pvaluepXI();
    pGpEI = distIeJe->pvaluepEI();
    ppGpXIpXI = distIeJe->ppvaluepXIpXI();
    ppGpXIpEI = distIeJe->ppvaluepXIpEI();
    ppGpEIpEI = distIeJe->ppvaluepEIpEI();
}

void DistanceConstraintIqcJc::useEquationNumbers() {
    auto* efrmI = qcFrame(frmI);
    iqXI = efrmI->iqX();
    iqEI = efrmI->iqE();
}

void DistanceConstraintIqcJc::fillPosICError(FColDsptr col) {
    Constraint::fillPosICError(col);
    addRowTimes(col, iqXI, pGpXI, lam);
    addRowTimes(col, iqEI, pGpEI, lam);
}

void DistanceConstraintIqcJc::fillPosICJacob(SpMatDsptr mat) {
    addRowAndColumn(mat, iG, iqXI, pGpXI);
    addRowAndColumn(mat, iG, iqEI, pGpEI);
    addMatrixTimes(mat, iqXI, iqXI, ppGpXIpXI, lam);
    addMatrixAndTransposeTimes(mat, iqXI, iqEI, ppGpXIpEI, lam);
    addMatrixTimes(mat, iqEI, iqEI, ppGpEIpEI, lam);
}

void DistanceConstraintIqcJc::fillPosKineJacob(SpMatDsptr mat) {
    addRow(mat, iG, iqXI, pGpXI);
    addRow(mat, iG, iqEI, pGpEI);
}

void DistanceConstraintIqcJc::fillVelICJacob(SpMatDsptr mat) {
    addRowAndColumn(mat, iG, iqXI, pGpXI);
    addRowAndColumn(mat, iG, iqEI, pGpEI);
}

void DistanceConstraintIqcJc::fillAccICIterError(FColDsptr col) {
    addRowTimes(col, iqXI, pGpXI, lam);
    addRowTimes(col, iqEI, pGpEI, lam);
    auto* efrmI = qcFrame(frmI);
    auto qXdotI = efrmI->qXdot();
    auto qEdotI = efrmI->qEdot();
    col->at(iG) += dot(pGpXI, efrmI->qXddot()) + dot(pGpEI, efrmI->qEddot()) +
                   quad(qXdotI, ppGpXIpXI, qXdotI) + 2.0 * quad(qXdotI, ppGpXIpEI, qEdotI) +
                   quad(qEdotI, ppGpEIpEI, qEdotI);
}

void DistanceConstraintIqcJc::addToJointForceI(FColDsptr col) {
    addForceShare(col, pGpXI);
}

void DistanceConstraintIqcJc::addToJointTorqueI(FColDsptr col) {
    addTorqueShare(col, pGpXI, pGpEI);
}

// DistanceConstraintIqcJqc

DistanceConstraintIqcJqc::DistanceConstraintIqcJqc(EndFrmsptr frmi, EndFrmsptr frmj)
    : DistanceConstraintIqcJc(std::move(frmi), std::move(frmj)) {}

void DistanceConstraintIqcJqc::init_distIeJe() {
    distIeJe = CREATE<DistIeqcJeqc>::With(frmI, frmJ);
}

void DistanceConstraintIqcJqc::calcPostDynCorrectorIteration() {
    DistanceConstraintIqcJc::calcPostDynCorrectorIteration();
    pGpXJ = distIeJe->pvaluepXJ();
    pGpEJ = distIeJe->pvaluepEJ();
    ppGpXIpXJ = distIeJe->ppvaluepXIpXJ();
    ppGpEIpXJ = distIeJe->ppvaluepEIpXJ();
    ppGpXJpXJ = distIeJe->ppvaluepXJpXJ();
    ppGpXIpEJ = distIeJe->ppvaluepXIpEJ();
    ppGpEIpEJ = distIeJe->ppvaluepEIpEJ();
    ppGpXJpEJ = distIeJe->ppvaluepXJpEJ();
    ppGpEJpEJ = distIeJe->ppvaluepEJpEJ();
}

void DistanceConstraintIqcJqc::checkGradient() {
    if (aG != 0.0 && isZeroRow(pGpXI) && isZeroRow(pGpEI) && isZeroRow(pGpXJ) && isZeroRow(pGpEJ)) {
        throw SimulationStoppingError("Qor: " + classname() + " " + name +
                                      " has no direction: the origins of its end frames coincide.");
    }
}

void DistanceConstraintIqcJqc::useEquationNumbers() {
    DistanceConstraintIqcJc::useEquationNumbers();
    auto* efrmJ = qcFrame(frmJ);
    iqXJ = efrmJ->iqX();
    iqEJ = efrmJ->iqE();
}

void DistanceConstraintIqcJqc::fillPosICError(FColDsptr col) {
    DistanceConstraintIqcJc::fillPosICError(col);
    addRowTimes(col, iqXJ, pGpXJ, lam);
    addRowTimes(col, iqEJ, pGpEJ, lam);
}

void DistanceConstraintIqcJqc::fillPosICJacob(SpMatDsptr mat) {
    checkGradient();
    DistanceConstraintIqcJc::fillPosICJacob(mat);
    addRowAndColumn(mat, iG, iqXJ, pGpXJ);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
    addMatrixAndTransposeTimes(mat, iqXI, iqXJ, ppGpXIpXJ, lam);
    addMatrixAndTransposeTimes(mat, iqEI, iqXJ, ppGpEIpXJ, lam);
    addMatrixTimes(mat, iqXJ, iqXJ, ppGpXJpXJ, lam);
    addMatrixAndTransposeTimes(mat, iqXI, iqEJ, ppGpXIpEJ, lam);
    addMatrixAndTransposeTimes(mat, iqEI, iqEJ, ppGpEIpEJ, lam);
    addMatrixAndTransposeTimes(mat, iqXJ, iqEJ, ppGpXJpEJ, lam);
    addMatrixTimes(mat, iqEJ, iqEJ, ppGpEJpEJ, lam);
}

void DistanceConstraintIqcJqc::fillPosKineJacob(SpMatDsptr mat) {
    checkGradient();
    DistanceConstraintIqcJc::fillPosKineJacob(mat);
    addRow(mat, iG, iqXJ, pGpXJ);
    addRow(mat, iG, iqEJ, pGpEJ);
}

void DistanceConstraintIqcJqc::fillVelICJacob(SpMatDsptr mat) {
    DistanceConstraintIqcJc::fillVelICJacob(mat);
    addRowAndColumn(mat, iG, iqXJ, pGpXJ);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
}

void DistanceConstraintIqcJqc::fillAccICIterError(FColDsptr col) {
    DistanceConstraintIqcJc::fillAccICIterError(col);
    addRowTimes(col, iqXJ, pGpXJ, lam);
    addRowTimes(col, iqEJ, pGpEJ, lam);
    auto* efrmI = qcFrame(frmI);
    auto* efrmJ = qcFrame(frmJ);
    auto qXdotI = efrmI->qXdot();
    auto qEdotI = efrmI->qEdot();
    auto qXdotJ = efrmJ->qXdot();
    auto qEdotJ = efrmJ->qEdot();
    col->at(iG) += dot(pGpXJ, efrmJ->qXddot()) + dot(pGpEJ, efrmJ->qEddot()) +
                   2.0 * quad(qXdotI, ppGpXIpXJ, qXdotJ) + 2.0 * quad(qEdotI, ppGpEIpXJ, qXdotJ) +
                   quad(qXdotJ, ppGpXJpXJ, qXdotJ) + 2.0 * quad(qXdotI, ppGpXIpEJ, qEdotJ) +
                   2.0 * quad(qEdotI, ppGpEIpEJ, qEdotJ) + 2.0 * quad(qXdotJ, ppGpXJpEJ, qEdotJ) +
                   quad(qEdotJ, ppGpEJpEJ, qEdotJ);
}

std::string DistanceConstraintIqcJqc::constraintSpec() {
    return "DistanceConstraintIJ";
}

// DistanceConstraintIqctJqc

DistanceConstraintIqctJqc::DistanceConstraintIqctJqc(EndFrmsptr frmi, EndFrmsptr frmj)
    : DistanceConstraintIqcJqc(std::move(frmi), std::move(frmj)) {
    throw SimulationStoppingError("To be implemented.");
}

ConstraintType DistanceConstraintIqctJqc::type() {
    return ConstraintType::essential;
}

} // namespace Qor
