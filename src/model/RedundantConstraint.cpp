/*
 * Keeps an excluded constraint out of the solution while its object stays alive. The numeric
 * fills, the setters and the preparation steps have empty bodies, so columns and matrices pass
 * through unread and unchanged and nothing is forwarded to the wrapped constraint. Only the two
 * text methods reach that constraint. Of the collectors, just the one for redundant constraints
 * adds an entry, which makes its list the place where a wrapper can still be found.
 */
#include "model/RedundantConstraint.h"

namespace Qor {

RedundantConstraint::RedundantConstraint() : Constraint() {}

// Wrappers nest in the text: one around another gives "RedundantConstraint->RedundantConstraint->"
// and then the inner class name. With no constraint set, the text ends at the arrow.
std::string RedundantConstraint::classname() {
    std::string str = "RedundantConstraint->";
    // The wrapped constraint is set by the item that makes the wrapper.
    if (constraint != nullptr) {
        str += constraint->classname();
    }
    return str;
}

std::string RedundantConstraint::constraintSpec() {
    std::string str = "RedundantConstraint";
    if (constraint != nullptr) {
        str += constraint->constraintSpec();
    }
    return str;
}

ConstraintType RedundantConstraint::type() {
    return ConstraintType::redundant;
}

bool RedundantConstraint::isRedundant() {
    return true;
}

// The list receives sptr, the shared pointer the caller passes for this wrapper, and not the
// constraint inside it. Duplicates are not filtered, so two calls with one list give two entries.
void RedundantConstraint::fillRedundantConstraints(std::shared_ptr<Constraint> sptr,
                                                   ConstraintListPtr redunConstraints) {
    redunConstraints->push_back(sptr);
}

// With these four empty, a list gathered through them has no entry for the wrapper or for what it
// wraps.
void RedundantConstraint::fillConstraints(std::shared_ptr<Constraint>, ConstraintListPtr) {}
void RedundantConstraint::fillDispConstraints(std::shared_ptr<Constraint>, ConstraintListPtr) {}
void RedundantConstraint::fillEssenConstraints(std::shared_ptr<Constraint>, ConstraintListPtr) {}
void RedundantConstraint::fillPerpenConstraints(std::shared_ptr<Constraint>, ConstraintListPtr) {}

void RedundantConstraint::calcPostDynCorrectorIteration() {}
void RedundantConstraint::fillAccICIterError(ColPtr) {}
void RedundantConstraint::fillAccICIterJacob(SpMatPtr) {}
void RedundantConstraint::fillPosICError(ColPtr) {}
void RedundantConstraint::fillPosICJacob(SpMatPtr) {}
void RedundantConstraint::fillPosKineError(ColPtr) {}
void RedundantConstraint::fillPosKineJacob(SpMatPtr) {}
void RedundantConstraint::fillqsu(ColPtr) {}
void RedundantConstraint::fillqsuddotlam(ColPtr) {}
void RedundantConstraint::fillqsudot(ColPtr) {}
void RedundantConstraint::fillqsudotWeights(DiagPtr) {}
void RedundantConstraint::fillqsulam(ColPtr) {}
void RedundantConstraint::fillqsuWeights(DiagPtr) {}
void RedundantConstraint::fillVelICError(ColPtr) {}
void RedundantConstraint::fillVelICJacob(SpMatPtr) {}
void RedundantConstraint::postInput() {}
void RedundantConstraint::preAccIC() {}
void RedundantConstraint::prePosIC() {}
void RedundantConstraint::preVelIC() {}
void RedundantConstraint::removeRedundantConstraints(EqnListPtr) {}
void RedundantConstraint::setqsu(ColPtr) {}
void RedundantConstraint::setqsuddotlam(ColPtr) {}
void RedundantConstraint::setqsudot(ColPtr) {}
void RedundantConstraint::setqsudotlam(ColPtr) {}
void RedundantConstraint::setqsulam(ColPtr) {}

void RedundantConstraint::reactivateRedundantConstraints() {
    throw SimulationStoppingError("To be implemented.");
}

void RedundantConstraint::discontinuityAtaddTypeTo(double, DiscontinuityTypes) {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace Qor
