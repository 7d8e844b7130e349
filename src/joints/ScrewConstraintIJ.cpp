#include "joints/ScrewConstraintIJ.h"

#include <cfloat>

#include "kinematics/AngleZIecJec.h"
#include "kinematics/DispCompIecJecIe.h"
#include "numerics/Exceptions.h"

namespace Qor {

// ScrewConstraintIJ

ScrewConstraintIJ::ScrewConstraintIJ(EndFrmsptr frmi, EndFrmsptr frmj)
    : ConstraintIJ(std::move(frmi), std::move(frmj)) {}

std::shared_ptr<ScrewConstraintIJ> ScrewConstraintIJ::With(EndFrmsptr frmi, EndFrmsptr frmj) {
    auto con = std::make_shared<ScrewConstraintIqcJqc>(std::move(frmi), std::move(frmj));
    con->initzIeJeIe();
    con->initthezIeJe();
    return con;
}

void ScrewConstraintIJ::initialize() {
    ConstraintIJ::initialize();
    init_zthez();
}

void ScrewConstraintIJ::init_zthez() {
    initzIeJeIe();
    initthezIeJe();
}

void ScrewConstraintIJ::initzIeJeIe() {
    throw SimulationStoppingError("To be implemented.");
}

void ScrewConstraintIJ::initthezIeJe() {
    throw SimulationStoppingError("To be implemented.");
}

void ScrewConstraintIJ::initializeGlobally() {
    zIeJeIe->initializeGlobally();
    thezIeJe->initializeGlobally();
}

void ScrewConstraintIJ::initializeLocally() {
    zIeJeIe->initializeLocally();
    thezIeJe->initializeLocally();
}

void ScrewConstraintIJ::prePosIC() {
    zIeJeIe->prePosIC();
    thezIeJe->prePosIC();
    Constraint::prePosIC();
}

void ScrewConstraintIJ::postPosICIteration() {
    zIeJeIe->postPosICIteration();
    thezIeJe->postPosICIteration();
    calcPostDynCorrectorIteration();
}

void ScrewConstraintIJ::preVelIC() {
    zIeJeIe->preVelIC();
    thezIeJe->preVelIC();
    calcPostDynCorrectorIteration();
}

void ScrewConstraintIJ::preAccIC() {
    zIeJeIe->preAccIC();
    thezIeJe->preAccIC();
    Constraint::preAccIC();
}

void ScrewConstraintIJ::simUpdateAll() {
    zIeJeIe->simUpdateAll();
    thezIeJe->simUpdateAll();
    Constraint::simUpdateAll();
}

void ScrewConstraintIJ::postInput() {
    zIeJeIe->postInput();
    thezIeJe->postInput();
    if (aConstant == DBL_MIN) {
        aConstant = measured();
    }
    Constraint::postInput();
}

double ScrewConstraintIJ::measured() {
    return 6.283185307179586 * zIeJeIe->value() - pitch * thezIeJe->value();
}

void ScrewConstraintIJ::calcPostDynCorrectorIteration() {
    aG = measured() - aConstant;
}

ConstraintType ScrewConstraintIJ::type() {
    return ConstraintType::essential;
}

// ScrewConstraintIqcJc

ScrewConstraintIqcJc::ScrewConstraintIqcJc(EndFrmsptr frmi, EndFrmsptr frmj)
    : ScrewConstraintIJ(std::move(frmi), std::move(frmj)) {}

void ScrewConstraintIqcJc::initzIeJeIe() {
    zIeJeIe = CREATE<DispCompIeqcJecIe>::With(frmI, frmJ, 2);
}

void ScrewConstraintIqcJc::initthezIeJe() {
    thezIeJe = CREATE<AngleZIeqcJec>::With(frmI, frmJ);
}

void ScrewConstraintIqcJc::calcPostDynCorrectorIteration() {
    ScrewConstraintIJ::calcPostDynCorrectorIteration();
    double cz = 6.283185307179586;  // 2π
    double ct = -pitch;
    pGpXI = combineRows({{cz, zIeJeIe->pvaluepXI()}});
    pGpEI = combineRows({{cz, zIeJeIe->pvaluepEI()}, {ct, thezIeJe->pvaluepEI()}});
    ppGpXIpEI = combine({{cz, zIeJeIe->ppvaluepXIpEI()}});
    ppGpEIpEI = combine({{cz, zIeJeIe->ppvaluepEIpEI()}, {ct, thezIeJe->ppvaluepEIpEI()}});
}

void ScrewConstraintIqcJc::useEquationNumbers() {
    auto* efrmI = qcFrame(frmI);
    iqXI = efrmI->iqX();
    iqEI = efrmI->iqE();
}

void ScrewConstraintIqcJc::fillPosICError(FColDsptr col) {
    Constraint::fillPosICError(col);
    addRowTimes(col, iqXI, pGpXI, lam);
    addRowTimes(col, iqEI, pGpEI, lam);
}

void ScrewConstraintIqcJc::fillPosICJacob(SpMatDsptr mat) {
    addRowAndColumn(mat, iG, iqXI, pGpXI);
    addRowAndColumn(mat, iG, iqEI, pGpEI);
    addMatrixAndTransposeTimes(mat, iqXI, iqEI, ppGpXIpEI, lam);
    addMatrixTimes(mat, iqEI, iqEI, ppGpEIpEI, lam);
}

void ScrewConstraintIqcJc::fillPosKineJacob(SpMatDsptr mat) {
    addRow(mat, iG, iqXI, pGpXI);
    addRow(mat, iG, iqEI, pGpEI);
}

void ScrewConstraintIqcJc::fillVelICJacob(SpMatDsptr mat) {
    addRowAndColumn(mat, iG, iqXI, pGpXI);
    addRowAndColumn(mat, iG, iqEI, pGpEI);
}

void ScrewConstraintIqcJc::fillAccICIterError(FColDsptr col) {
    addRowTimes(col, iqXI, pGpXI, lam);
    addRowTimes(col, iqEI, pGpEI, lam);
    auto* efrmI = qcFrame(frmI);
    auto qXdotI = efrmI->qXdot();
    auto qEdotI = efrmI->qEdot();
    col->at(iG) += dot(pGpXI, efrmI->qXddot()) + dot(pGpEI, efrmI->qEddot()) +
                   2.0 * quad(qXdotI, ppGpXIpEI, qEdotI) + quad(qEdotI, ppGpEIpEI, qEdotI);
}

void ScrewConstraintIqcJc::addToJointForceI(FColDsptr col) {
    addForceShare(col, pGpXI);
}

void ScrewConstraintIqcJc::addToJointTorqueI(FColDsptr col) {
    addTorqueShare(col, pGpXI, pGpEI);
}

// ScrewConstraintIqcJqc

ScrewConstraintIqcJqc::ScrewConstraintIqcJqc(EndFrmsptr frmi, EndFrmsptr frmj)
    : ScrewConstraintIqcJc(std::move(frmi), std::move(frmj)) {}

void ScrewConstraintIqcJqc::initzIeJeIe() {
    zIeJeIe = CREATE<DispCompIeqcJeqcIe>::With(frmI, frmJ, 2);
}

void ScrewConstraintIqcJqc::initthezIeJe() {
    thezIeJe = CREATE<AngleZIeqcJeqc>::With(frmI, frmJ);
}

void ScrewConstraintIqcJqc::calcPostDynCorrectorIteration() {
    ScrewConstraintIqcJc::calcPostDynCorrectorIteration();
    double cz = 6.283185307179586;  // 2π
    double ct = -pitch;
    pGpXJ = combineRows({{cz, zIeJeIe->pvaluepXJ()}});
    pGpEJ = combineRows({{cz, zIeJeIe->pvaluepEJ()}, {ct, thezIeJe->pvaluepEJ()}});
    ppGpEIpXJ = combine({{cz, zIeJeIe->ppvaluepEIpXJ()}});
    ppGpEIpEJ = combine({{cz, zIeJeIe->ppvaluepEIpEJ()}, {ct, thezIeJe->ppvaluepEIpEJ()}});
    ppGpEJpEJ = combine({{cz, zIeJeIe->ppvaluepEJpEJ()}, {ct, thezIeJe->ppvaluepEJpEJ()}});
}

void ScrewConstraintIqcJqc::useEquationNumbers() {
    ScrewConstraintIqcJc::useEquationNumbers();
    auto* efrmJ = qcFrame(frmJ);
    iqXJ = efrmJ->iqX();
    iqEJ = efrmJ->iqE();
}

void ScrewConstraintIqcJqc::fillPosICError(FColDsptr col) {
    ScrewConstraintIqcJc::fillPosICError(col);
    addRowTimes(col, iqXJ, pGpXJ, lam);
    addRowTimes(col, iqEJ, pGpEJ, lam);
}

void ScrewConstraintIqcJqc::fillPosICJacob(SpMatDsptr mat) {
    ScrewConstraintIqcJc::fillPosICJacob(mat);
    addRowAndColumn(mat, iG, iqXJ, pGpXJ);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
    addMatrixAndTransposeTimes(mat, iqEI, iqXJ, ppGpEIpXJ, lam);
    addMatrixAndTransposeTimes(mat, iqEI, iqEJ, ppGpEIpEJ, lam);
    addMatrixTimes(mat, iqEJ, iqEJ, ppGpEJpEJ, lam);
}

void ScrewConstraintIqcJqc::fillPosKineJacob(SpMatDsptr mat) {
    ScrewConstraintIqcJc::fillPosKineJacob(mat);
    addRow(mat, iG, iqXJ, pGpXJ);
    addRow(mat, iG, iqEJ, pGpEJ);
}

void ScrewConstraintIqcJqc::fillVelICJacob(SpMatDsptr mat) {
    ScrewConstraintIqcJc::fillVelICJacob(mat);
    addRowAndColumn(mat, iG, iqXJ, pGpXJ);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
}

void ScrewConstraintIqcJqc::fillAccICIterError(FColDsptr col) {
    ScrewConstraintIqcJc::fillAccICIterError(col);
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

std::string ScrewConstraintIqcJqc::constraintSpec() {
    return "ScrewConstraintIJ";
}

} // namespace Qor
