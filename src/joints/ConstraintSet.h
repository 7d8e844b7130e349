#pragma once

// Constraint sets: items between two end frames I and J that own an ordered list of constraints
// and pass the analysis protocol on to each of them, in list order.
//
//   ConstraintSet   the list and the forwarding of every phase, fill and set operation
//   Joint           (joints/Joint.h) adds lazy creation, reactions and redundancy handling
//   LimitIJ         (joints/LimitIJ.h) adds the active flag and the satisfaction test
//
// The forwarding operations are defined here, in the header, because the model and the solvers
// hold and sweep sets (and may derive small test sets from them) without linking the joints.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/Constraint.h"
#include "model/Item.h"

namespace Qor {

class ConstraintSet : public ItemIJ {
public:
    using ConstraintFunction = std::function<void(std::shared_ptr<Constraint>)>;

    ConstraintSet() = default;
    explicit ConstraintSet(const std::string& str) : ItemIJ(str) {}

    // Makes the empty constraint list; called once, by the factory, after construction.
    void initialize() override { constraints = std::make_shared<ConstraintList>(); }

    // The set becomes the constraint's owner and holds it at the end of its list.
    void addConstraint(std::shared_ptr<Constraint> con) {
        if (!constraints) {
            constraints = std::make_shared<ConstraintList>();
        }
        con->owner = this;
        constraints->push_back(std::move(con));
    }
    void constraintsDo(const ConstraintFunction& f) const {
        if (!constraints) {
            return;
        }
        for (const auto& con : *constraints) {
            f(con);
        }
    }
    // The forwarding below walks the list directly: no call through a std::function and no copy
    // of each constraint's handle per pass (a pass meets every constraint of the model).
    template <typename F> void eachConstraint(F&& f) const {
        if (!constraints) {
            return;
        }
        for (const auto& con : *constraints) {
            f(con);
        }
    }
    // Each constraint's spec followed by a line end, in list order.
    std::string constraintSpecs() const {
        std::string str;
        constraintsDo([&](std::shared_ptr<Constraint> con) { str += con->constraintSpec() + "\n"; });
        return str;
    }

    // Gathering: every constraint appends itself when its type matches the list.
    void fillConstraints(ConstraintListPtr list) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->fillConstraints(con, list); });
    }
    void fillDispConstraints(ConstraintListPtr list) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->fillDispConstraints(con, list); });
    }
    void fillEssenConstraints(ConstraintListPtr list) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->fillEssenConstraints(con, list); });
    }
    void fillPerpenConstraints(ConstraintListPtr list) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->fillPerpenConstraints(con, list); });
    }

    // Fills and sets: the argument goes to every constraint.
    using ItemIJ::fillPosICJacob;
    void fillAccICIterError(ColPtr col) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->fillAccICIterError(col); });
    }
    void fillAccICIterJacob(SpMatPtr mat) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->fillAccICIterJacob(mat); });
    }
    void fillPosICError(ColPtr col) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->fillPosICError(col); });
    }
    void fillPosICJacob(SpMatPtr mat) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->fillPosICJacob(mat); });
    }
    void fillPosKineError(ColPtr col) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->fillPosKineError(col); });
    }
    void fillPosKineJacob(SpMatPtr mat) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->fillPosKineJacob(mat); });
    }
    void fillVelICError(ColPtr col) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->fillVelICError(col); });
    }
    void fillVelICJacob(SpMatPtr mat) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->fillVelICJacob(mat); });
    }
    void fillqsulam(ColPtr col) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->fillqsulam(col); });
    }
    void fillqsudot(ColPtr col) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->fillqsudot(col); });
    }
    void fillqsuddotlam(ColPtr col) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->fillqsuddotlam(col); });
    }
    void setqsulam(ColPtr col) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->setqsulam(col); });
    }
    void setqsudotlam(ColPtr col) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->setqsudotlam(col); });
    }
    void setqsuddotlam(ColPtr col) override {
        eachConstraint([&](const std::shared_ptr<Constraint>& con) { con->setqsuddotlam(col); });
    }
    void useEquationNumbers() override {
        eachConstraint([](const std::shared_ptr<Constraint>& con) { con->useEquationNumbers(); });
    }

    // Phase hooks.
    void initializeGlobally() override {
        eachConstraint([](const std::shared_ptr<Constraint>& con) { con->initializeGlobally(); });
    }
    void initializeLocally() override {
        eachConstraint([](const std::shared_ptr<Constraint>& con) { con->initializeLocally(); });
    }
    void postInput() override {
        eachConstraint([](const std::shared_ptr<Constraint>& con) { con->postInput(); });
    }
    void postPosIC() override {
        eachConstraint([](const std::shared_ptr<Constraint>& con) { con->postPosIC(); });
    }
    void postPosICIteration() override {
        eachConstraint([](const std::shared_ptr<Constraint>& con) { con->postPosICIteration(); });
    }
    void postDynStep() override {
        eachConstraint([](const std::shared_ptr<Constraint>& con) { con->postDynStep(); });
    }
    void preDyn() override {
        eachConstraint([](const std::shared_ptr<Constraint>& con) { con->preDyn(); });
    }
    void prePosIC() override {
        eachConstraint([](const std::shared_ptr<Constraint>& con) { con->prePosIC(); });
    }
    void prePosKine() override {
        eachConstraint([](const std::shared_ptr<Constraint>& con) { con->prePosKine(); });
    }
    void preVelIC() override {
        eachConstraint([](const std::shared_ptr<Constraint>& con) { con->preVelIC(); });
    }
    void preAccIC() override {
        eachConstraint([](const std::shared_ptr<Constraint>& con) { con->preAccIC(); });
    }

    // The set's constraints in creation order; empty until initialize().
    std::shared_ptr<ConstraintList> constraints;

protected:
    // Checks of joints and limits before they make their constraints (joints/ConstraintSet.cpp).
    // Raises SimulationStoppingError "<class> <name> is not connected to two end frames." before
    // connectsItoJ.
    void requireFrames() const;
    // Raises SimulationStoppingError "<class> <name> needs end frames that move with their parts."
    // unless frames I and J are EndFrameqc: every constraint of a set reads its frames so.
    void requireMovingFrames() const;
    // Raises std::invalid_argument naming this set and the quantity when value is NaN or infinite.
    void requireFinite(const char* quantity, double value) const;
};

} // namespace Qor
