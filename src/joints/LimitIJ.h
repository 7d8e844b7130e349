#pragma once

// One-sided bounds on the relative motion of two end frames.
//
//   LimitIJ              the bound, its sense and tolerance, the active flag, the test
//   RotationLimitIJ      bounds the multi-turn angle of J about the z axis of I
//   TranslationLimitIJ   bounds the displacement of J's origin along the z axis of I
//
// A limit holds one equality constraint G = measured value - limit. While the limit is inactive
// that constraint follows every phase hook, so that G stays current for satisfied(), but it has
// no equation: it is not gathered, not numbered and fills nothing. While active it is an ordinary
// equation of the position solve and holds the measured value at the limit. The drag solver
// switches limits on and off; the change takes effect at the solver's next numbering.
//
// The flag operations and the test are defined here so that the model and the solvers can call
// them without linking the joints.

#include <cfloat>
#include <memory>
#include <string>

#include "joints/ConstraintSet.h"
#include "numerics/Exceptions.h"

namespace Qor {

class LimitIJ : public ConstraintSet {
public:
    LimitIJ() = default;

    virtual void activate() { active = true; }
    virtual void deactivate() { active = false; }

    // The test on G = measured value - limit of the limit's constraint: "=<" holds while
    // G < tol, "=>" while G > -tol. A G that is not a number satisfies neither. Changes nothing.
    virtual bool satisfied() const {
        if (!constraints || constraints->empty()) {
            throw SimulationStoppingError("Limit " + name + " has no constraint to test.");
        }
        double g = constraints->front()->aG;
        if (type == "=<") {
            return tol > g;
        }
        if (type == "=>") {
            return g > -tol;
        }
        throw SimulationStoppingError("To be implemented.");
    }

    // Equation operations act only while the limit is active.
    void fillConstraints(ConstraintListPtr list) override {
        if (active) {
            ConstraintSet::fillConstraints(list);
        }
    }
    void fillDispConstraints(ConstraintListPtr list) override {
        if (active) {
            ConstraintSet::fillDispConstraints(list);
        }
    }
    void fillEssenConstraints(ConstraintListPtr list) override {
        if (active) {
            ConstraintSet::fillEssenConstraints(list);
        }
    }
    void fillPerpenConstraints(ConstraintListPtr list) override {
        if (active) {
            ConstraintSet::fillPerpenConstraints(list);
        }
    }
    void useEquationNumbers() override {
        if (active) {
            ConstraintSet::useEquationNumbers();
        }
    }
    using ConstraintSet::fillPosICJacob;
    void fillAccICIterError(ColPtr col) override {
        if (active) {
            ConstraintSet::fillAccICIterError(col);
        }
    }
    void fillAccICIterJacob(SpMatPtr mat) override {
        if (active) {
            ConstraintSet::fillAccICIterJacob(mat);
        }
    }
    void fillPosICError(ColPtr col) override {
        if (active) {
            ConstraintSet::fillPosICError(col);
        }
    }
    void fillPosICJacob(SpMatPtr mat) override {
        if (active) {
            ConstraintSet::fillPosICJacob(mat);
        }
    }
    void fillPosKineError(ColPtr col) override {
        if (active) {
            ConstraintSet::fillPosKineError(col);
        }
    }
    void fillPosKineJacob(SpMatPtr mat) override {
        if (active) {
            ConstraintSet::fillPosKineJacob(mat);
        }
    }
    void fillVelICError(ColPtr col) override {
        if (active) {
            ConstraintSet::fillVelICError(col);
        }
    }
    void fillVelICJacob(SpMatPtr mat) override {
        if (active) {
            ConstraintSet::fillVelICJacob(mat);
        }
    }
    void fillqsulam(ColPtr col) override {
        if (active) {
            ConstraintSet::fillqsulam(col);
        }
    }
    void fillqsudot(ColPtr col) override {
        if (active) {
            ConstraintSet::fillqsudot(col);
        }
    }
    void fillqsuddotlam(ColPtr col) override {
        if (active) {
            ConstraintSet::fillqsuddotlam(col);
        }
    }
    void setqsulam(ColPtr col) override {
        if (active) {
            ConstraintSet::setqsulam(col);
        }
    }
    void setqsudotlam(ColPtr col) override {
        if (active) {
            ConstraintSet::setqsudotlam(col);
        }
    }
    void setqsuddotlam(ColPtr col) override {
        if (active) {
            ConstraintSet::setqsuddotlam(col);
        }
    }

    // The bound (radians or length); it becomes the constant of the constraint when the
    // constraint is made, and later changes do not reach it.
    double limit = DBL_MAX;
    // Tolerance of the satisfaction test.
    double tol = DBL_MAX;
    // Sense of the bound: "=<" (stay at or below) or "=>" (stay at or above).
    std::string type;
    bool active = false;

protected:
    // Makes the limit's constraint on the first global initialisation and raises the system's
    // structure flag; later calls forward to the constraint.
    void initializeGloballyWith(const std::function<std::shared_ptr<Constraint>()>& makeConstraint);
};

class RotationLimitIJ : public LimitIJ {
public:
    RotationLimitIJ() = default;
    static std::shared_ptr<RotationLimitIJ> With();
    // The constraint: the angle of J about the z axis of I (multi-turn) minus limit.
    void initializeGlobally() override;
};

class TranslationLimitIJ : public LimitIJ {
public:
    TranslationLimitIJ() = default;
    static std::shared_ptr<TranslationLimitIJ> With();
    // The constraint: (rJ - rI) . zI minus limit.
    void initializeGlobally() override;
};

} // namespace Qor
