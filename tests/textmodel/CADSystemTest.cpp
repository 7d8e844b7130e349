// The mechanisms a CAD host builds in code: each run assembles to the pose its geometry implies
// (closed forms of the pendulums and of the slider-crank), the output prints the time and every
// item's state, and the piston's report lists every joint's constraints.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "joints/Joint.h"
#include "mechanisms/CaptureLog.h"
#include "model/ConstantGravity.h"
#include "model/MarkerFrame.h"
#include "model/Part.h"
#include "model/PartFrame.h"
#include "model/System.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "textmodel/CADSystem.h"
#include "textmodel/ExternalSystem.h"

namespace Qor::testing {
namespace {

std::shared_ptr<Part> partNamed(System& system, const std::string& name) {
    for (const auto& part : *system.parts) {
        if (part->getName() == name) {
            return part;
        }
    }
    ADD_FAILURE() << "no part " << name;
    return nullptr;
}

// The global position of a marker: rOmO = qX + A·rpmp.
std::vector<double> markerOrigin(const std::shared_ptr<Part>& part, const std::string& name) {
    std::shared_ptr<MarkerFrame> found;
    part->partFrame->markerFramesDo([&](std::shared_ptr<MarkerFrame> m) {
        if (m->getName() == name) {
            found = m;
        }
    });
    EXPECT_TRUE(found) << "no marker " << name;
    auto aA = part->aAOp();
    std::vector<double> r(3);
    for (size_t i = 0; i < 3; i++) {
        r[i] = part->qX()->at(i);
        for (size_t k = 0; k < 3; k++) {
            r[i] += aA->at(i)->at(k) * found->rpmp->at(k);
        }
    }
    return r;
}

// The part is turned by angle about global z: A = Rz(angle).
void expectTurnedAboutZ(const std::shared_ptr<Part>& part, double angle, double tol) {
    auto aA = part->aAOp();
    double c = std::cos(angle), s = std::sin(angle);
    double expected[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            EXPECT_NEAR(aA->at(i)->at(j), expected[i][j], tol)
                << part->getName() << " A(" << i << "," << j << ")";
        }
    }
}

std::vector<double> valuesOf(const std::shared_ptr<FullColumn<double>>& col) {
    return {col->at(0), col->at(1), col->at(2)};
}

void expectPoint(const std::vector<double>& p, double x, double y, double z, double tol,
                 const std::string& what) {
    EXPECT_NEAR(p[0], x, tol) << what;
    EXPECT_NEAR(p[1], y, tol) << what;
    EXPECT_NEAR(p[2], z, tol) << what;
}

TEST(CADSystemTest, LinksItselfAsTheCadLinkOfItsSystem) {
    CADSystem cad;
    EXPECT_EQ(cad.qorSystem->externalSystem->cadSystem, &cad);
}

// The single pendulum prints its build lines, is held by the motion at π/6 about its pivot, and a
// run never prints item states: with the CAD link set the channel's outputFor does nothing.
TEST(CADSystemTest, SinglePendulumAssemblesAtTheMotionAngleAndOutputPrintsEveryItem) {
    CADSystem cad;
    auto lines = linesOf(capturedLog([&] { cad.runBrisalSinglePendulum(); }));
    std::vector<std::string> heading = {
        "runBrisalSinglePendulum",           "TheSystem->name TheSystem",
        "assembly1->name /Assembly1",        "crankPart1->name /Assembly1/Part1",
        "revJoint1->name /Assembly1/Joint1", "rotMotion1->name /Assembly1/Motion1",
        "rotMotion1->phiBlk 0.523599",
    };
    ASSERT_GE(lines.size(), heading.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + heading.size()), heading);
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("refData = "), std::string::npos) << "a run printed an item state: " << line;
    }

    System& system = *cad.qorSystem;
    // The kinematic run ends on the first step past its end time 0.04.
    EXPECT_GE(system.qorTimeValue(), 0.04 - 1e-12);
    const double phi = std::numbers::pi / 6.0;
    auto bar = partNamed(system, "/Assembly1/Part1");
    expectPoint(valuesOf(bar->qX()), 0.4 * std::cos(phi), 0.4 * std::sin(phi), -0.05, 1e-9, "bar centre");
    expectTurnedAboutZ(bar, phi, 1e-9);
    expectPoint(markerOrigin(bar, "/Assembly1/Part1/Marker1"), 0, 0, 0, 1e-9, "pivot");
    expectPoint(valuesOf(bar->qXdot()), 0, 0, 0, 1e-9, "bar velocity");

    auto out = linesOf(capturedLog([&] { cad.outputFor(AnalysisType::kinematicStep); }));
    char time[32];
    std::snprintf(time, sizeof(time), "%f", system.qorTimeValue());
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], std::string(time));
    // Each item: an empty line, "class name", then its state record (a part's starts with its
    // reference data, a joint's with its force).
    struct Expected {
        std::string header, firstState;
    };
    std::vector<Expected> items = {{"Part /Assembly1", "refData = "},
                                   {"Part /Assembly1/Part1", "refData = "},
                                   {"RevoluteJoint /Assembly1/Joint1", "aFIO = "},
                                   {"ZRotation /Assembly1/Motion1", "aFIO = "}};
    size_t at = 1;
    for (const auto& item : items) {
        while (at < out.size() && out[at] != item.header) {
            at++;
        }
        ASSERT_LT(at + 1, out.size()) << "missing " << item.header;
        EXPECT_EQ(out[at - 1], "") << item.header;
        EXPECT_EQ(out[at + 1].rfind(item.firstState, 0), 0u) << item.header << ": " << out[at + 1];
    }
}

TEST(CADSystemTest, OutputOfAnEmptySystemIsTheTimeLineAlone) {
    CADSystem cad;
    cad.qorSystem->qorTimeValue(1.25);
    EXPECT_EQ(capturedLog([&] { cad.outputFor(AnalysisType::input); }), "1.250000\n");
}

TEST(CADSystemTest, OutputOfAnItemWithoutStateRecordRaises) {
    CADSystem cad;
    cad.qorSystem->addForceTorque(std::make_shared<ConstantGravity>(
        std::make_shared<FullColumn<double>>(std::initializer_list<double>{0.0, -9.81, 0.0})));
    try {
        capturedLog([&] { cad.outputFor(AnalysisType::input); });
        FAIL() << "no error";
    } catch (const SimulationStoppingError& e) {
        EXPECT_STREQ(e.what(), "To be implemented.");
    }
}

// The chain stays where it was placed (nothing drives it and it starts at rest), with each bar's
// ends on its joints: Part1 at -60° from the pivot, Part2 straight down from Part1's far end.
TEST(CADSystemTest, DoublePendulumHoldsItsJointsAtThePlacedPose) {
    CADSystem cad;
    capturedLog([&] { cad.runBrisalDoublePendulum(); });
    System& system = *cad.qorSystem;
    ASSERT_EQ(system.parts->size(), 3u);
    ASSERT_EQ(system.jointsMotions->size(), 2u);
    const double a1 = -std::numbers::pi / 3.0, a2 = -std::numbers::pi / 2.0, l1 = 1.0, l2 = 0.6;
    auto part1 = partNamed(system, "/Assembly1/Part1");
    auto part2 = partNamed(system, "/Assembly1/Part2");
    expectTurnedAboutZ(part1, a1, 1e-9);
    expectTurnedAboutZ(part2, a2, 1e-9);
    expectPoint(markerOrigin(part1, "/Assembly1/Part1/Marker1"), 0, 0, 0, 1e-9, "pivot");
    double ex = l1 * std::cos(a1), ey = l1 * std::sin(a1);
    expectPoint(markerOrigin(part1, "/Assembly1/Part1/Marker2"), ex, ey, 0, 1e-9, "elbow on Part1");
    expectPoint(markerOrigin(part2, "/Assembly1/Part2/Marker1"), ex, ey, 0, 1e-9, "elbow on Part2");
    expectPoint(markerOrigin(part2, "/Assembly1/Part2/Marker2"), ex, ey - l2, 0, 1e-9, "tip");
}

// The slider-crank at the end of its run, time T (the first step past tend): θ = θ0 + 2π f T, the
// piston at
// x = r cos θ + √(l² - r² sin² θ) moving at v = ω dx/dθ, the rod at β = atan2(-r sin θ, x - r cos θ).
struct PistonCase {
    const char* label;
    void (CADSystem::*run)();
    double r, l, theta0, f, tend, hout;
};

// Test names and failure reports show the case by its label.
void PrintTo(const PistonCase& c, std::ostream* os) {
    *os << c.label;
}

class CADSystemPiston : public ::testing::TestWithParam<PistonCase> {};

TEST_P(CADSystemPiston, EndsAtTheClosedFormPose) {
    const PistonCase& pc = GetParam();
    CADSystem cad;
    capturedLog([&] { (cad.*pc.run)(); });
    System& system = *cad.qorSystem;
    const double T = system.qorTimeValue();
    EXPECT_GE(T, pc.tend - 1e-12);
    EXPECT_LE(T, pc.tend + pc.hout + 1e-12);
    const double w = 2.0 * std::numbers::pi * pc.f, th = pc.theta0 + w * T;
    const double s = std::sin(th), c = std::cos(th), D = std::sqrt(pc.l * pc.l - pc.r * pc.r * s * s);
    const double x = pc.r * c + D, v = w * (-pc.r * s - pc.r * pc.r * s * c / D);
    const double beta = std::atan2(-pc.r * s, x - pc.r * c);

    auto crank = partNamed(system, "/Assembly1/Crank");
    auto rod = partNamed(system, "/Assembly1/Rod");
    auto piston = partNamed(system, "/Assembly1/Piston");
    expectTurnedAboutZ(crank, th, 1e-7);
    expectTurnedAboutZ(rod, beta, 1e-7);
    expectTurnedAboutZ(piston, 0.0, 1e-7);
    expectPoint(valuesOf(piston->qX()), x, 0, 0, 1e-7, "piston");
    expectPoint(markerOrigin(crank, "/Assembly1/Crank/CrankPin"), pc.r * c, pc.r * s, 0, 1e-7, "crank pin");
    expectPoint(markerOrigin(rod, "/Assembly1/Rod/BigEnd"), pc.r * c, pc.r * s, 0, 1e-7, "big end");
    EXPECT_NEAR(piston->qXdot()->at(0), v, 1e-5);
    EXPECT_NEAR(crank->omeOpO()->at(2), w, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Runs, CADSystemPiston,
                         ::testing::Values(PistonCase{"BrisalPiston", &CADSystem::runBrisalPiston, 0.1, 0.3,
                                                      std::numbers::pi / 6.0, 1.0, 1.0, 0.04},
                                           PistonCase{"Piston", &CADSystem::runPiston, 0.25, 1.0,
                                                      std::numbers::pi / 3.0, 0.5, 1.5, 0.1}),
                         [](const ::testing::TestParamInfo<PistonCase>& info) {
                             return std::string(info.param.label);
                         });

// The report after the run: per joint its name and " constraints", then its constraints' specs
// indented by four blanks; then the same specs again, as each joint lists them. A revolute joint
// holds five constraints, the cylinder four, the rotation motion one; two of the twenty are
// surplus in the planar loop and stand removed.
TEST(CADSystemTest, BrisalPistonReportsEveryJointsConstraints) {
    CADSystem cad;
    auto lines = linesOf(capturedLog([&] { cad.runBrisalPiston(); }));
    struct Block {
        std::string name;
        size_t count;
    };
    std::vector<Block> blocks = {{"/Assembly1/Joint1", 5},
                                 {"/Assembly1/Joint2", 5},
                                 {"/Assembly1/Joint3", 5},
                                 {"/Assembly1/Joint4", 4},
                                 {"/Assembly1/Motion1", 1}};
    size_t at = 0;
    while (at < lines.size() && lines[at] != blocks[0].name + " constraints") {
        at++;
    }
    ASSERT_LT(at, lines.size()) << "no report";
    std::vector<std::string> specs;
    for (const auto& block : blocks) {
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at], block.name + " constraints");
        at++;
        for (size_t k = 0; k < block.count; k++, at++) {
            ASSERT_LT(at, lines.size());
            ASSERT_EQ(lines[at].rfind("    ", 0), 0u) << block.name << ": " << lines[at];
            specs.push_back(lines[at].substr(4));
        }
    }
    ASSERT_EQ(specs.size(), 20u);
    ASSERT_LE(at + specs.size(), lines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + at, lines.begin() + at + specs.size()), specs);
    size_t removed = 0;
    for (const auto& spec : specs) {
        EXPECT_FALSE(spec.empty());
        removed += spec.rfind("RedundantConstraint", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(removed, 2u);
}

} // namespace
} // namespace Qor::testing
