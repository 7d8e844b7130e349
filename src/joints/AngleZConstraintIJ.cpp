#include "joints/AngleZConstraintIJ.h"

#include "kinematics/AngleZIecJec.h"
#include "numerics/Exceptions.h"

namespace Qor {

// AngleZConstraintIJ

AngleZConstraintIJ::AngleZConstraintIJ(EndFrmsptr frmi, EndFrmsptr frmj)
    : ConstraintIJ(std::move(frmi), std::move(frmj)) {}

std::shared_ptr<AngleZConstraintIJ> AngleZConstraintIJ::With(EndFrmsptr frmi, EndFrmsptr frmj) {
    auto con = std::make_shared<AngleZConstraintIqcJqc>(std::move(frmi), std::move(frmj));
    con->initialize();
    return con;
}

void AngleZConstraintIJ::initialize() {
    ConstraintIJ::initialize();
    initthezIeJe();
}

void AngleZConstraintIJ::initthezIeJe() {
    throw SimulationStoppingError("To be implemented.");
}

void AngleZConstraintIJ::initializeGlobally() {
    thezIeJe->initializeGlobally();
}

void AngleZConstraintIJ::initializeLocally() {
    thezIeJe->initializeLocally();
}

void AngleZConstraintIJ::prePosIC() {
    thezIeJe->prePosIC();
    Constraint::prePosIC();
}

void AngleZConstraintIJ::postPosICIteration() {
    thezIeJe->postPosICIteration();
    calcPostDynCorrectorIteration();
}

void AngleZConstraintIJ::preVelIC() {
    thezIeJe->preVelIC();
    calcPostDynCorrectorIteration();
}

void AngleZConstraintIJ::preAccIC() {
    thezIeJe->preAccIC();
    Constraint::preAccIC();
}

void AngleZConstraintIJ::simUpdateAll() {
    thezIeJe->simUpdateAll();
    Constraint::simUpdateAll();
}

void AngleZConstraintIJ::calcPostDynCorrectorIteration() {
    aG = thezIeJe->value() - aConstant;
}

ConstraintType AngleZConstraintIJ::type() {
    return ConstraintType::essential;
}

std::string AngleZConstraintIJ::constraintSpec() {
    return "AngleZConstraintIJ";
}

// AngleZConstraintIqcJc

AngleZConstraintIqcJc::AngleZConstraintIqcJc(EndFrmsptr frmi, EndFrmsptr frmj)
    : AngleZConstraintIJ(std::move(frmi), std::move(frmj)), pGpEI(std::make_shared<FullRow<double>>(4)),
      ppGpEIpEI(std::make_shared<FullMatrix<double>>(4, 4)) {}

void AngleZConstraintIqcJc::initthezIeJe() {
    thezIeJe = std::make_shared<AngleZIeqcJec>(frmI, frmJ);
}

void AngleZConstraintIqcJc::calcPostDynCorrectorIteration() {
    AngleZConstraintIJ::calcPostDynCorrectorIteration();
    calc_pGpEI();
    calc_ppGpEIpEI();
}

void AngleZConstraintIqcJc::calc_pGpEI() {
    pGpEI = thezIeJe->pvaluepEI();
}

void AngleZConstraintIqcJc::calc_ppGpEIpEI() {
    ppGpEIpEI = thezIeJe->ppvaluepEIpEI();
}

void AngleZConstraintIqcJc::useEquationNumbers() {
    iqEI = qcFrame(frmI)->iqE();
}

void AngleZConstraintIqcJc::fillPosICError(FColDsptr col) {
    Constraint::fillPosICError(col);
    addRowTimes(col, iqEI, pGpEI, lam);
}

void AngleZConstraintIqcJc::fillPosICJacob(SpMatDsptr mat) {
    addRowAndColumn(mat, iG, iqEI, pGpEI);
    addMatrixTimes(mat, iqEI, iqEI, ppGpEIpEI, lam);
}

void AngleZConstraintIqcJc::fillPosKineJacob(SpMatDsptr mat) {
    addRow(mat, iG, iqEI, pGpEI);
}

void AngleZConstraintIqcJc::fillVelICJacob(SpMatDsptr mat) {
    addRowAndColumn(mat, iG, iqEI, pGpEI);
}

void AngleZConstraintIqcJc::fillAccICIterError(FColDsptr col) {
    addRowTimes(col, iqEI, pGpEI, lam);
    auto* efrmI = qcFrame(frmI);
    auto qEdotI = efrmI->qEdot();
    col->at(iG) += dot(pGpEI, efrmI->qEddot()) + quad(qEdotI, ppGpEIpEI, qEdotI);
}

void AngleZConstraintIqcJc::addToJointTorqueI(FColDsptr col) {
    addTorqueShare(col, nullptr, pGpEI);
}

// AngleZConstraintIqcJqc

AngleZConstraintIqcJqc::AngleZConstraintIqcJqc(EndFrmsptr frmi, EndFrmsptr frmj)
    : AngleZConstraintIqcJc(std::move(frmi), std::move(frmj)), pGpEJ(std::make_shared<FullRow<double>>(4)),
      ppGpEIpEJ(std::make_shared<FullMatrix<double>>(4, 4)),
      ppGpEJpEJ(std::make_shared<FullMatrix<double>>(4, 4)) {}

void AngleZConstraintIqcJqc::initthezIeJe() {
    thezIeJe = std::make_shared<AngleZIeqcJeqc>(frmI, frmJ);
}

void AngleZConstraintIqcJqc::calcPostDynCorrectorIteration() {
    AngleZConstraintIqcJc::calcPostDynCorrectorIteration();
    calc_pGpEJ();
    calc_ppGpEIpEJ();
    calc_ppGpEJpEJ();
}

void AngleZConstraintIqcJqc::calc_pGpEJ() {
    pGpEJ = thezIeJe->pvaluepEJ();
}

void AngleZConstraintIqcJqc::calc_ppGpEIpEJ() {
    ppGpEIpEJ = thezIeJe->ppvaluepEIpEJ();
}

void AngleZConstraintIqcJqc::calc_ppGpEJpEJ() {
    ppGpEJpEJ = thezIeJe->ppvaluepEJpEJ();
}

void AngleZConstraintIqcJqc::useEquationNumbers() {
    AngleZConstraintIqcJc::useEquationNumbers();
    iqEJ = qcFrame(frmJ)->iqE();
}

void AngleZConstraintIqcJqc::fillPosICError(FColDsptr col) {
    AngleZConstraintIqcJc::fillPosICError(col);
    addRowTimes(col, iqEJ, pGpEJ, lam);
}

void AngleZConstraintIqcJqc::fillPosICJacob(SpMatDsptr mat) {
    AngleZConstraintIqcJc::fillPosICJacob(mat);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
    addMatrixAndTransposeTimes(mat, iqEI, iqEJ, ppGpEIpEJ, lam);
    addMatrixTimes(mat, iqEJ, iqEJ, ppGpEJpEJ, lam);
}

void AngleZConstraintIqcJqc::fillPosKineJacob(SpMatDsptr mat) {
    AngleZConstraintIqcJc::fillPosKineJacob(mat);
    addRow(mat, iG, iqEJ, pGpEJ);
}

void AngleZConstraintIqcJqc::fillVelICJacob(SpMatDsptr mat) {
    AngleZConstraintIqcJc::fillVelICJacob(mat);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
}

void AngleZConstraintIqcJqc::fillAccICIterError(FColDsptr col) {
    AngleZConstraintIqcJc::fillAccICIterError(col);
    addRowTimes(col, iqEJ, pGpEJ, lam);
    auto* efrmI = qcFrame(frmI);
    auto* efrmJ = qcFrame(frmJ);
    auto qEdotI = efrmI->qEdot();
    auto qEdotJ = efrmJ->qEdot();
    col->at(iG) +=
        dot(pGpEJ, efrmJ->qEddot()) + 2.0 * quad(qEdotI, ppGpEIpEJ, qEdotJ) + quad(qEdotJ, ppGpEJpEJ, qEdotJ);
}

} // namespace Qor
