#include "model/RedundantConstraint.h"

namespace Qor {

RedundantConstraint::RedundantConstraint() : Constraint() {}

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

void RedundantConstraint::fillRedundantConstraints(std::shared_ptr<Constraint> sptr,
                                                   ConstraintListsptr redunConstraints) {
    redunConstraints->push_back(sptr);
}

void RedundantConstraint::fillConstraints(std::shared_ptr<Constraint>, ConstraintListsptr) {}
void RedundantConstraint::fillDispConstraints(std::shared_ptr<Constraint>, ConstraintListsptr) {}
void RedundantConstraint::fillEssenConstraints(std::shared_ptr<Constraint>, ConstraintListsptr) {}
void RedundantConstraint::fillPerpenConstraints(std::shared_ptr<Constraint>, ConstraintListsptr) {}

void RedundantConstraint::calcPostDynCorrectorIteration() {}
void RedundantConstraint::fillAccICIterError(FColDsptr) {}
void RedundantConstraint::fillAccICIterJacob(SpMatDsptr) {}
void RedundantConstraint::fillPosICError(FColDsptr) {}
void RedundantConstraint::fillPosICJacob(SpMatDsptr) {}
void RedundantConstraint::fillPosKineError(FColDsptr) {}
void RedundantConstraint::fillPosKineJacob(SpMatDsptr) {}
void RedundantConstraint::fillqsu(FColDsptr) {}
void RedundantConstraint::fillqsuddotlam(FColDsptr) {}
void RedundantConstraint::fillqsudot(FColDsptr) {}
void RedundantConstraint::fillqsudotWeights(DiagMatDsptr) {}
void RedundantConstraint::fillqsulam(FColDsptr) {}
void RedundantConstraint::fillqsuWeights(DiagMatDsptr) {}
void RedundantConstraint::fillVelICError(FColDsptr) {}
void RedundantConstraint::fillVelICJacob(SpMatDsptr) {}
void RedundantConstraint::postInput() {}
void RedundantConstraint::preAccIC() {}
void RedundantConstraint::prePosIC() {}
void RedundantConstraint::preVelIC() {}
void RedundantConstraint::removeRedundantConstraints(EqnNosptr) {}
void RedundantConstraint::setqsu(FColDsptr) {}
void RedundantConstraint::setqsuddotlam(FColDsptr) {}
void RedundantConstraint::setqsudot(FColDsptr) {}
void RedundantConstraint::setqsudotlam(FColDsptr) {}
void RedundantConstraint::setqsulam(FColDsptr) {}

void RedundantConstraint::reactivateRedundantConstraints() {
    throw SimulationStoppingError("To be implemented.");
}

void RedundantConstraint::discontinuityAtaddTypeTo(double, DiscontinuityTypes) {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace Qor
