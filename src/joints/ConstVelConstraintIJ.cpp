#include "joints/ConstVelConstraintIJ.h"

#include "kinematics/DirectionCosineIecJec.h"
#include "numerics/Exceptions.h"

namespace Qor {

namespace {

// target(k, l) := a(k, l) + b(k, l) for l >= k, mirrored to (l, k).
void sumSymmetricInto(const ConstraintIJ::FMatDsptr& target, const ConstraintIJ::FMatDsptr& a,
                      const ConstraintIJ::FMatDsptr& b) {
    for (size_t k = 0; k < 4; k++) {
        for (size_t l = k; l < 4; l++) {
            double x = a->at(k)->at(l) + b->at(k)->at(l);
            target->at(k)->at(l) = x;
            target->at(l)->at(k) = x;
        }
    }
}

} // namespace

// ConstVelConstraintIJ

ConstVelConstraintIJ::ConstVelConstraintIJ(EndFrmsptr frmi, EndFrmsptr frmj)
    : ConstraintIJ(std::move(frmi), std::move(frmj)) {}

std::shared_ptr<ConstVelConstraintIJ> ConstVelConstraintIJ::With(EndFrmsptr frmi, EndFrmsptr frmj) {
    auto con = std::make_shared<ConstVelConstraintIqcJqc>(std::move(frmi), std::move(frmj));
    con->initialize();
    return con;
}

void ConstVelConstraintIJ::initialize() {
    initA01IeJe();
    initA10IeJe();
}

void ConstVelConstraintIJ::initA01IeJe() {
    throw SimulationStoppingError("To be implemented.");
}

void ConstVelConstraintIJ::initA10IeJe() {
    throw SimulationStoppingError("To be implemented.");
}

void ConstVelConstraintIJ::initializeGlobally() {
    aA01IeJe->initializeGlobally();
    aA10IeJe->initializeGlobally();
}

void ConstVelConstraintIJ::initializeLocally() {
    aA01IeJe->initializeLocally();
    aA10IeJe->initializeLocally();
}

void ConstVelConstraintIJ::postInput() {
    aA01IeJe->postInput();
    aA10IeJe->postInput();
    Constraint::postInput();
}

void ConstVelConstraintIJ::prePosIC() {
    aA01IeJe->prePosIC();
    aA10IeJe->prePosIC();
    Constraint::prePosIC();
}

void ConstVelConstraintIJ::postPosICIteration() {
    aA01IeJe->postPosICIteration();
    aA10IeJe->postPosICIteration();
    calcPostDynCorrectorIteration();
}

void ConstVelConstraintIJ::preVelIC() {
    aA01IeJe->preVelIC();
    aA10IeJe->preVelIC();
    calcPostDynCorrectorIteration();
}

void ConstVelConstraintIJ::preAccIC() {
    aA01IeJe->preAccIC();
    aA10IeJe->preAccIC();
    Constraint::preAccIC();
}

void ConstVelConstraintIJ::simUpdateAll() {
    aA01IeJe->simUpdateAll();
    aA10IeJe->simUpdateAll();
    Constraint::simUpdateAll();
}

void ConstVelConstraintIJ::calcPostDynCorrectorIteration() {
    aG = aA10IeJe->value() + aA01IeJe->value() - aConstant;
}

ConstraintType ConstVelConstraintIJ::type() {
    return ConstraintType::essential;
}

// ConstVelConstraintIqcJc

ConstVelConstraintIqcJc::ConstVelConstraintIqcJc(EndFrmsptr frmi, EndFrmsptr frmj)
    : ConstVelConstraintIJ(std::move(frmi), std::move(frmj)) {}

void ConstVelConstraintIqcJc::initialize() {
    ConstVelConstraintIJ::initialize();
    pGpEI = std::make_shared<FullRow<double>>(4);
    ppGpEIpEI = std::make_shared<FullMatrix<double>>(4, 4);
}

void ConstVelConstraintIqcJc::initA01IeJe() {
    aA01IeJe = CREATE<DirectionCosineIeqcJec>::With(frmI, frmJ, 0, 1);
}

void ConstVelConstraintIqcJc::initA10IeJe() {
    aA10IeJe = CREATE<DirectionCosineIeqcJec>::With(frmI, frmJ, 1, 0);
}

void ConstVelConstraintIqcJc::calcPostDynCorrectorIteration() {
    ConstVelConstraintIJ::calcPostDynCorrectorIteration();
    auto pA01pEI = aA01IeJe->pvaluepEI();
    auto pA10pEI = aA10IeJe->pvaluepEI();
    for (size_t k = 0; k < 4; k++) {
        pGpEI->at(k) = pA01pEI->at(k) + pA10pEI->at(k);
    }
    sumSymmetricInto(ppGpEIpEI, aA01IeJe->ppvaluepEIpEI(), aA10IeJe->ppvaluepEIpEI());
}

void ConstVelConstraintIqcJc::useEquationNumbers() {
    iqEI = qcFrame(frmI)->iqE();
}

void ConstVelConstraintIqcJc::fillPosICError(FColDsptr col) {
    Constraint::fillPosICError(col);
    addRowTimes(col, iqEI, pGpEI, lam);
}

void ConstVelConstraintIqcJc::fillPosICJacob(SpMatDsptr mat) {
    addRowAndColumn(mat, iG, iqEI, pGpEI);
    addMatrixTimes(mat, iqEI, iqEI, ppGpEIpEI, lam);
}

void ConstVelConstraintIqcJc::fillPosKineJacob(SpMatDsptr mat) {
    addRow(mat, iG, iqEI, pGpEI);
}

void ConstVelConstraintIqcJc::fillVelICJacob(SpMatDsptr mat) {
    addRowAndColumn(mat, iG, iqEI, pGpEI);
}

void ConstVelConstraintIqcJc::fillAccICIterError(FColDsptr col) {
    addRowTimes(col, iqEI, pGpEI, lam);
    auto* efrmI = qcFrame(frmI);
    auto qEdotI = efrmI->qEdot();
    col->at(iG) += dot(pGpEI, efrmI->qEddot()) + quad(qEdotI, ppGpEIpEI, qEdotI);
}

void ConstVelConstraintIqcJc::addToJointTorqueI(FColDsptr col) {
    addTorqueShare(col, nullptr, pGpEI);
}

// ConstVelConstraintIqcJqc

ConstVelConstraintIqcJqc::ConstVelConstraintIqcJqc(EndFrmsptr frmi, EndFrmsptr frmj)
    : ConstVelConstraintIqcJc(std::move(frmi), std::move(frmj)) {}

void ConstVelConstraintIqcJqc::initialize() {
    ConstVelConstraintIqcJc::initialize();
    pGpEJ = std::make_shared<FullRow<double>>(4);
    ppGpEIpEJ = std::make_shared<FullMatrix<double>>(4, 4);
    ppGpEJpEJ = std::make_shared<FullMatrix<double>>(4, 4);
}

void ConstVelConstraintIqcJqc::initA01IeJe() {
    aA01IeJe = CREATE<DirectionCosineIeqcJeqc>::With(frmI, frmJ, 0, 1);
}

void ConstVelConstraintIqcJqc::initA10IeJe() {
    aA10IeJe = CREATE<DirectionCosineIeqcJeqc>::With(frmI, frmJ, 1, 0);
}

void ConstVelConstraintIqcJqc::calcPostDynCorrectorIteration() {
    ConstVelConstraintIqcJc::calcPostDynCorrectorIteration();
    auto pA01pEJ = aA01IeJe->pvaluepEJ();
    auto pA10pEJ = aA10IeJe->pvaluepEJ();
    auto ppA01pEIpEJ = aA01IeJe->ppvaluepEIpEJ();
    auto ppA10pEIpEJ = aA10IeJe->ppvaluepEIpEJ();
    for (size_t k = 0; k < 4; k++) {
        pGpEJ->at(k) = pA01pEJ->at(k) + pA10pEJ->at(k);
        for (size_t l = 0; l < 4; l++) {
            ppGpEIpEJ->at(k)->at(l) = ppA01pEIpEJ->at(k)->at(l) + ppA10pEIpEJ->at(k)->at(l);
        }
    }
    sumSymmetricInto(ppGpEJpEJ, aA01IeJe->ppvaluepEJpEJ(), aA10IeJe->ppvaluepEJpEJ());
}

void ConstVelConstraintIqcJqc::useEquationNumbers() {
    ConstVelConstraintIqcJc::useEquationNumbers();
    iqEJ = qcFrame(frmJ)->iqE();
}

void ConstVelConstraintIqcJqc::fillPosICError(FColDsptr col) {
    ConstVelConstraintIqcJc::fillPosICError(col);
    addRowTimes(col, iqEJ, pGpEJ, lam);
}

void ConstVelConstraintIqcJqc::fillPosICJacob(SpMatDsptr mat) {
    ConstVelConstraintIqcJc::fillPosICJacob(mat);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
    addMatrixAndTransposeTimes(mat, iqEI, iqEJ, ppGpEIpEJ, lam);
    addMatrixTimes(mat, iqEJ, iqEJ, ppGpEJpEJ, lam);
}

void ConstVelConstraintIqcJqc::fillPosKineJacob(SpMatDsptr mat) {
    ConstVelConstraintIqcJc::fillPosKineJacob(mat);
    addRow(mat, iG, iqEJ, pGpEJ);
}

void ConstVelConstraintIqcJqc::fillVelICJacob(SpMatDsptr mat) {
    ConstVelConstraintIqcJc::fillVelICJacob(mat);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
}

void ConstVelConstraintIqcJqc::fillAccICIterError(FColDsptr col) {
    ConstVelConstraintIqcJc::fillAccICIterError(col);
    addRowTimes(col, iqEJ, pGpEJ, lam);
    auto* efrmI = qcFrame(frmI);
    auto* efrmJ = qcFrame(frmJ);
    auto qEdotI = efrmI->qEdot();
    auto qEdotJ = efrmJ->qEdot();
    col->at(iG) +=
        dot(pGpEJ, efrmJ->qEddot()) + 2.0 * quad(qEdotI, ppGpEIpEJ, qEdotJ) + quad(qEdotJ, ppGpEJpEJ, qEdotJ);
}

std::string ConstVelConstraintIqcJqc::constraintSpec() {
    return "ConstVelConstraintIJ";
}

} // namespace Qor
