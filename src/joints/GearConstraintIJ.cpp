#include "joints/GearConstraintIJ.h"

#include <cfloat>

#include "kinematics/OrbitAngleZIecJec.h"
#include "numerics/Exceptions.h"

namespace Qor {

// GearConstraintIJ

GearConstraintIJ::GearConstraintIJ(EndFrmsptr frmi, EndFrmsptr frmj)
    : ConstraintIJ(std::move(frmi), std::move(frmj)) {}

std::shared_ptr<GearConstraintIJ> GearConstraintIJ::With(EndFrmsptr frmi, EndFrmsptr frmj) {
    auto con = std::make_shared<GearConstraintIqcJqc>(std::move(frmi), std::move(frmj));
    con->initorbitsIJ();
    return con;
}

void GearConstraintIJ::initialize() {
    ConstraintIJ::initialize();
    initorbitsIJ();
}

void GearConstraintIJ::initorbitsIJ() {
    throw SimulationStoppingError("To be implemented.");
}

void GearConstraintIJ::initializeGlobally() {
    orbitIeJe->initializeGlobally();
    orbitJeIe->initializeGlobally();
}

void GearConstraintIJ::initializeLocally() {
    orbitIeJe->initializeLocally();
    orbitJeIe->initializeLocally();
}

void GearConstraintIJ::prePosIC() {
    orbitIeJe->prePosIC();
    orbitJeIe->prePosIC();
    Constraint::prePosIC();
}

void GearConstraintIJ::postPosICIteration() {
    orbitIeJe->postPosICIteration();
    orbitJeIe->postPosICIteration();
    calcPostDynCorrectorIteration();
}

void GearConstraintIJ::preVelIC() {
    orbitIeJe->preVelIC();
    orbitJeIe->preVelIC();
    calcPostDynCorrectorIteration();
}

void GearConstraintIJ::preAccIC() {
    orbitIeJe->preAccIC();
    orbitJeIe->preAccIC();
    Constraint::preAccIC();
}

void GearConstraintIJ::simUpdateAll() {
    orbitIeJe->simUpdateAll();
    orbitJeIe->simUpdateAll();
    Constraint::simUpdateAll();
}

void GearConstraintIJ::postInput() {
    orbitIeJe->postInput();
    orbitJeIe->postInput();
    if (aConstant == DBL_MIN) {
        aConstant = orbitJeIe->value() + ratio() * orbitIeJe->value();
    }
    Constraint::postInput();
}

void GearConstraintIJ::calcPostDynCorrectorIteration() {
    aG = orbitJeIe->value() + ratio() * orbitIeJe->value() - aConstant;
}

ConstraintType GearConstraintIJ::type() {
    return ConstraintType::essential;
}

double GearConstraintIJ::ratio() {
    return radiusI / radiusJ;
}

// GearConstraintIqcJc

GearConstraintIqcJc::GearConstraintIqcJc(EndFrmsptr frmi, EndFrmsptr frmj)
    : GearConstraintIJ(std::move(frmi), std::move(frmj)) {}

void GearConstraintIqcJc::initorbitsIJ() {
    orbitIeJe = CREATE<OrbitAngleZIeqcJec>::With(frmI, frmJ);
    orbitJeIe = CREATE<OrbitAngleZIeqcJec>::With(frmJ, frmI);
}

void GearConstraintIqcJc::calcPostDynCorrectorIteration() {
    GearConstraintIJ::calcPostDynCorrectorIteration();
    double r = ratio();
    pGpXI = combineRows({{1.0, orbitJeIe->pvaluepXJ()}, {r, orbitIeJe->pvaluepXI()}});
    pGpEI = combineRows({{1.0, orbitJeIe->pvaluepEJ()}, {r, orbitIeJe->pvaluepEI()}});
    ppGpXIpXI = combine({{1.0, orbitJeIe->ppvaluepXJpXJ()}, {r, orbitIeJe->ppvaluepXIpXI()}});
    ppGpXIpEI = combine({{1.0, orbitJeIe->ppvaluepXJpEJ()}, {r, orbitIeJe->ppvaluepXIpEI()}});
    ppGpEIpEI = combine({{1.0, orbitJeIe->ppvaluepEJpEJ()}, {r, orbitIeJe->ppvaluepEIpEI()}});
}

void GearConstraintIqcJc::useEquationNumbers() {
    auto* efrmI = qcFrame(frmI);
    iqXI = efrmI->iqX();
    iqEI = efrmI->iqE();
}

void GearConstraintIqcJc::fillPosICError(FColDsptr col) {
    Constraint::fillPosICError(col);
    addRowTimes(col, iqXI, pGpXI, lam);
    addRowTimes(col, iqEI, pGpEI, lam);
}

void GearConstraintIqcJc::fillPosICJacob(SpMatDsptr mat) {
    addRowAndColumn(mat, iG, iqXI, pGpXI);
    addRowAndColumn(mat, iG, iqEI, pGpEI);
    addMatrixTimes(mat, iqXI, iqXI, ppGpXIpXI, lam);
    addMatrixAndTransposeTimes(mat, iqXI, iqEI, ppGpXIpEI, lam);
    addMatrixTimes(mat, iqEI, iqEI, ppGpEIpEI, lam);
}

void GearConstraintIqcJc::fillPosKineJacob(SpMatDsptr mat) {
    addRow(mat, iG, iqXI, pGpXI);
    addRow(mat, iG, iqEI, pGpEI);
}

void GearConstraintIqcJc::fillVelICJacob(SpMatDsptr mat) {
    addRowAndColumn(mat, iG, iqXI, pGpXI);
    addRowAndColumn(mat, iG, iqEI, pGpEI);
}

void GearConstraintIqcJc::fillAccICIterError(FColDsptr col) {
    addRowTimes(col, iqXI, pGpXI, lam);
    addRowTimes(col, iqEI, pGpEI, lam);
    auto* efrmI = qcFrame(frmI);
    auto qXdotI = efrmI->qXdot();
    auto qEdotI = efrmI->qEdot();
    col->at(iG) += dot(pGpXI, efrmI->qXddot()) + dot(pGpEI, efrmI->qEddot()) +
                   quad(qXdotI, ppGpXIpXI, qXdotI) + 2.0 * quad(qXdotI, ppGpXIpEI, qEdotI) +
                   quad(qEdotI, ppGpEIpEI, qEdotI);
}

void GearConstraintIqcJc::addToJointForceI(FColDsptr col) {
    addForceShare(col, pGpXI);
}

void GearConstraintIqcJc::addToJointTorqueI(FColDsptr col) {
    addTorqueShare(col, pGpXI, pGpEI);
}

// GearConstraintIqcJqc

GearConstraintIqcJqc::GearConstraintIqcJqc(EndFrmsptr frmi, EndFrmsptr frmj)
    : GearConstraintIqcJc(std::move(frmi), std::move(frmj)) {}

void GearConstraintIqcJqc::initorbitsIJ() {
    orbitIeJe = CREATE<OrbitAngleZIeqcJeqc>::With(frmI, frmJ);
    orbitJeIe = CREATE<OrbitAngleZIeqcJeqc>::With(frmJ, frmI);
}

void GearConstraintIqcJqc::calcPostDynCorrectorIteration() {
    GearConstraintIqcJc::calcPostDynCorrectorIteration();
    double r = ratio();
    pGpXJ = combineRows({{1.0, orbitJeIe->pvaluepXI()}, {r, orbitIeJe->pvaluepXJ()}});
    pGpEJ = combineRows({{1.0, orbitJeIe->pvaluepEI()}, {r, orbitIeJe->pvaluepEJ()}});
    ppGpXIpXJ = combine({{1.0, transposed(orbitJeIe->ppvaluepXIpXJ())}, {r, orbitIeJe->ppvaluepXIpXJ()}});
    ppGpXIpEJ = combine({{1.0, transposed(orbitJeIe->ppvaluepEIpXJ())}, {r, orbitIeJe->ppvaluepXIpEJ()}});
    ppGpEIpXJ = combine({{1.0, transposed(orbitJeIe->ppvaluepXIpEJ())}, {r, orbitIeJe->ppvaluepEIpXJ()}});
    ppGpEIpEJ = combine({{1.0, transposed(orbitJeIe->ppvaluepEIpEJ())}, {r, orbitIeJe->ppvaluepEIpEJ()}});
    ppGpXJpXJ = combine({{1.0, orbitJeIe->ppvaluepXIpXI()}, {r, orbitIeJe->ppvaluepXJpXJ()}});
    ppGpXJpEJ = combine({{1.0, orbitJeIe->ppvaluepXIpEI()}, {r, orbitIeJe->ppvaluepXJpEJ()}});
    ppGpEJpEJ = combine({{1.0, orbitJeIe->ppvaluepEIpEI()}, {r, orbitIeJe->ppvaluepEJpEJ()}});
}

void GearConstraintIqcJqc::useEquationNumbers() {
    GearConstraintIqcJc::useEquationNumbers();
    auto* efrmJ = qcFrame(frmJ);
    iqXJ = efrmJ->iqX();
    iqEJ = efrmJ->iqE();
}

void GearConstraintIqcJqc::fillPosICError(FColDsptr col) {
    GearConstraintIqcJc::fillPosICError(col);
    addRowTimes(col, iqXJ, pGpXJ, lam);
    addRowTimes(col, iqEJ, pGpEJ, lam);
}

void GearConstraintIqcJqc::fillPosICJacob(SpMatDsptr mat) {
    GearConstraintIqcJc::fillPosICJacob(mat);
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

void GearConstraintIqcJqc::fillPosKineJacob(SpMatDsptr mat) {
    GearConstraintIqcJc::fillPosKineJacob(mat);
    addRow(mat, iG, iqXJ, pGpXJ);
    addRow(mat, iG, iqEJ, pGpEJ);
}

void GearConstraintIqcJqc::fillVelICJacob(SpMatDsptr mat) {
    GearConstraintIqcJc::fillVelICJacob(mat);
    addRowAndColumn(mat, iG, iqXJ, pGpXJ);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
}

void GearConstraintIqcJqc::fillAccICIterError(FColDsptr col) {
    GearConstraintIqcJc::fillAccICIterError(col);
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

std::string GearConstraintIqcJqc::constraintSpec() {
    return "GearConstraintIJ";
}

} // namespace Qor
