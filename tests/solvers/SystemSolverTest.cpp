// The analysis driver: settings, the initial-condition road with redundancy, and dragging.

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "model/RedundantConstraint.h"
#include "solvers/PosNewtonRaphson.h"
#include "solvers/SolverTestSupport.h"

namespace Qor::test {
namespace {

// Runs the analysis driver on tiny models and checks its settings, initial-condition solves and
// drag steps by the resulting coordinates and the lines it prints. The settings tests use a bare
// System with the driver it already holds; the others use Model, which installs a recording driver
// instead. Such a model must be prepared before a solve, and one test checks that the driver
// refuses otherwise. The drag tests start from DragModel, which is prepared and has run runPreDrag
// before its part is moved.
TEST(SystemSolver, DefaultSettings) {
    System system;
    auto& s = *system.systemSolver;
    EXPECT_EQ(s.startTime(), 0.0);
    EXPECT_EQ(s.endTime(), 25.0);
    EXPECT_EQ(s.outputStepSize(), 0.1);
    EXPECT_EQ(s.minStepSize(), 1e-9);
    EXPECT_EQ(s.maxStepSize(), 1.0);
    EXPECT_EQ(s.errorTolPosKine, 1e-6);
    EXPECT_EQ(s.errorTolAccKine, 1e-6);
    EXPECT_EQ(s.iterMaxPosKine, 25u);
    EXPECT_EQ(s.iterMaxAccKine, 25u);
    EXPECT_EQ(s.direction, 1.0);
    ASSERT_TRUE(s.tstartPasts);
    EXPECT_TRUE(s.tstartPasts->empty());
}

struct DirectionCase {
    double tstart, tend, hout, direction, firstOutput;
};

class SystemSolverDirection : public testing::TestWithParam<DirectionCase> {};

TEST_P(SystemSolverDirection, FollowsTheOrderOfStartAndEnd) {
    const auto& c = GetParam();
    System system;
    auto& s = *system.systemSolver;
    s.tstart = c.tstart;
    s.tend = c.tend;
    s.hout = c.hout;
    // The direction is derived here from tstart and tend, so both must be set before this call.
    s.initializeLocally();
    EXPECT_EQ(s.direction, c.direction);
    EXPECT_DOUBLE_EQ(s.firstOutputTime(), c.firstOutput);
}

// A start of 2.0 and an end of 1.0 run backwards, so the first output is at 2.0 - 0.1 = 1.9. Equal
// times also count as backwards: direction -1 and a first output at 0.0 - 0.1 = -0.1.
INSTANTIATE_TEST_SUITE_P(Cases, SystemSolverDirection,
                         testing::Values(DirectionCase{0.0, 1.0, 0.1, 1.0, 0.1},
                                         DirectionCase{2.0, 1.0, 0.1, -1.0, 1.9},
                                         DirectionCase{0.0, 0.0, 0.1, -1.0, -0.1}));

// Before the system's initialisation the parts have no mass matrices and the model no
// constraints: the initial conditions would have been solved for a model without joints, then
// crashed on a null mass matrix.
TEST(SystemSolver, InitialConditionsBeforeTheSystemIsInitialisedAreRefused) {
    Model model;
    model.addFixedPart();
    model.addPart(2.0, {1.0, 2.0, 3.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 1.0});
    try {
        model.solver->runAllIC();
        // FAIL returns from the test, so the prepared run below is reached only after the expected
        // exception.
        FAIL() << "solved";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "SystemSolver::runAllIC needs the system initialised (System::initializeAll).");
    }
    // The same driver then runs normally, which shows that the refusal leaves it usable.
    model.prepare();
    capturedLines([&] { EXPECT_NO_THROW(model.solver->runAllIC()); });
}

TEST(SystemSolver, ALimitPerStepOfZeroLimitsNothing) {
    System system;
    auto& s = *system.systemSolver;
    // A per-step setting left at zero is reported as the largest double, so comparing a step with
    // it never restricts the step.
    EXPECT_EQ(s.translationLimit(), std::numeric_limits<double>::max());
    EXPECT_EQ(s.rotationLimit(), std::numeric_limits<double>::max());
    s.translationLimitPerStep = 0.5;
    s.rotationLimitPerStep = 0.25;
    // Read through the system this time: it reports the limits set on its driver.
    EXPECT_EQ(system.translationLimit(), 0.5);
    EXPECT_EQ(system.rotationLimit(), 0.25);
}

// A part fixed twice holds six redundant fixing constraints: the assembly meets a singular matrix,
// finds them, reports and removes them, and assembles again from where the parts were.
TEST(SystemSolver, RedundantConstraintsAreRemovedAndReported) {
    Model model;
    auto part = model.addFixedPart({1.0, 2.0, 3.0});
    part->asFixed();
    model.prepare();
    // Two sets of six fixing constraints and the part's own Euler parameter constraint: 2 * 6 + 1
    // = 13.
    EXPECT_EQ(model.system->allConstraints()->size(), 13u);
    auto lines = capturedLines([&] { model.solver->runAllIC(); });
    EXPECT_EQ(countOf(lines, "Qor: Checking for redundant constraints."), 1u);
    // One pass stops at the singular matrix and one follows the removal. Only the assembly is
    // repeated; the velocity and acceleration solves run once.
    EXPECT_EQ(countOf(lines, "Qor: Assembling system. "), 2u);
    EXPECT_EQ(countOf(lines, "Qor: Solving for velocity initial conditions."), 1u);
    EXPECT_EQ(countOf(lines, "Qor: Solving for acceleration initial conditions."), 1u);
    // One of each pair stays; the removed ones stay removed after the run.
    EXPECT_EQ(model.system->allConstraints()->size(), 7u);
    EXPECT_NEAR(part->qX()->at(0), 1.0, 1e-12);
    EXPECT_NEAR(part->qX()->at(2), 3.0, 1e-12);
    // The report of the six follows the search and precedes the second pass.
    auto heading = std::find(lines.begin(), lines.end(),
                             "Qor: Part " + part->getName() + " has the following constraint(s) removed: ");
    // The heading must not be the first line captured, as the search is announced before it.
    ASSERT_LT(std::distance(heading, lines.end()), static_cast<long>(lines.size()));
    // The checks below read up to heading + 7, so eight lines must remain from the heading on. A
    // heading that was not found has distance 0 and stops the test here.
    ASSERT_GE(std::distance(heading, lines.end()), 8);
    for (int k = 1; k <= 6; k++) {
        EXPECT_TRUE(startsWith(*(heading + k), "Qor:     ")) << *(heading + k);
    }
    EXPECT_EQ(*(heading + 7), "Qor: Assembling system. ");
}

// A fixed part and a free one, ready for a drag step. The order in the constructor matters:
// preparation and runPreDrag happen with the free part at the origin, and only then is it moved to
// (2.0, 0.5, 0), so each test begins with a displacement the driver has not yet solved for.
struct DragModel : Model {
    std::shared_ptr<Part> part;
    std::shared_ptr<std::vector<std::shared_ptr<Part>>> dragged;
    DragModel() {
        addFixedPart();
        part = addPart(1.0, {1.0, 1.0, 1.0}, {0.0, 0.0, 0.0}, {0, 0, 0, 1});
        prepare();
        capturedLines([&] { solver->runPreDrag(); });
        dragged = std::make_shared<std::vector<std::shared_ptr<Part>>>(1, part);
        // The host moves the dragged part.
        part->setqX(col({2.0, 0.5, 0.0}));
    }
};

TEST(Drag, DraggedPartsAreWeightedMost) {
    DragModel model;
    capturedLines([&] { model.solver->runPosICDrag(model.dragged); });
    // icTypeSolver still holds the solver of the last run, so its weights can be read afterwards.
    // The cast gives null if another kind of solver ran.
    auto nr = std::dynamic_pointer_cast<PosICDragNewtonRaphson>(model.solver->icTypeSolver);
    ASSERT_TRUE(nr);
    const auto& w = *nr->coordinateWeights;
    for (size_t i = 0; i < w.size(); i++) {
        // Only the three rows from iqX on are dragged positions. The part's Euler parameters and
        // the fixed part's coordinates keep the ordinary weight.
        bool draggedPosition = i >= model.part->iqX() && i < model.part->iqX() + 3;
        EXPECT_EQ(w[i], draggedPosition ? 1.0e6 : 1000.0) << "row " << i;
    }
    EXPECT_NEAR(model.part->qX()->at(0), 2.0, 1e-12);
}

TEST(Drag, WithEveryLimitSatisfiedNothingMoreIsSolved) {
    DragModel model;
    // The part stands at x = 2.0, within the limit of 3.0.
    auto limit = CoordinateLimit::on(model.part, 0, "=<", 3.0);
    model.system->addLimit(limit);
    auto lines = capturedLines([&] { model.solver->runDragStep(model.dragged); });
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(countOf(lines, "Qor: Assembling system with limits. "), 1u);
    // Being the last line, this shows that no solve was reported after the limits were checked.
    EXPECT_EQ(lines.back(), "Qor: No limits reached. ");
    EXPECT_EQ(limit->activations, 0);
    EXPECT_NEAR(model.part->qX()->at(0), 2.0, 1e-12);
}

TEST(Drag, AViolatedLimitIsHeldAndReleasedAfterwards) {
    DragModel model;
    // At (2.0, 0.5, 0) the y limit of 3.0 holds and the x limit of 1.0 is exceeded.
    auto kept = CoordinateLimit::on(model.part, 1, "=<", 3.0);
    auto violated = CoordinateLimit::on(model.part, 0, "=<", 1.0);
    // The satisfied limit is added first, so finding the violated one at the front later proves
    // that the driver reordered the list.
    model.system->addLimit(kept);
    model.system->addLimit(violated);
    capturedLines([&] { model.solver->runDragStep(model.dragged); });
    // Holding the limit brings x back from 2.0 to exactly its bound, while y stays where it was
    // dragged.
    EXPECT_NEAR(model.part->qX()->at(0), 1.0, 1e-9);
    EXPECT_NEAR(model.part->qX()->at(1), 0.5, 1e-9);
    // The violated limit was tried first and alone.
    EXPECT_EQ(violated->activations, 1);
    EXPECT_EQ(kept->activations, 0);
    EXPECT_EQ(model.system->limits->front(), std::static_pointer_cast<LimitIJ>(violated));
    EXPECT_FALSE(violated->active);
    EXPECT_FALSE(kept->active);
}

TEST(Drag, LimitsThatNoSingleSolveSatisfiesAreAnErrorAndLeftInactive) {
    DragModel model;
    // The two limits exclude each other: holding x at 1.0 breaks x => 1.5, and holding it at 1.5
    // breaks x =< 1.0.
    auto below = CoordinateLimit::on(model.part, 0, "=<", 1.0);
    auto above = CoordinateLimit::on(model.part, 0, "=>", 1.5);
    model.system->addLimit(below);
    model.system->addLimit(above);
    capturedLines([&] {
        EXPECT_THROW_MESSAGE(model.solver->runDragStep(model.dragged), SimulationStoppingError,
                             "Limits cannot be satisfiled.");
    });
    EXPECT_FALSE(below->active);
    EXPECT_FALSE(above->active);
}

TEST(Drag, LimitsAreReleasedWhenALimitSolveFails) {
    DragModel model;
    auto limit = CoordinateLimit::on(model.part, 0, "=<", 1.0);
    model.system->addLimit(limit);
    // With no iterations allowed the position solve cannot converge, so it fails while the limit
    // is held.
    model.solver->iterMaxPosKine = 0;
    capturedLines([&] { EXPECT_THROW(model.solver->runPosICDragLimit(), SimulationStoppingError); });
    // One activation shows that the limit was in force when the solve threw; the inactive state
    // after it shows that the release also happens on the exception path.
    EXPECT_EQ(limit->activations, 1);
    EXPECT_FALSE(limit->active);
}

} // namespace
} // namespace Qor::test
