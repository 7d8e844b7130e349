#include "joints/AtPointConstraintIJ.h"

#include "kinematics/DispCompIecJecO.h"
#include "numerics/Numeric.h"

namespace Qor {

// AtPointConstraintIJ

AtPointConstraintIJ::AtPointConstraintIJ(EndFramePtr frmi, EndFramePtr frmj, size_t axs)
    : ConstraintIJ(std::move(frmi), std::move(frmj)), axis(axs) {}

void AtPointConstraintIJ::initialize() {
    ConstraintIJ::initialize();
    // The virtual call lets each level create the measure that matches how its frames move.
    initriIeJeO();
}

void AtPointConstraintIJ::initriIeJeO() {
    riIeJeO = CREATE<DispCompIecJecO>::With(frmI, frmJ, axis);
}

ConstraintIJ::Measures AtPointConstraintIJ::measures() {
    return {riIeJeO.get(), nullptr};
}

void AtPointConstraintIJ::calcPostDynCorrectorIteration() {
    requireMeasures("calcPostDynCorrectorIteration");
    aG = riIeJeO->value() - aConstant;
}

ConstraintType AtPointConstraintIJ::type() {
    return ConstraintType::displacement;
}

// AtPointConstraintIqcJc

AtPointConstraintIqcJc::AtPointConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj, size_t axs)
    : AtPointConstraintIJ(std::move(frmi), std::move(frmj), axs) {}

void AtPointConstraintIqcJc::initriIeJeO() {
    riIeJeO = CREATE<DispCompIeqcJecO>::With(frmI, frmJ, axis);
}

void AtPointConstraintIqcJc::initializeGlobally() {
    requireMeasures("initializeGlobally");
    AtPointConstraintIJ::initializeGlobally();
    // Fetched once, after the base step; this level's recomputation renews only pGpEI, which still
    // varies because the origin is quadratic in E.
    ppGpEIpEI = riIeJeO->ppvaluepEIpEI();
}

void AtPointConstraintIqcJc::calcPostDynCorrectorIteration() {
    AtPointConstraintIJ::calcPostDynCorrectorIteration();
    pGpEI = riIeJeO->pvaluepEI();
}

void AtPointConstraintIqcJc::useEquationNumbers() {
    auto* efrmI = qcFrame(frmI);
    // The position partial has a single nonzero entry, so one column is enough: with iqX() = 7 and
    // axis = 2 it is column 9. Until this runs the index is SIZE_MAX, which no fill may use.
    iqXIaxis = efrmI->iqX() + axis;
    iqEI = efrmI->iqE();
}

void AtPointConstraintIqcJc::fillPosICError(ColPtr col) {
    Constraint::fillPosICError(col);
    // Adds lam times dG/dq to the equations of I's coordinates; the position partial is -1, hence
    // the subtraction.
    col->at(iqXIaxis) -= lam;
    addRowTimes(col, iqEI, pGpEI, lam);
}

void AtPointConstraintIqcJc::fillPosICJacob(SpMatPtr mat) {
    // The -1 goes in at (iG, iqXIaxis) and at its mirror, which keeps the matrix symmetric. The
    // second-derivative term touches only the Euler block, since G is linear in the position.
    mat->atijminusNumber(iG, iqXIaxis, 1.0);
    mat->atijminusNumber(iqXIaxis, iG, 1.0);
    addRowAndColumn(mat, iG, iqEI, pGpEI);
    addMatrixTimes(mat, iqEI, iqEI, ppGpEIpEI, lam);
}

void AtPointConstraintIqcJc::fillPosKineJacob(SpMatPtr mat) {
    // Only the constraint row is written: this matrix gets neither the multiplier column nor the
    // lam-weighted second partials.
    mat->atijminusNumber(iG, iqXIaxis, 1.0);
    addRow(mat, iG, iqEI, pGpEI);
}

void AtPointConstraintIqcJc::fillVelICJacob(SpMatPtr mat) {
    // Same pattern as the position matrix without the lam term, as velocities enter the
    // differentiated constraint linearly.
    mat->atijminusNumber(iG, iqXIaxis, 1.0);
    mat->atijminusNumber(iqXIaxis, iG, 1.0);
    addRowAndColumn(mat, iG, iqEI, pGpEI);
}

void AtPointConstraintIqcJc::fillAccICIterError(ColPtr col) {
    col->at(iqXIaxis) -= lam;
    addRowTimes(col, iqEI, pGpEI, lam);
    auto* efrmI = qcFrame(frmI);
    auto qEdotI = efrmI->qEdot();
    // I's half of the second time derivative of G: -Ẍ[a] + pGpEI·Ë + Ėᵀ·ppGpEIpEI·Ė. It is added,
    // not assigned, because J's level adds its half to the same entry.
    col->at(iG) += -efrmI->qXddot()->at(axis) + dot(pGpEI, efrmI->qEddot()) + quad(qEdotI, ppGpEIpEI, qEdotI);
}

void AtPointConstraintIqcJc::addToJointForceI(ColPtr col) {
    col->at(axis) -= lam;
}

void AtPointConstraintIqcJc::addToJointTorqueI(ColPtr col) {
    auto pGpXI = std::make_shared<FullRow<double>>(3);
    // The same -1 partial as in the matrix fills, laid out as a full row of three for the torque
    // computation.
    pGpXI->at(axis) = -1.0;
    addTorqueShare(col, pGpXI, pGpEI);
}

// AtPointConstraintIqcJqc

AtPointConstraintIqcJqc::AtPointConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj, size_t axs)
    : AtPointConstraintIqcJc(std::move(frmi), std::move(frmj), axs) {}

void AtPointConstraintIqcJqc::initriIeJeO() {
    riIeJeO = CREATE<DispCompIeqcJeqcO>::With(frmI, frmJ, axis);
}

void AtPointConstraintIqcJqc::initializeGlobally() {
    AtPointConstraintIqcJc::initializeGlobally();
    ppGpEJpEJ = riIeJeO->ppvaluepEJpEJ();
}

void AtPointConstraintIqcJqc::calcPostDynCorrectorIteration() {
    AtPointConstraintIqcJc::calcPostDynCorrectorIteration();
    pGpEJ = riIeJeO->pvaluepEJ();
}

void AtPointConstraintIqcJqc::useEquationNumbers() {
    AtPointConstraintIqcJc::useEquationNumbers();
    auto* efrmJ = qcFrame(frmJ);
    iqXJaxis = efrmJ->iqX() + axis;
    iqEJ = efrmJ->iqE();
}

void AtPointConstraintIqcJqc::fillPosICError(ColPtr col) {
    AtPointConstraintIqcJc::fillPosICError(col);
    // J's position partial is +1, so the multiplier enters with the sign opposite to I's and the
    // two shares balance.
    col->at(iqXJaxis) += lam;
    addRowTimes(col, iqEJ, pGpEJ, lam);
}

void AtPointConstraintIqcJqc::fillPosICJacob(SpMatPtr mat) {
    AtPointConstraintIqcJc::fillPosICJacob(mat);
    // Adds J's columns to the row that I's level has already written; for axis 0 the complete
    // position part of that row is -1 at I's x and +1 at J's x.
    mat->atijplusNumber(iG, iqXJaxis, 1.0);
    mat->atijplusNumber(iqXJaxis, iG, 1.0);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
    addMatrixTimes(mat, iqEJ, iqEJ, ppGpEJpEJ, lam);
}

void AtPointConstraintIqcJqc::fillPosKineJacob(SpMatPtr mat) {
    AtPointConstraintIqcJc::fillPosKineJacob(mat);
    mat->atijplusNumber(iG, iqXJaxis, 1.0);
    addRow(mat, iG, iqEJ, pGpEJ);
}

void AtPointConstraintIqcJqc::fillVelICJacob(SpMatPtr mat) {
    AtPointConstraintIqcJc::fillVelICJacob(mat);
    mat->atijplusNumber(iG, iqXJaxis, 1.0);
    mat->atijplusNumber(iqXJaxis, iG, 1.0);
    addRowAndColumn(mat, iG, iqEJ, pGpEJ);
}

void AtPointConstraintIqcJqc::fillAccICIterError(ColPtr col) {
    AtPointConstraintIqcJc::fillAccICIterError(col);
    col->at(iqXJaxis) += lam;
    addRowTimes(col, iqEJ, pGpEJ, lam);
    auto* efrmJ = qcFrame(frmJ);
    auto qEdotJ = efrmJ->qEdot();
    // Completes the second derivative begun by I's level. With equal accelerations of both origins
    // along the axis, the two halves cancel.
    col->at(iG) += efrmJ->qXddot()->at(axis) + dot(pGpEJ, efrmJ->qEddot()) + quad(qEdotJ, ppGpEJpEJ, qEdotJ);
}

std::string AtPointConstraintIqcJqc::constraintSpec() {
    // Axis 1 gives "AtPointConstraintIJY".
    return "AtPointConstraintIJ" + QorMath::XYZFromInt(static_cast<int>(axis));
}

// AtPointConstraintIqctJqc

template class ConstraintIqctJqcLevel<AtPointConstraintIqcJqc>;

AtPointConstraintIqctJqc::AtPointConstraintIqctJqc(EndFramePtr frmi, EndFramePtr frmj, size_t axs)
    : ConstraintIqctJqcLevel<AtPointConstraintIqcJqc>(std::move(frmi), std::move(frmj), axs) {}

void AtPointConstraintIqctJqc::initriIeJeO() {
    riIeJeO = CREATE<DispCompIeqctJeqcO>::With(frmI, frmJ, axis);
}

void AtPointConstraintIqctJqc::initializeGlobally() {
    requireMeasures("initializeGlobally");
    // Initialises the measure directly instead of going through the parent levels, which would
    // also fetch I's block here.
    riIeJeO->initializeGlobally();
    ppGpEJpEJ = riIeJeO->ppvaluepEJpEJ();
}

void AtPointConstraintIqctJqc::calcPostDynCorrectorIteration() {
    requireMeasures("calcPostDynCorrectorIteration");
    // Renewed ahead of the parent's recomputation, so I's second partials belong to the same state
    // as the G and first partials that follow.
    ppGpEIpEI = riIeJeO->ppvaluepEIpEI();
    AtPointConstraintIqcJqc::calcPostDynCorrectorIteration();
}

void AtPointConstraintIqctJqc::preVelIC() {
    AtPointConstraintIJ::preVelIC();
    // The time partials are fetched only at the stage that needs them: the first here, the second
    // ones in preAccIC.
    pGpt = riIeJeO->pvaluept();
}

void AtPointConstraintIqctJqc::preAccIC() {
    AtPointConstraintIJ::preAccIC();
    ppGpEIpt = riIeJeO->ppvaluepEIpt();
    ppGptpt = riIeJeO->ppvalueptpt();
}

} // namespace Qor
