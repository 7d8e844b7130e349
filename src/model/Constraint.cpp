/*
 * Supplies the behaviour shared by scalar constraints: resetting the multiplier before a phase,
 * adding the residual, and moving the multiplier to and from the solver's columns. A phase starts
 * with a pre call that recomputes the residual through the derived class's
 * calcPostDynCorrectorIteration. Position phases also clear iG, so the equation must be numbered
 * again before a fill or set call uses it as an index.
 */
#include "model/Constraint.h"

#include "numerics/FullColumn.h"
#include "numerics/SparseMatrix.h"

namespace Qor {

Constraint::Constraint() : Item() {}

Constraint::Constraint(const std::string& str) : Item(str) {}

void Constraint::initialize() {
    name = clockName();
}

void Constraint::fillAccICIterJacob(SpMatPtr mat) {
    fillVelICJacob(mat);
}

void Constraint::fillPosICError(ColPtr col) {
    col->atiplusNumber(iG, aG);
}

void Constraint::fillPosKineError(ColPtr col) {
    col->atiplusNumber(iG, aG);
}

// Puts rather than adds: the entry at iG belongs to this multiplier alone, whereas residuals are
// accumulated.
void Constraint::fillqsuddotlam(ColPtr col) {
    col->atiput(iG, lam);
}

void Constraint::fillqsulam(ColPtr col) {
    col->atiput(iG, lam);
}

// Collects nothing, as no shared pointer to this constraint is at hand; the two-argument overload
// does the collecting.
void Constraint::fillRedundantConstraints(ConstraintListPtr /*redunConstraints*/) {}

void Constraint::postInput() {
    lam = 0.0;
    calcPostDynCorrectorIteration();
}

// Unlike prePosIC, this keeps iG.
void Constraint::preAccIC() {
    lam = 0.0;
    calcPostDynCorrectorIteration();
}

void Constraint::preDyn() {
    mu = 0.0;
}

void Constraint::prePosIC() {
    lam = 0.0;
    iG = notNumbered;
    calcPostDynCorrectorIteration();
}

void Constraint::prePosKine() {
    // A kinematic step starts from the multipliers of the previous step.
    double lamOld = lam;
    // prePosIC zeroes lam, hence the saved copy; the residual and the cleared equation number are
    // kept from that call.
    prePosIC();
    lam = lamOld;
}

void Constraint::reactivateRedundantConstraints() {
    throw SimulationStoppingError("To be implemented.");
}

void Constraint::removeRedundantConstraints(EqnListPtr /*redundantEqnNos*/) {
    throw SimulationStoppingError("To be implemented.");
}

// Reads back from the row used in the solve, so iG must not change between the fill and this call.
void Constraint::setqsuddotlam(ColPtr col) {
    lam = col->at(iG);
}

void Constraint::setqsudotlam(ColPtr col) {
    lam = col->at(iG);
}

void Constraint::setqsulam(ColPtr col) {
    lam = col->at(iG);
}

void Constraint::addToJointForceI(ColPtr /*col*/) {}

void Constraint::addToJointTorqueI(ColPtr /*col*/) {}

// The caller passes the shared pointer to this same constraint; the list then shares ownership. No
// check is made for duplicates.
void Constraint::fillConstraints(std::shared_ptr<Constraint> sptr, ConstraintListPtr allConstraints) {
    allConstraints->push_back(sptr);
}

// The kind is asked through the virtual type(), so a derived class changes its list by overriding
// type() alone.
void Constraint::fillDispConstraints(std::shared_ptr<Constraint> sptr, ConstraintListPtr dispConstraints) {
    if (type() == ConstraintType::displacement) {
        dispConstraints->push_back(sptr);
    }
}

void Constraint::fillEssenConstraints(std::shared_ptr<Constraint> sptr, ConstraintListPtr essenConstraints) {
    if (type() == ConstraintType::essential) {
        essenConstraints->push_back(sptr);
    }
}

void Constraint::fillPerpenConstraints(std::shared_ptr<Constraint> sptr,
                                       ConstraintListPtr perpenConstraints) {
    if (type() == ConstraintType::perpendicular) {
        perpenConstraints->push_back(sptr);
    }
}

void Constraint::fillRedundantConstraints(std::shared_ptr<Constraint> sptr,
                                          ConstraintListPtr redunConstraints) {
    if (type() == ConstraintType::redundant) {
        redunConstraints->push_back(sptr);
    }
}

bool Constraint::isRedundant() {
    return false;
}

// As a result, a class that does not override this is gathered by fillConstraints and
// fillEssenConstraints but by none of the other kinds.
ConstraintType Constraint::type() {
    return ConstraintType::essential;
}

std::string Constraint::ownedName() {
    if (owner == nullptr) {
        return classname() + " " + name;
    }
    return owner->classname() + " " + owner->name + ": " + classname();
}

} // namespace Qor
