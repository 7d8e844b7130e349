/*
 * Keeps the four Euler parameters of a part frame at unit length by adding one equation and its
 * multiplier terms to the solvers' columns and matrices. The residual and its gradient row are
 * computed together from the current parameters, and the fill methods then read that stored row.
 * Initialization must have made the row, and the equation numbers must be set, before anything is
 * filled.
 */
#include "model/EulerConstraint.h"

#include "model/PartFrame.h"
#include "numerics/EulerParameters.h"
#include "numerics/EulerParametersDot.h"
#include "numerics/FullColumn.h"
#include "numerics/FullRow.h"
#include "numerics/SparseMatrix.h"

namespace Qor {

EulerConstraint::EulerConstraint() : Constraint() {}

EulerConstraint::EulerConstraint(const std::string& str) : Constraint(str) {}

PartFrame* EulerConstraint::partFrame() const {
    // The owner is the part frame that made this constraint.
    if (owner == nullptr) {
        throw SimulationStoppingError("EulerConstraint " + name + " belongs to no part frame.");
    }
    // The cast is unchecked, so the owner must really be a PartFrame.
    return static_cast<PartFrame*>(owner);
}

void EulerConstraint::initialize() {
    Constraint::initialize();
    // The row is allocated here and later rewritten in place, so it must exist before the first
    // calculation.
    pGpE = std::make_shared<FullRow<double>>(4);
}

void EulerConstraint::calcPostDynCorrectorIteration() {
    auto& qE = *partFrame()->qE;
    // With qE = (0, 0, 0, 1.1) the residual is 1.21 - 1 = 0.21 and the row is (0, 0, 0, 2.2).
    aG = qE.sumOfSquares() - 1.0;
    for (size_t i = 0; i < 4; i++) {
        pGpE->at(i) = 2.0 * qE.at(i);
    }
}

void EulerConstraint::useEquationNumbers() {
    // This copies the frame's number, so it has to run again whenever the frame is renumbered.
    iqE = partFrame()->iqE;
}

void EulerConstraint::fillPosICError(ColPtr col) {
    Constraint::fillPosICError(col);
    col->atiplusFullVectortimes(iqE, pGpE, lam);
}

void EulerConstraint::fillPosICJacob(SpMatPtr mat) {
    // dG/dqE in row iG and its transpose in column iG; lam·d2G/dqE2 = 2·lam·I in the qE block.
    mat->atijplusFullRow(iG, iqE, pGpE);
    addTransposeInColumn(mat);
    // The diagonal depends on the multiplier: lam = 0.5 adds 1.0 to each of the four entries.
    double twolam = 2.0 * lam;
    for (size_t i = 0; i < 4; i++) {
        mat->atijplusNumber(iqE + i, iqE + i, twolam);
    }
}

void EulerConstraint::fillPosKineJacob(SpMatPtr mat) {
    mat->atijplusFullRow(iG, iqE, pGpE);
}

void EulerConstraint::fillVelICJacob(SpMatPtr mat) {
    mat->atijplusFullRow(iG, iqE, pGpE);
    addTransposeInColumn(mat);
}

void EulerConstraint::addTransposeInColumn(const SpMatPtr& mat) {
    // Entry (iqE + k, iG) += pGpE[k], as the column pGpEᵀ would add it.
    const FullRow<double>& row = *pGpE;
    // With iqE = 7 and iG = 20 the entries are (7, 20) to (10, 20).
    for (size_t k = 0; k < row.size(); k++) {
        mat->atijplusNumber(iqE + k, iG, row[k]);
    }
}

void EulerConstraint::fillAccICIterError(ColPtr col) {
    // d2G/dt2 = pGpE·Ë + 2·(Ė·Ė).
    col->atiplusFullVectortimes(iqE, pGpE, lam);
    auto frm = partFrame();
    auto& qEdot = *frm->qEdot;
    // For qE = (0, 0, 0, 1), qEdot = (0.5, 0, 0, 0) and qEddot = (0, 0, 0, -0.25) the sum is -0.5
    // + 2·0.25 = 0, so the equation is met.
    double sum = pGpE->timesFullColumn(frm->qEddot);
    sum += 2.0 * qEdot.sumOfSquares();
    col->atiplusNumber(iG, sum);
}

std::string EulerConstraint::constraintSpec() {
    return "EulerConstraint";
}

} // namespace Qor
