#include "joints/RackPinConstraintIJ.h"

#include <cfloat>

#include "kinematics/AngleZIecJec.h"
#include "kinematics/DispCompIecJecIe.h"
#include "numerics/Exceptions.h"

namespace Qor {

// RackPinConstraintIJ

RackPinConstraintIJ::RackPinConstraintIJ(EndFrmsptr frmi, EndFrmsptr frmj)
    : ConstraintIJ(std::move(frmi), std::move(frmj)) {}

std::shared_ptr<RackPinConstraintIJ> RackPinConstraintIJ::With(EndFrmsptr frmi, EndFrmsptr frmj) {
    auto con = std::make_shared<RackPinConstraintIqcJqc>(std::move(frmi), std::move(frmj));
    con->initxIeJeIe();
    con->initthezIeJe();
    return con;
}

void RackPinConstraintIJ::initialize() {
    ConstraintIJ::initialize();
    init_xthez();
}

void RackPinConstraintIJ::init_xthez() {
    initxIeJeIe();
    initthezIeJe();
}

void RackPinConstraintIJ::initxIeJeIe() {
    throw SimulationStoppingError("To be implemented.");
}

void RackPinConstraintIJ::initthezIeJe() {
    throw SimulationStoppingError("To be implemented.");
}

void RackPinConstraintIJ::initializeGlobally() {
    xIeJeIe->initializeGlobally();
    thezIeJe->initializeGlobally();
}

void RackPinConstraintIJ::initializeLocally() {
    xIeJeIe->initializeLocally();
    thezIeJe->initializeLocally();
}

void RackPinConstraintIJ::prePosIC() {
    xIeJeIe->prePosIC();
    thezIeJe->prePosIC();
    Constraint::prePosIC();
}

void RackPinConstraintIJ::postPosICIteration() {
    xIeJeIe->postPosICIteration();
    thezIeJe->postPosICIteration();
    calcPostDynCorrectorIteration();
}

void RackPinConstraintIJ::preVelIC() {
    xIeJeIe->preVelIC();
    thezIeJe->preVelIC();
    calcPostDynCorrectorIteration();
}

void RackPinConstraintIJ::preAccIC() {
    xIeJeIe->preAccIC();
    thezIeJe->preAccIC();
    Constraint::preAccIC();
}

void RackPinConstraintIJ::simUpdateAll() {
    xIeJeIe->simUpdateAll();
    thezIeJe->simUpdateAll();
    Constraint::simUpdateAll();
}

void RackPinConstraintIJ::postInput() {
    xIeJeIe->postInput();
    thezIeJe->postInput();
    if (aConstant == DBL_MIN) {
        aConstant = measured();
    }
    Constraint::postInput();
}

double RackPinConstraintIJ::measured() {
    return xIeJeIe->value() + pitchRadius * thezIeJe->value();
}

void RackPinConstraintIJ::calcPostDynCorrectorIteration() {
    aG = measured() - aConstant;
}

ConstraintType RackPinConstraintIJ::type() {
    return ConstraintType::essential;
}

// RackPinConstraintIqcJc

RackPinConstraintIqcJc::RackPinConstraintIqcJc(EndFrmsptr frmi, EndFrmsptr frmj)
    : RackPinConstraintIJ(std::move(frmi), std::move(frmj)) {}

void RackPinConstraintIqcJc::initxIeJeIe() {
    xIeJeIe = CREATE<DispCompIeqcJecIe>::With(frmI, frmJ, 0);
}

void RackPinConstraintIqcJc::initthezIeJe() {
    thezIeJe = CREATE<AngleZIeqcJec>::With(frmI, frmJ);
}

void RackPinConstraintIqcJc::calcPostDynCorrectorIteration() {
    RackPinConstraintIJ::calcPostDynCorrectorIteration();
    double cz = 1.0;
    double ct = pitchRadius;
    pGpXI = combineRows({{cz, xIeJeIe->pvaluepXI()}});
    pGpEI = combineRows({{cz, xIeJeIe->pvaluepEI()}, {ct, thezIeJe->pvaluepEI()}});
    ppGpXIpEI = combine({{cz, xIeJeIe->ppvaluepXIpEI()}});
    ppGpEIpEI = combine({{cz, xIeJeIe->ppvaluepEIpEI()}, {ct, thezIeJe->ppvaluepEIpEI()}});
}

void RackPinConstraintIqcJc::useEquationNumbers() {
    auto* efrmI = qcFrame(frmI);
    iqXI = efrmI->iqX();
    iqEI = efrmI->iqE();
}

void RackPinConstraintIqcJc::fillPosICError(FColDsptr col) {
    Constraint::fillPosICError(col);
    addRowTimes(col, iqXI, pGpXI, lam);
    addRowTimes(col, iqEI, pGpEI, lam);
}

void RackPinConstraintIqcJc::fillPosICJacob(SpMatDsptr mat) {
    addRowAndColumn(mat, iG, iqXI, pGpXI);
    addRowAndColumn(mat, iG, iqEI, pGpEI);
    addMatrixAndTransposeTimes(mat, iqXI, iqEI, ppGpXIpEI, lam);
    addMatrixTimes(mat, iqEI, iqEI, ppGpEIpEI, lam);
}

void RackPinConstraintIqcJc::fillPosKineJacob(SpMatDsptr mat) {
    addRow(mat, iG, iqXI, pGpXI);
    addRow(mat, iG, iqEI, pGpEI);
}

void RackPinConstraintIqcJc::fillVelICJacob(SpMatDsptr mat) {
    addRowAndColumn(mat, iG, iqXI, pGpXI);
    addRowAndColumn(mat, iG, iqEI, pGpEI);
}

void RackPinConstraintIqcJc::fillAccICIterError(FColDsptr col) {
    addRowTimes(col, iqXI, pGpXI, lam);
    addRowTimes(col, iqEI, pGpEI, lam);
    auto* efrmI = qcFrame(frmI);
    auto qXdotI = efrmI->qXdot();
    auto qEdotI = efrmI->qEdot();
    col->at(iG) += dot(pGpXI, efrmI->qXddot()) + dot(pGpEI, efrmI->qEddot()) +
                   2.0 * quad(qXdotI, ppGpXIpEI, qEdotI) + quad(qEdotI, ppGpEIpEI, qEdotI);
}

void RackPinConstraintIqcJc::addToJointForceI(FColDsptr col) {
    addForceShare(col, pGpXI);
}

void RackPinConstraintIqcJc::addToJointTorqueI(FColDsptr col) {
    addTorqueShare(col, pGpXI, pGpEI);
}

// RackPinConstraintIqcJqc

RackPinConstraintIqcJqc::RackPinConstraintIqcJqc(EndFrmsptr frmi, EndFrmsptr frmj)
    : RackPinConstraintIqcJc(std::move(frmi), std::move(frmj)) {}

void RackPinConstraintIqcJqc::initxIeJeIe() {
    xIeJeIe = CREATE<DispCompIeqcJeqcIe>::With(frmI, frmJ, 0);
}

void RackPinConstraintIqcJqc::initthezIeJe() {
    thezIeJe = CREATE<AngleZIeqcJeqc>::With(frmI, frmJ);
}

void RackPinConstraintIqcJqc::calcPostDynCorrectorIteration() {
    RackPinConstraintIqcJc::calcPostDynCorrectorIteration();
    double cz = 1.0;
    double ct = pitchRadius;
    pGpXJ = combineRows({{cz, xIeJeIe->pvaluepXJ()}});
    pGpEJ = combineRows({{cz, xIeJeIe->pvaluepEJ()}, {ct, thezIeJe->pvaluepEJ()}});
    ppGpEIpXJ = combine({{cz, xIeJeIe->ppvaluepEIpXJ()}});
    ppGpEIpEJ = combine({{cz, xIeJeIe->ppvaluepEIpEJ()}, {ct, thezIeJe->ppvaluepEIpEJ()}});
    ppGpEJpEJ = combine({{cz, xIeJeIe->ppvaluepEJpEJ()}, {ct, thezIeJe->ppvaluepEJpEJ()}});
}

void RackPinConstraintIqcJqc::useEquationNumbers() {
    RackPinConstraintIqcJc::useEquationNumbers();
    auto* efrmJ = qcFrame(frmJ);
    iqXJ = efrmJ->iqX();
    iqEJ = efrmJ->iqE();
}

void RackPinConstraintIqcJqc::fillPosICError(FColDsptr col) {
    RackPinConstraintIqcJc::fillPosICError(col);
    addRowTimes(col, iqXJ, pGpXJ, lam);
    addRowTimes(col, iqEJ, pGpEJ, lam);
}

void RackPinConstraintIqcJqc::fillPosICJacob(SpMatDsptr mat) {
    RackPinConstraintIqcJc::fillPosICJacob(mat);
    addRowAndColumn(mat, iG, iqXJ, pGpXJ);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
    addMatrixAndTransposeTimes(mat, iqEI, iqXJ, ppGpEIpXJ, lam);
    addMatrixAndTransposeTimes(mat, iqEI, iqEJ, ppGpEIpEJ, lam);
    addMatrixTimes(mat, iqEJ, iqEJ, ppGpEJpEJ, lam);
}

void RackPinConstraintIqcJqc::fillPosKineJacob(SpMatDsptr mat) {
    RackPinConstraintIqcJc::fillPosKineJacob(mat);
    addRow(mat, iG, iqXJ, pGpXJ);
    addRow(mat, iG, iqEJ, pGpEJ);
}

void RackPinConstraintIqcJqc::fillVelICJacob(SpMatDsptr mat) {
    RackPinConstraintIqcJc::fillVelICJacob(mat);
    addRowAndColumn(mat, iG, iqXJ, pGpXJ);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
}

void RackPinConstraintIqcJqc::fillAccICIterError(FColDsptr col) {
    RackPinConstraintIqcJc::fillAccICIterError(col);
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

std::string RackPinConstraintIqcJqc::constraintSpec() {
    return "RackPinConstraintIJ";
}

} // namespace Qor
