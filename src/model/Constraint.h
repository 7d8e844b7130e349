#pragma once

// Constraint: one scalar equation G(q) = 0 of the system.
//
// Sign conventions of the position assembly: a constraint adds G to its own row iG and lam·dG/dq to
// the rows of the coordinates it depends on; its Jacobian contribution is dG/dq in row iG, the
// transpose in column iG, and lam·d2G/dq2 in the coordinate block. The velocity and acceleration
// phases share the Jacobian dG/dq (fillAccICIterJacob calls fillVelICJacob).
//
// Family tree (each in its own header):
//   Constraint            the equation number, residual, constant and multiplier
//   EulerConstraint       qE·qE - 1 = 0 of a part frame
//   AbsConstraint         one coordinate of a part frame held at its value when fixed
//   RedundantConstraint   stands in for a constraint removed as redundant; adds nothing
//
// The one-argument fills of the Item protocol raise here; items that own constraints call the
// two-argument forms with the constraint itself (self) as first argument.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "model/Item.h"

namespace Qor {

enum class ConstraintType { essential = 0, displacement = 1, perpendicular = 2, redundant = 3 };

class Constraint : public Item {
public:
    using Item::fillConstraints;
    using Item::fillDispConstraints;
    using Item::fillEssenConstraints;
    using Item::fillPerpenConstraints;
    using Item::fillPosICJacob;
    using Item::fillRedundantConstraints;

    // The equation index of a constraint that no solver has numbered.
    static constexpr size_t notNumbered = SIZE_MAX;

    Constraint();
    explicit Constraint(const std::string& str);

    // ---- Item protocol overrides ----
    void fillAccICIterJacob(SpMatPtr mat) override;
    void fillPosICError(ColPtr col) override;
    void fillPosKineError(ColPtr col) override;
    void fillqsuddotlam(ColPtr col) override;
    void fillqsulam(ColPtr col) override;
    void fillRedundantConstraints(ConstraintListPtr redunConstraints) override;
    // Renames the constraint by the clock, even when it was given a name.
    void initialize() override;
    void postInput() override;
    void preAccIC() override;
    void preDyn() override;
    void prePosIC() override;
    void prePosKine() override;
    void reactivateRedundantConstraints() override;
    void removeRedundantConstraints(EqnListPtr redundantEqnNos) override;
    void setqsuddotlam(ColPtr col) override;
    void setqsudotlam(ColPtr col) override;
    void setqsulam(ColPtr col) override;

    // ---- Appended protocol ----
    // Adds the reaction force / torque on frame I. Default: nothing.
    virtual void addToJointForceI(ColPtr col);
    virtual void addToJointTorqueI(ColPtr col);
    // Appends self to the list (when type() is of the named kind).
    virtual void fillConstraints(std::shared_ptr<Constraint> sptr, ConstraintListPtr allConstraints);
    virtual void fillDispConstraints(std::shared_ptr<Constraint> sptr, ConstraintListPtr dispConstraints);
    virtual void fillEssenConstraints(std::shared_ptr<Constraint> sptr, ConstraintListPtr essenConstraints);
    virtual void fillPerpenConstraints(std::shared_ptr<Constraint> sptr, ConstraintListPtr perpenConstraints);
    virtual void fillRedundantConstraints(std::shared_ptr<Constraint> sptr,
                                          ConstraintListPtr redunConstraints);
    // False; true only for the redundant wrapper.
    virtual bool isRedundant();
    // essential unless a family says otherwise.
    virtual ConstraintType type();
    // A short text naming the equation, used in reports.
    virtual std::string constraintSpec() = 0;

    // ---- Non-virtual ----
    void setConstant(double value) { aConstant = value; }
    // For messages: "<owner class> <owner name>: <class>" for a constraint of a joint, motion or
    // limit, "<class> <name>" for one without an owner.
    std::string ownedName();

    // Row of the equation in the current phase; notNumbered until a solver numbers it.
    size_t iG = notNumbered;
    // Current residual G.
    double aG = 0.0;
    // Target value subtracted from a measured value (G = measure - constant).
    double aConstant = 0.0;
    // Lagrange multiplier of the equation.
    double lam = 0.0;
    // Two further values of the dynamic analyses (not run by this system).
    double mu = 0.0;
    double lamDeriv = 0.0;
};

} // namespace Qor
