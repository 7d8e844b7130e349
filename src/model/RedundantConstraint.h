#pragma once

#include <memory>
#include <string>

#include "model/Constraint.h"

namespace Qor {

// Stands in the place of a constraint that the assembly found redundant. It adds nothing to any
// equation and is never numbered; the wrapped constraint keeps its residual, constant and multiplier
// untouched until it is put back.
class RedundantConstraint : public Constraint {
public:
    using Constraint::fillConstraints;
    using Constraint::fillDispConstraints;
    using Constraint::fillEssenConstraints;
    using Constraint::fillPerpenConstraints;
    using Constraint::fillPosICJacob;
    using Constraint::fillRedundantConstraints;

    RedundantConstraint();

    void calcPostDynCorrectorIteration() override;
    // "RedundantConstraint->" followed by the wrapped constraint's classname().
    std::string classname() override;
    void discontinuityAtaddTypeTo(double t, DiscontinuityTypes types) override;
    void fillAccICIterError(ColPtr col) override;
    void fillAccICIterJacob(SpMatPtr mat) override;
    void fillPosICError(ColPtr col) override;
    void fillPosICJacob(SpMatPtr mat) override;
    void fillPosKineError(ColPtr col) override;
    void fillPosKineJacob(SpMatPtr mat) override;
    void fillqsu(ColPtr col) override;
    void fillqsuddotlam(ColPtr col) override;
    void fillqsudot(ColPtr col) override;
    void fillqsudotWeights(DiagPtr diagMat) override;
    void fillqsulam(ColPtr col) override;
    void fillqsuWeights(DiagPtr diagMat) override;
    void fillVelICError(ColPtr col) override;
    void fillVelICJacob(SpMatPtr mat) override;
    void postInput() override;
    void preAccIC() override;
    void prePosIC() override;
    void preVelIC() override;
    void reactivateRedundantConstraints() override;
    void removeRedundantConstraints(EqnListPtr redundantEqnNos) override;
    void setqsu(ColPtr col) override;
    void setqsuddotlam(ColPtr col) override;
    void setqsudot(ColPtr col) override;
    void setqsudotlam(ColPtr col) override;
    void setqsulam(ColPtr col) override;

    void fillConstraints(std::shared_ptr<Constraint> sptr, ConstraintListPtr allConstraints) override;
    void fillDispConstraints(std::shared_ptr<Constraint> sptr, ConstraintListPtr dispConstraints) override;
    void fillEssenConstraints(std::shared_ptr<Constraint> sptr, ConstraintListPtr essenConstraints) override;
    void fillPerpenConstraints(std::shared_ptr<Constraint> sptr,
                               ConstraintListPtr perpenConstraints) override;
    // Appends self unconditionally.
    void fillRedundantConstraints(std::shared_ptr<Constraint> sptr,
                                  ConstraintListPtr redunConstraints) override;
    bool isRedundant() override;
    ConstraintType type() override;
    // "RedundantConstraint" followed by the wrapped constraint's constraintSpec().
    std::string constraintSpec() override;

    // The constraint this one stands for.
    std::shared_ptr<Constraint> constraint;
};

} // namespace Qor
