// Kinematic and quasi-kinematic runs: time nodes, output times, step-size bounds and their reports.

#include <gtest/gtest.h>

#include <cmath>

#include "solvers/BasicIntegrator.h"
#include "solvers/DifferenceOperator.h"
#include "solvers/Integrator.h"
#include "solvers/SolverTestSupport.h"

namespace Qor::test {
namespace {

// Records the system time at every solved node.
class NodeRecorder : public ForceTorqueItem {
public:
    void postDynStep() override { nodes.push_back(root()->qorTimeValue()); }
    void postDyn() override { postDynCalls++; }
    std::vector<double> nodes;
    int postDynCalls = 0;
};

// Reports a discontinuity at tjump: the step that passes it is pulled back there.
class Jump : public ForceTorqueItem {
public:
    explicit Jump(double t) : tjump(t) {}
    double checkForDynDiscontinuityBetweenand(double tprev, double tnew) override {
        return (tprev < tjump && tjump < tnew) ? tjump : tnew;
    }
    void discontinuityAtaddTypeTo(double, DiscontinuityTypes) override { reported++; }
    double tjump;
    int reported = 0;
};

struct RunModel : Model {
    std::shared_ptr<NodeRecorder> recorder = std::make_shared<NodeRecorder>();
    explicit RunModel(bool kinematic = true) {
        addFixedPart({1.0, 0.0, 0.0});
        if (!kinematic) {
            addPart(1.0, {1.0, 1.0, 1.0}, {0.0, 1.0, 0.0}, {0, 0, 0, 1});
            addGravity({0.0, 0.0, -9.81});
        }
        system->addForceTorque(recorder);
    }
    void settings(double tstart, double tend, double hout) {
        solver->tstart = tstart;
        solver->tend = tend;
        solver->hout = hout;
    }
    std::vector<std::string> run() {
        prepare();
        return capturedLines([&] {
            solver->runAllIC();
            solver->runBasicKinematic();
        });
    }
    // The run's lines into lines; the message of the SimulationStoppingError that stopped it, or
    // empty.
    std::string runToStop(std::vector<std::string>& lines) {
        prepare();
        std::string message;
        lines = capturedLines([&] {
            solver->runAllIC();
            try {
                solver->runBasicKinematic();
            } catch (const SimulationStoppingError& e) {
                message = e.what();
            }
        });
        return message;
    }
    std::shared_ptr<BasicQuasiIntegrator> core() {
        return std::dynamic_pointer_cast<QuasiIntegrator>(solver->integrator)->integrator;
    }
};

struct OutputCase {
    const char* name;
    double tstart, tend, hout;
    size_t outputs;
    double lastNode;
};

class KinematicRun : public testing::TestWithParam<OutputCase> {};

// The output times are running sums tout += direction·hout; the run ends at the first node past
// tend + 0.1·hout, which is solved but not reported.
TEST_P(KinematicRun, StepsLandOnTheOutputTimes) {
    const auto& c = GetParam();
    RunModel model;
    model.settings(c.tstart, c.tend, c.hout);
    auto lines = model.run();
    const auto& out = model.solver->outputTimes;
    ASSERT_EQ(out.size(), c.outputs);
    double direction = c.tend > c.tstart ? 1.0 : -1.0;
    double tout = c.tstart + direction * c.hout;
    for (size_t k = 0; k < out.size(); k++) {
        EXPECT_NEAR(out[k], tout, 1e-12) << "output " << k;
        tout += direction * c.hout;
    }
    const auto& nodes = model.recorder->nodes;
    if (c.outputs > 0) {
        ASSERT_EQ(nodes.size(), c.outputs + 1);
        EXPECT_NEAR(nodes.back(), c.lastNode, 1e-12);
    } else {
        EXPECT_TRUE(nodes.empty());
    }
    EXPECT_EQ(countOf(lines, "Qor: Starting kinematic analysis."), 1u);
    // The run is closed even when no step was taken.
    EXPECT_EQ(model.recorder->postDynCalls, 1);
    EXPECT_EQ(countOf(lines, "Qor: Solving for kinematic position."), nodes.size());
    EXPECT_EQ(countOf(lines, "Qor: Solving for kinematic velocity."), nodes.size());
    EXPECT_EQ(countOf(lines, "Qor: Solving for kinematic acceleration."), nodes.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, KinematicRun,
                         testing::Values(OutputCase{"Forward", 0.0, 1.0, 0.1, 10, 1.1},
                                         OutputCase{"Backward", 1.0, 0.0, 0.1, 10, -0.1},
                                         OutputCase{"ThroughZero", -1.0, 1.0, 0.5, 4, 1.5},
                                         OutputCase{"FirstOutputBeyondEnd", 0.0, 0.05, 0.1, 0, 0.0},
                                         OutputCase{"OutputStepAtResolution", 0.0, 1.0, 8.881784197001252e-16,
                                                    0, 0.0}),
                         [](const testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

TEST(KinematicRun, NoTimeRunWhenStartEqualsEnd) {
    RunModel model;
    model.settings(0.0, 0.0, 0.1);
    auto lines = model.run();
    EXPECT_FALSE(model.solver->integrator);
    EXPECT_EQ(countOf(lines, "Qor: Starting kinematic analysis."), 0u);
    EXPECT_EQ(countOf(lines, "Qor: Solving for acceleration initial conditions."), 1u);
}

TEST(KinematicRun, TheMaximumStepSizeClampsAndSaysSo) {
    RunModel model;
    model.settings(0.0, 0.1, 0.1);
    model.solver->hmax = 0.04;
    auto lines = model.run();
    const auto& nodes = model.recorder->nodes;
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_NEAR(nodes[0], 0.04, 1e-15);
    EXPECT_NEAR(nodes[1], 0.08, 1e-15);
    EXPECT_NEAR(nodes[2], 0.10, 1e-15);
    EXPECT_NEAR(nodes[3], 0.14, 1e-15);
    EXPECT_EQ(countOf(lines, "Zuv: Step size is at user specified maximum."), 3u);
    ASSERT_EQ(model.solver->outputTimes.size(), 1u);
}

TEST(KinematicRun, TheOrderFollowsTheHistoryUpToItsLimit) {
    RunModel model;
    model.settings(0.0, 1.0, 0.1);
    model.solver->orderMax = 5;
    model.run();
    auto core = model.core();
    EXPECT_EQ(core->istep, 11u);
    EXPECT_EQ(core->order, 5u);
    EXPECT_EQ(core->tpast->size(), 6u);
    EXPECT_NEAR(core->tprevious(), 1.0, 1e-12);
}

// The core hands its past times to the backward-difference operator: at the last node
// (t = 1.1, past nodes 1.0, 0.9, 0.8, order 2) the derivative of t² from those samples is 2t.
TEST(KinematicRun, TheDifferenceOperatorSharesTheCoresTimeNodes) {
    RunModel model;
    model.settings(0.0, 1.0, 0.1);
    model.solver->orderMax = 2;
    model.run();
    auto core = model.core();
    auto op = core->opBDF;
    EXPECT_EQ(op->timeNodes, core->tpast);
    EXPECT_EQ(op->order, 2u);
    EXPECT_NEAR(op->time, 1.1, 1e-12);
    auto f = [](double t) { return col({t * t}); };
    auto pasts = std::make_shared<std::vector<std::shared_ptr<FullColumn<double>>>>();
    for (double tk : *core->tpast) {
        pasts->push_back(f(tk));
    }
    auto d = op->derivativepresentpast(1, f(op->time), pasts);
    EXPECT_NEAR(d->at(0), 2.0 * op->time, 1e-9);
}

TEST(KinematicRun, AnOrderLimitOfZeroStillGivesTheOperatorOnePastNode) {
    RunModel model;
    model.settings(0.0, 0.3, 0.1);
    model.run();
    auto core = model.core();
    EXPECT_EQ(core->orderMax, 1u);
    EXPECT_EQ(core->order, 1u);
    EXPECT_EQ(core->tpast->size(), 2u);
}

TEST(KinematicRun, AStepBelowTheMinimumStopsTheRun) {
    RunModel model;
    model.settings(0.0, 1.0, 0.1);
    model.system->addForceTorque(std::make_shared<StepProposer>(1e-12));
    std::vector<std::string> lines;
    model.prepare();
    lines = capturedLines([&] {
        model.solver->runAllIC();
        EXPECT_THROW_MESSAGE(model.solver->runBasicKinematic(), SimulationStoppingError,
                             "stepSize < stepSizeMin");
    });
    std::vector<std::string> expected{
        "Zuv: Step size 1e-12 < 1e-09 user specified minimum.",
        "Qor: Step size is prevented from going below the user specified minimum.",
        "Qor: Check to see if the system is in a locked position.",
        "Qor: Check to see if a curve-curve is about to have multiple contact points.",
        "Qor: If they are not, lower the permitted minimum step size.",
        ""};
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()), expected);
}

// With no minimum, a step of 0 would repeat the same node forever.
TEST(KinematicRun, AStepThatDoesNotAdvanceTimeIsRefused) {
    RunModel model;
    model.settings(0.0, 1.0, 0.1);
    model.solver->hmin = 0.0;
    model.system->addForceTorque(std::make_shared<StepProposer>(0.0));
    model.prepare();
    capturedLines([&] {
        model.solver->runAllIC();
        EXPECT_THROW_MESSAGE(model.solver->runBasicKinematic(), SimulationStoppingError,
                             "stepSize < stepSizeMin");
    });
}

TEST(QuasiKinematicRun, ASystemThatIsNotPurelyKinematicSwitches) {
    RunModel model(false);
    model.settings(0.0, 0.2, 0.1);
    auto lines = model.run();
    auto notKinematic = std::find(lines.begin(), lines.end(), "Qor: SYSTEM IS NOT PURE KINEMATIC.");
    ASSERT_NE(notKinematic, lines.end());
    ASSERT_NE(notKinematic + 1, lines.end());
    EXPECT_EQ(*(notKinematic + 1), "Qor: Starting quasi kinematic analysis.");
    EXPECT_EQ(*(notKinematic + 2), "Qor: Solving for quasi kinematic position.");
    EXPECT_EQ(countOf(lines, "Qor: Solving for quasi kinematic acceleration."), 3u);
    ASSERT_EQ(model.solver->outputTimes.size(), 2u);
    EXPECT_NEAR(model.solver->outputTimes[1], 0.2, 1e-12);
    // Each node is solved afresh: the free part falls with g and stays where it was put.
    auto part = model.system->parts->at(1);
    EXPECT_NEAR(part->qXddot()->at(2), -9.81, 1e-10);
    EXPECT_NEAR(part->qX()->at(1), 1.0, 1e-10);
}

// The quasi-kinematic run solves the system at the discontinuity, makes it the new start time and
// then stops: restarting from a discontinuity is not provided.
TEST(QuasiKinematicRun, ADiscontinuityIsSolvedAtItsTimeAndEndsTheRun) {
    RunModel model(false);
    model.settings(0.0, 1.0, 0.1);
    auto jump = std::make_shared<Jump>(0.25);
    model.system->addForceTorque(jump);
    model.prepare();
    capturedLines([&] {
        model.solver->runAllIC();
        EXPECT_THROW_MESSAGE(model.solver->runQuasiKinematic(), SimulationStoppingError,
                             "To be implemented.");
    });
    EXPECT_EQ(jump->reported, 1);
    EXPECT_EQ(model.solver->startTime(), 0.25);
    EXPECT_NEAR(model.solver->firstOutputTime(), 0.3, 1e-12);
    ASSERT_EQ(model.solver->tstartPasts->size(), 1u);
    EXPECT_EQ(model.solver->tstartPasts->front(), 0.0);
    EXPECT_EQ(model.system->qorTimeValue(), 0.25);
    ASSERT_EQ(model.solver->outputTimes.size(), 2u);
}

TEST(KinematicRun, AnEmptySystemRunsThrough) {
    Model model;
    model.solver->tend = 0.3;
    model.prepare();
    capturedLines([&] {
        model.solver->runAllIC();
        model.solver->runBasicKinematic();
    });
    EXPECT_EQ(model.solver->outputTimes.size(), 3u);
}

// Refuses, with a step below any minimum, every step that starts at or after tFrom.
class RefuseFrom : public ForceTorqueItem {
public:
    explicit RefuseFrom(double t) : tFrom(t) {}
    double suggestSmallerOrAcceptDynStepSize(double hnew) override {
        return root()->qorTimeValue() >= tFrom - 1e-12 ? 1e-12 : hnew;
    }
    double tFrom;
};

struct EndCase {
    const char* name;
    double refuseFrom;
    // Empty: the run is complete.
    const char* stop;
    size_t outputs;
};

class EndOfRun : public testing::TestWithParam<EndCase> {};

// The node past tend + 0.1·hout is solved only to end the run; when it fails, every output has
// been reported and the run is complete: the failure's own lines, then one line that the step was
// not solved. A failure on the way to tend stops the run.
TEST_P(EndOfRun, AFailurePastTheLastOutputCompletesTheRun) {
    const auto& c = GetParam();
    RunModel model;
    model.settings(0.0, 0.3, 0.1);
    model.system->addForceTorque(std::make_shared<RefuseFrom>(c.refuseFrom));
    std::vector<std::string> lines;
    std::string message = model.runToStop(lines);
    EXPECT_EQ(message, c.stop);
    EXPECT_EQ(model.solver->outputTimes.size(), c.outputs);
    const std::string notSolved =
        "Qor: The step past the end time, to time 0.3, was not solved; every output is reported and the run "
        "is complete.";
    // The handler's text ends with a line end.
    std::vector<std::string> expectedEnd{"Qor: If they are not, lower the permitted minimum step size.", ""};
    if (message.empty()) {
        expectedEnd.push_back(notSolved);
    }
    ASSERT_GE(lines.size(), expectedEnd.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(expectedEnd.size()), lines.end()),
              expectedEnd);
    EXPECT_EQ(countOf(lines, notSolved), message.empty() ? 1u : 0u);
    // A complete run is closed as any other.
    EXPECT_EQ(model.recorder->postDynCalls, message.empty() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndOfRun,
                         testing::Values(EndCase{"PastTheEnd", 0.3, "", 3},
                                         EndCase{"BeforeTheEnd", 0.2, "stepSize < stepSizeMin", 2}),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// The bound counts every step. Reached with an output still to report, it stops the run; reached
// when only the closing node past the end is left, the run is complete.
TEST(KinematicRun, TheStepBoundStopsARunOnlyBeforeItsLastOutput) {
    struct {
        size_t maxSteps;
        const char* stop;
        size_t outputs;
    } cases[] = {
        {2,
         "A run takes at most 2 time steps, reached at time 0.2 with an output still to come: the last step, of "
         "0.1, was aimed at the next output time.",
         2},
        {3, "", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxSteps);
        RunModel model;
        model.settings(0.0, 0.3, 0.1);
        model.solver->maxSteps = c.maxSteps;
        std::vector<std::string> lines;
        std::string message = model.runToStop(lines);
        EXPECT_EQ(message, c.stop);
        EXPECT_EQ(model.solver->outputTimes.size(), c.outputs);
        EXPECT_EQ(model.recorder->nodes.size(), c.maxSteps);
        EXPECT_EQ(countOf(lines,
                          "Qor: The step past the end time was not taken: the run has taken its 3 steps; "
                          "every output is reported and the run is complete."),
                  message.empty() ? 1u : 0u);
    }
}

// A free part spinning at 5e17 rad/s with a rotation limit of 1e9 rad per step is held to steps
// of 2e-9 after the first: the run stops after its step bound (lowered here to 40) with one
// message naming the part and its limit, and the limit's line is logged once, not once a step.
TEST(QuasiKinematicRun, TheStepCountIsBoundedAndSoIsTheLog) {
    Model model;
    model.addFixedPart();
    auto spinner = model.addPart(1.0, {1.0, 1.0, 1.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 1.0});
    spinner->name = "Spinner";
    spinner->omeOpO(col({0.0, 0.0, 5.0e17}));
    model.solver->tend = 1.0;
    model.solver->rotationLimitPerStep = 1.0e9;
    model.solver->maxSteps = 40;
    model.prepare();
    std::vector<std::string> lines;
    lines = capturedLines([&] {
        model.solver->runAllIC();
        EXPECT_THROW_MESSAGE(
            model.solver->runBasicKinematic(), SimulationStoppingError,
            "A run takes at most 40 time steps, reached at time 0.100000078 with an output still to come: the last "
            "step, of 2e-09, was "
            "shortened by the rotation limit per step of Part Spinner.");
    });
    EXPECT_EQ(countOf(lines, "Qor: Time step limited by rotation limit per step."), 1u);
    EXPECT_EQ(countOf(lines, "Qor: Solving for quasi kinematic position."), 40u);
    // A step logs a fixed number of lines: its solves and their step norms.
    EXPECT_LT(lines.size(), 10u * 40u);
    // The first step is not limited (the parts limit the later ones): the output at 0.1 is reported.
    EXPECT_EQ(model.solver->outputTimes.size(), 1u);
}

} // namespace
} // namespace Qor::test
