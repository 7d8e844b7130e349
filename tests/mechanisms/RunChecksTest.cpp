// What a kinematic run refuses or reports instead of presenting a wrong mechanism as solved.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "joints/AtPointJoint.h"
#include "joints/CompoundJoint.h"
#include "mechanisms/CaptureLog.h"
#include "mechanisms/MechanismFixture.h"
#include "numerics/EulerParameters.h"
#include "numerics/EulerParametersDot.h"
#include "numerics/Exceptions.h"

namespace Qor::testing {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A link of length 1 on a revolute joint at the origin, driven to the angle th0 + w·t.
struct Pendulum {
    Pendulum(double th0, double w, double startAngle) {
        link = mech.addPart("Link", col3(std::cos(startAngle), std::sin(startAngle), 0),
                            FullMatrix<double>::rotatez(startAngle));
        pivot = mech.addMarker(mech.ground, "Pivot", col3(0, 0, 0));
        end = mech.addMarker(link, "End", col3(-1, 0, 0));
        mech.addJoint<RevoluteJoint>("Hinge", end, pivot);
        // The drive turns frame I (on the link) against the ground: the link turns by -phi.
        drive = mech.addJoint<ZRotation>("Drive", end, pivot);
        drive->phiBlk = mech.linearInTime(-th0, -w);
        mech.addProbe([this] { samples.push_back({mech.system->qorTimeValue(), angleAboutZ(link)}); });
    }
    void run() { mech.system->runKINEMATIC(mech.system); }

    struct Sample {
        double t, angle;
    };
    Mechanism mech;
    std::shared_ptr<Part> link;
    EndFramePtr pivot, end;
    std::shared_ptr<ZRotation> drive;
    std::vector<Sample> samples;
};

struct SettingCase {
    const char* name;
    std::function<void(SystemSolver&)> set;
    const char* message;
};

class RunSettings : public ::testing::TestWithParam<SettingCase> {};

// A setting that no time run can follow is refused before anything is solved.
TEST_P(RunSettings, AreRefusedBeforeTheRun) {
    const auto& c = GetParam();
    Pendulum p(0.3, 1.0, 0.3);
    setRun(p.mech.solver(), 1.0, 0.1);
    c.set(p.mech.solver());
    std::string log = capturedLog([&] {
        try {
            p.run();
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    });
    EXPECT_TRUE(p.samples.empty());
    EXPECT_EQ(log, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunSettings,
    ::testing::Values(
        SettingCase{"NaNStart", [](SystemSolver& s) { s.tstart = nan; },
                    "Run setting tstart (start time) = nan: it must be a finite number."},
        SettingCase{"InfiniteEnd", [](SystemSolver& s) { s.tend = inf; },
                    "Run setting tend (end time) = inf: it must be a finite number."},
        SettingCase{"InfiniteMaximumStep", [](SystemSolver& s) { s.hmax = inf; },
                    "Run setting hmax (maximum step size) = inf: it must be a finite number."},
        SettingCase{"NaNOutputStep", [](SystemSolver& s) { s.hout = nan; },
                    "Run setting hout (output step size) = nan: it must be a finite number."},
        SettingCase{"ZeroMinimumStep", [](SystemSolver& s) { s.hmin = 0.0; },
                    "Run setting hmin (minimum step size) = 0: it must be above 0."},
        SettingCase{"NegativeMaximumStep", [](SystemSolver& s) { s.hmax = -0.1; },
                    "Run setting hmax (maximum step size) = -0.10000000000000001: it must be above 0."},
        SettingCase{
            "MinimumAboveMaximum", [](SystemSolver& s) { s.hmin = 0.5; },
            "Run setting hmin (minimum step size) = 0.5: it must not exceed hmax (maximum step size)."},
        SettingCase{"ZeroOutputStep", [](SystemSolver& s) { s.hout = 0.0; },
                    "Run setting hout (output step size) = 0: it must be above 0 when the end time differs "
                    "from the start time."},
        SettingCase{"NegativeOutputStepBackwards",
                    [](SystemSolver& s) {
                        s.tstart = 1.0;
                        s.tend = 0.0;
                        s.hout = -0.1;
                    },
                    "Run setting hout (output step size) = -0.10000000000000001: it must be above 0 when the "
                    "end time differs from the start time."}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return info.param.name; });

// A backward run, and a run whose end is its start (the initial conditions alone, for which the
// output step does not matter), go on as they always have.
TEST(RunSettings, BackwardRunsAndRunsWithoutTimeStillRun) {
    Pendulum back(0.3, 1.0, 0.3);
    setRun(back.mech.solver(), 0.0, 0.25);
    back.mech.solver().tstart = 1.0;
    capturedLog([&] { back.run(); });
    ASSERT_EQ(back.samples.size(), 6u);
    EXPECT_NEAR(back.samples.back().t, -0.25, 1e-12);
    EXPECT_NEAR(back.samples.back().angle, 0.3 - 0.25, 1e-10);

    Pendulum still(0.3, 1.0, 0.3);
    setRun(still.mech.solver(), 0.0, 0.0);
    still.mech.solver().hmax = 1.0;
    capturedLog([&] { still.run(); });
    ASSERT_EQ(still.samples.size(), 1u);
    EXPECT_NEAR(still.samples[0].angle, 0.3, 1e-10);
}

struct RemovalCase {
    const char* name;
    // Adds the joint under test to the pendulum.
    std::function<void(Pendulum&)> add;
    // Empty: the run succeeds. Otherwise the start of the stopping message.
    const char* conflict;
    // Accelerated nodes before the stop (the initial conditions count as one).
    size_t samples;
};

class RemovedConstraints : public ::testing::TestWithParam<RemovalCase> {};

// A constraint removed as redundant must hold at the assembly and at every output; where it does
// not, the joints conflict and the run stops, naming them, instead of reporting a mechanism that
// does not obey its joints.
TEST_P(RemovedConstraints, MustHoldOrTheRunStops) {
    const auto& c = GetParam();
    Pendulum p(0.0, 1.0, 0.0);
    c.add(p);
    setRun(p.mech.solver(), 0.3, 0.1);
    std::vector<std::string> lines;
    ::testing::internal::CaptureStdout();
    std::string message;
    try {
        p.run();
    } catch (const SimulationStoppingError& e) {
        message = e.what();
    }
    lines = linesOf(::testing::internal::GetCapturedStdout());
    // Each case has the equations of its added joint removed at the assembly, and says so.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                               return line.find(" has the following constraint(s) removed: ") !=
                                      std::string::npos;
                           }),
              lines.end());
    if (std::string(c.conflict).empty()) {
        EXPECT_EQ(message, "");
        ASSERT_EQ(p.samples.size(), 5u);
        EXPECT_NEAR(p.samples.back().angle, 0.4, 1e-10);
    } else {
        EXPECT_EQ(message.rfind(c.conflict, 0), 0u) << message;
        EXPECT_NE(std::find(lines.begin(), lines.end(), message), lines.end());
        EXPECT_EQ(p.samples.size(), c.samples);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemovedConstraints,
    ::testing::Values(
        // The link's tip, 2 from the pivot, cannot reach a ground point 10 away.
        RemovalCase{"SphericalOutOfReach",
                    [](Pendulum& p) {
                        p.mech.addJoint<SphericalJoint>(
                            "Reach", p.mech.addMarker(p.link, "Tip", col3(1, 0, 0)),
                            p.mech.addMarker(p.mech.ground, "Far", col3(10, 0, 0)));
                    },
                    "Qor: The constraints cannot all be met: SphericalJoint Reach had AtPoint", 0},
        // A rod of length 1 from the pivot's end cannot reach a point 7 away.
        RemovalCase{"DistanceOutOfReach",
                    [](Pendulum& p) {
                        auto rod = p.mech.addJoint<SphSphJoint>(
                            "Rod", p.end, p.mech.addMarker(p.mech.ground, "Far", col3(7, 0, 0)));
                        rod->distanceIJ = 1.0;
                    },
                    "Qor: The constraints cannot all be met: SphSphJoint Rod had ", 0},
        // Welded to the ground and driven: it holds at the assembly and fails at the first output.
        RemovalCase{"FixedAndDriven",
                    [](Pendulum& p) { p.mech.addJoint<FixedJoint>("Weld", p.pivot, p.end); },
                    "Qor: The constraints cannot all be met: FixedJoint Weld had ", 2},
        // Truly redundant: a second hinge on the same axis, a ball joint at the pivot.
        RemovalCase{"DoubleRevolute",
                    [](Pendulum& p) { p.mech.addJoint<RevoluteJoint>("Hinge2", p.end, p.pivot); }, "", 0},
        RemovalCase{"SphericalOnTheRevolute",
                    [](Pendulum& p) { p.mech.addJoint<SphericalJoint>("Ball", p.end, p.pivot); }, "", 0}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return info.param.name; });

// A pendulum whose link starts 2.2 rad from where its drive wants it: the drive's one direction
// cosine also vanishes at the drive angle + π, where the assembly lands from there. The link is
// turned onto the drive's angle and follows it, in this run and in a second run from its end.
TEST(PrescribedBranch, AZRotationAssembledFarFromItsAngleFollowsTheDrive) {
    Pendulum p(0.0, 1.0, 2.2);
    setRun(p.mech.solver(), 0.3, 0.1);
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(::testing::Message() << "run " << run);
        p.samples.clear();
        ASSERT_NO_THROW(capturedLog([&] { p.run(); }));
        ASSERT_EQ(p.samples.size(), 5u);
        for (const auto& s : p.samples) {
            EXPECT_NEAR(s.angle, s.t, 1e-10) << "t = " << s.t;
        }
    }
}

struct OrientationCase {
    const char* name;
    // Adds to the body, free or on a ball joint at the origin, a motion that turns it by t about z.
    std::function<void(Mechanism&, const std::shared_ptr<Part>&, EndFramePtr, EndFramePtr)> drive;
};

class PrescribedRotation : public ::testing::TestWithParam<OrientationCase> {};

// A body that starts turned by 2.8 rad about x from its prescribed rotation: the three direction
// cosines also vanish at a turn by π about x, the root the assembly finds from there. The body is
// turned back and its rotation matrix is rotz(t) at every node.
TEST_P(PrescribedRotation, IsReachedFromATurnNearPi) {
    Mechanism mech;
    auto body = mech.addPart("Body", col3(0, 0, 0), FullMatrix<double>::rotatex(2.8));
    auto origin = mech.addMarker(mech.ground, "Origin", col3(0, 0, 0));
    auto socket = mech.addMarker(body, "Socket", col3(0, 0, 0));
    GetParam().drive(mech, body, origin, socket);
    double worst = 0.0;
    size_t samples = 0;
    mech.addProbe([&] {
        auto expected = FullMatrix<double>::rotatez(mech.system->qorTimeValue());
        auto aA = body->aAOp();
        for (size_t i = 0; i < 3; i++) {
            for (size_t j = 0; j < 3; j++) {
                worst = std::max(worst, std::abs(aA->at(i)->at(j) - expected->at(i)->at(j)));
            }
        }
        samples++;
    });
    setRun(mech.solver(), 0.3, 0.1);
    ASSERT_NO_THROW(capturedLog([&] { mech.system->runKINEMATIC(mech.system); }));
    EXPECT_EQ(samples, 5u);
    EXPECT_LT(worst, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PrescribedRotation,
    ::testing::Values(OrientationCase{"Orientation",
                                      [](Mechanism& mech, const std::shared_ptr<Part>&, EndFramePtr origin,
                                         EndFramePtr socket) {
                                          mech.addJoint<SphericalJoint>("Ball", socket, origin);
                                          auto turn = mech.addJoint<Orientation>("Turn", origin, socket);
                                          turn->phiBlk = mech.linearInTime(0.0, 1.0);
                                      }},
                      OrientationCase{"FullMotion",
                                      [](Mechanism& mech, const std::shared_ptr<Part>&, EndFramePtr origin,
                                         EndFramePtr socket) {
                                          auto turn = CREATE<FullMotion>::With("Turn");
                                          turn->rIJI =
                                              std::make_shared<FullColumn<std::shared_ptr<Symbolic>>>(3);
                                          auto angles =
                                              std::make_shared<EulerAngles<std::shared_ptr<Symbolic>>>();
                                          for (size_t i = 0; i < 3; i++) {
                                              turn->rIJI->at(i) = Symbolic::sptrConstant(0.0);
                                              angles->at(i) = Symbolic::sptrConstant(0.0);
                                          }
                                          angles->at(2) = mech.linearInTime(0.0, 1.0);
                                          angles->setRotOrder(1, 2, 3);
                                          turn->angIJJ = angles;
                                          turn->connectsItoJ(origin, socket);
                                          mech.system->addJoint(turn);
                                      }}),
    [](const ::testing::TestParamInfo<OrientationCase>& info) { return info.param.name; });

// An item that stays off its branch whatever is done: it is turned once, the solve is repeated
// once, and the run stops naming it.
class StuckOffBranch : public Joint {
public:
    StuckOffBranch() : Joint("Stuck") {}
    bool isOnPrescribedBranch() override { return false; }
    void turnToPrescribedBranch() override { turns++; }
    int turns = 0;
};

TEST(PrescribedBranch, AnItemStillOffItsBranchAfterTheTurnStopsTheRun) {
    Pendulum p(0.0, 1.0, 0.0);
    auto stuck = CREATE<StuckOffBranch>::With();
    p.mech.system->addJoint(stuck);
    setRun(p.mech.solver(), 0.3, 0.1);
    std::vector<std::string> lines;
    std::string message;
    ::testing::internal::CaptureStdout();
    try {
        p.run();
    } catch (const SimulationStoppingError& e) {
        message = e.what();
    }
    lines = linesOf(::testing::internal::GetCapturedStdout());
    EXPECT_EQ(stuck->turns, 1);
    EXPECT_NE(
        message.find(
            " Stuck cannot be brought to the prescribed rotation: the position solve ends at a turn by pi "
            "from it."),
        std::string::npos)
        << message;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Qor: Assembling system. "), 2);
    EXPECT_TRUE(p.samples.empty());
}

// The six state columns of a part, in one list: qX, qE, qXdot, qEdot, qXddot, qEddot.
std::vector<double> stateOf(const std::shared_ptr<Part>& part) {
    std::vector<double> state;
    for (const auto& c : {ColPtr(part->qX()), ColPtr(part->qE()), ColPtr(part->qXdot()),
                          ColPtr(part->qEdot()), ColPtr(part->qXddot()), ColPtr(part->qEddot())}) {
        state.insert(state.end(), c->begin(), c->end());
    }
    return state;
}

// A drive -(t + 1e-3·(0.5 - t)^0.5), whose rate is infinite at t = 0.5, makes the solve there
// fail with the velocities of every part, the fixed ground's included, not finite. Each part takes
// back the state of the last node solved (0.4), and a second run on the same System, to 0.4, is
// accepted and runs to its end.
TEST(StoppedRun, LeavesNoPartNotFiniteAndTheSystemReadyForTheNextRun) {
    Pendulum p(0.0, 1.0, 0.0);
    auto time = p.mech.system->time;
    auto c = [](double v) { return Symbolic::sptrConstant(v); };
    auto untilT = Symbolic::raisedTo(Symbolic::sum(c(0.5), Symbolic::times(c(-1.0), time)), c(0.5));
    p.drive->phiBlk = Symbolic::sum(Symbolic::times(c(-1.0), time), Symbolic::times(c(-1.0e-3), untilT));
    std::vector<std::vector<double>> solved;
    p.mech.addProbe([&] { solved.push_back(stateOf(p.link)); });
    setRun(p.mech.solver(), 1.0, 0.1);
    std::string log = capturedLog([&] { EXPECT_THROW(p.run(), SimulationStoppingError); });
    ASSERT_EQ(p.samples.size(), 5u) << log;
    EXPECT_NEAR(p.samples.back().t, 0.4, 1e-12);
    EXPECT_NEAR(p.mech.system->qorTimeValue(), 0.5, 1e-12);
    for (const auto& part : *p.mech.system->parts) {
        for (double v : stateOf(part)) {
            EXPECT_TRUE(std::isfinite(v)) << part->name;
        }
    }
    EXPECT_EQ(stateOf(p.link), solved.back());
    auto ground = stateOf(p.mech.ground);
    for (size_t k = 7; k < ground.size(); k++) {
        EXPECT_EQ(ground[k], 0.0) << k;
    }

    setRun(p.mech.solver(), 0.4, 0.1);
    p.samples.clear();
    capturedLog([&] { p.run(); });
    ASSERT_EQ(p.samples.size(), 5u);
    EXPECT_NEAR(p.samples.back().angle, 0.4 + 1.0e-3 * std::sqrt(0.1), 1e-10);
}

} // namespace
} // namespace Qor::testing
