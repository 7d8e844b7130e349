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
    void fillAccICIterError(FColDsptr col) override;
    void fillAccICIterJacob(SpMatDsptr mat) override;
    void fillPosICError(FColDsptr col) override;
    void fillPosICJacob(SpMatDsptr mat) override;
    void fillPosKineError(FColDsptr col) override;
    void fillPosKineJacob(SpMatDsptr mat) override;
    void fillqsu(FColDsptr col) override;
    void fillqsuddotlam(FColDsptr col) override;
    void fillqsudot(FColDsptr col) override;
    void fillqsudotWeights(DiagMatDsptr diagMat) override;
    void fillqsulam(FColDsptr col) override;
    void fillqsuWeights(DiagMatDsptr diagMat) override;
    void fillVelICError(FColDsptr col) override;
    void fillVelICJacob(SpMatDsptr mat) override;
    void postInput() override;
    void preAccIC() override;
    void prePosIC() override;
    void preVelIC() override;
    void reactivateRedundantConstraints() override;
    void removeRedundantConstraints(EqnNosptr redundantEqnNos) override;
    void setqsu(FColDsptr col) override;
    void setqsuddotlam(FColDsptr col) override;
    void setqsudot(FColDsptr col) override;
    void setqsudotlam(FColDsptr col) override;
    void setqsulam(FColDsptr col) override;

    void fillConstraints(std::shared_ptr<Constraint> sptr, ConstraintListsptr allConstraints) override;
    void fillDispConstraints(std::shared_ptr<Constraint> sptr, ConstraintListsptr dispConstraints) override;
    void fillEssenConstraints(std::shared_ptr<Constraint> sptr, ConstraintListsptr essenConstraints) override;
    void fillPerpenConstraints(std::shared_ptr<Constraint> sptr,
                               ConstraintListsptr perpenConstraints) override;
    // Appends self unconditionally.
    void fillRedundantConstraints(std::shared_ptr<Constraint> sptr,
                                  ConstraintListsptr redunConstraints) override;
    bool isRedundant() override;
    ConstraintType type() override;
    // "RedundantConstraint" followed by the wrapped constraint's constraintSpec().
    std::string constraintSpec() override;

    // The constraint this one stands for.
    std::shared_ptr<Constraint> constraint;
};

} // namespace Qor
