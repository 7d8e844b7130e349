/*
 * Turns one held coordinate into an equation whose only nonzero derivative is 1, so the matrix
 * entries are constants and no second-derivative term arises. The coordinate is read through the
 * owning part frame, whose equation numbers must be assigned before useEquationNumbers and the
 * fills run.
 */
#include "model/AbsConstraint.h"

#include "model/PartFrame.h"
#include "numerics/EulerParameters.h"
#include "numerics/FullColumn.h"
#include "numerics/Numeric.h"
#include "numerics/SparseMatrix.h"

namespace Qor {

AbsConstraint::AbsConstraint(size_t axs) : Constraint(), axis(axs) {}

PartFrame* AbsConstraint::partFrame() const {
    // The owner is the part frame that made this constraint.
    if (owner == nullptr) {
        throw SimulationStoppingError("AbsConstraint " + name + " belongs to no part frame.");
    }
    // The cast is not checked at run time, so the owner must really be a PartFrame.
    return static_cast<PartFrame*>(owner);
}

double AbsConstraint::coordinate() const {
    auto frm = partFrame();
    // Axis 4, for example, reads qE[1].
    return axis < 3 ? frm->qX->at(axis) : frm->qE->at(axis - 3);
}

void AbsConstraint::calcPostDynCorrectorIteration() {
    aG = coordinate() - aConstant;
}

void AbsConstraint::useEquationNumbers() {
    // One sum serves both kinds of coordinate because it takes the Euler parameters to be numbered
    // directly after the three positions.
    iqXplusAxis = partFrame()->iqX + axis;
}

void AbsConstraint::fillPosICError(ColPtr col) {
    Constraint::fillPosICError(col);
    col->atiplusNumber(iqXplusAxis, lam);
}

void AbsConstraint::fillPosICJacob(SpMatPtr mat) {
    mat->atijplusNumber(iG, iqXplusAxis, 1.0);
    mat->atijplusNumber(iqXplusAxis, iG, 1.0);
}

void AbsConstraint::fillPosKineJacob(SpMatPtr mat) {
    mat->atijplusNumber(iG, iqXplusAxis, 1.0);
}

void AbsConstraint::fillVelICJacob(SpMatPtr mat) {
    fillPosICJacob(mat);
}

// The constant does not change with time, so the second time derivative of G is just the
// coordinate's acceleration.
void AbsConstraint::fillAccICIterError(ColPtr col) {
    col->atiplusNumber(iqXplusAxis, lam);
    auto frm = partFrame();
    double qddot = axis < 3 ? frm->qXddot->at(axis) : frm->qEddot->at(axis - 3);
    col->atiplusNumber(iG, qddot);
}

std::string AbsConstraint::constraintSpec() {
    return "AbsConstraint" + QorMath::XYZFromInt(static_cast<int>(axis));
}

} // namespace Qor
