// A planar ladder of parallelogram loops built of full spatial revolutes, whose redundant
// equations (three per loop) are removed at the assembly, and whose kept equations become
// dependent as the bars turn although the whole set stays well conditioned.
//
// Bars 0 … N of length 1 are pinned to the ground at (i, 0, 0); coupler i joins the tops of bars
// i and i + 1. Each bar's own y axis runs from its pin to its top, so a bar turned by φ about z
// has its centre at (i - ½ sin φ, ½ cos φ, 0) and its top at (i - sin φ, cos φ, 0). Bar 0 is
// driven at φ = t; every loop is a parallelogram (all its sides have length 1), so every bar
// turns by φ and every coupler translates with its centre at (i + ½ - sin φ, cos φ, 0):
//   velocity (-cos φ, -sin φ, 0),  acceleration (sin φ, -cos φ, 0)   (φ' = 1, φ'' = 0);
// a bar's centre moves at half these rates. The loops are singular only at φ = ±π/2.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "joints/AtPointJoint.h"
#include "mechanisms/CaptureLog.h"
#include "mechanisms/MechanismFixture.h"
#include "numerics/Exceptions.h"

namespace Qor::testing {
namespace {

const std::string checkLine = "Qor: Checking for redundant constraints.";

std::string numbered(const char* stem, int i) {
    std::string name(stem);
    name.append(std::to_string(i));
    return name;
}

struct Ladder {
    // Loops of bars with the given length; 1 makes every loop a parallelogram of equal sides.
    explicit Ladder(int loops, double phi0 = 0.0, bool driven = true) {
        double s = std::sin(phi0), c = std::cos(phi0);
        for (int i = 0; i <= loops; i++) {
            auto bar = mech.addPart(numbered("Bar", i), col3(i - 0.5 * s, 0.5 * c, 0),
                                    FullMatrix<double>::rotatez(phi0));
            auto pin = mech.addMarker(bar, "Pin", col3(0, -0.5, 0));
            auto ground = mech.addMarker(mech.ground, numbered("Ground", i).c_str(), col3(i, 0, 0));
            mech.addJoint<RevoluteJoint>(numbered("Pin", i), pin, ground);
            tops.push_back(mech.addMarker(bar, "Top", col3(0, 0.5, 0)));
            bars.push_back(bar);
            if (i == 0 && driven) {
                // The drive turns frame I (on the bar) against the ground: the bar turns by -phi.
                drive = mech.addJoint<ZRotation>("Drive", pin, ground);
                drive->phiBlk = mech.linearInTime(-phi0, -1.0);
            }
        }
        for (int i = 0; i < loops; i++) {
            auto coupler = mech.addPart(numbered("Coupler", i), col3(i + 0.5 - s, c, 0),
                                        FullMatrix<double>::identitysptr(3));
            mech.addJoint<RevoluteJoint>(numbered("Left", i),
                                         mech.addMarker(coupler, "Left", col3(-0.5, 0, 0)), tops[i]);
            mech.addJoint<RevoluteJoint>(numbered("Right", i),
                                         mech.addMarker(coupler, "Right", col3(0.5, 0, 0)), tops[i + 1]);
            couplers.push_back(coupler);
        }
    }

    // The largest distance between a coupler's ends and the tops of its bars.
    double largestGap() const {
        double gap = 0.0;
        for (size_t i = 0; i < couplers.size(); i++) {
            for (int side = 0; side < 2; side++) {
                auto bar = bars[i + side];
                auto top = copyOf(bar->qX())->plusFullColumn(bar->aAOp()->timesFullColumn(col3(0, 0.5, 0)));
                auto end =
                    copyOf(couplers[i]->qX())
                        ->plusFullColumn(couplers[i]->aAOp()->timesFullColumn(col3(side ? 0.5 : -0.5, 0, 0)));
                for (size_t k = 0; k < 3; k++) {
                    gap = std::max(gap, std::abs(top->at(k) - end->at(k)));
                }
            }
        }
        return gap;
    }

    Mechanism mech;
    std::vector<std::shared_ptr<Part>> bars, couplers;
    std::vector<EndFramePtr> tops;
    std::shared_ptr<ZRotation> drive;
};

size_t countFrom(const std::vector<std::string>& lines, const std::string& start, const std::string& line) {
    auto from = start.empty() ? lines.begin() : std::find(lines.begin(), lines.end(), start);
    return static_cast<size_t>(std::count(from, lines.end(), line));
}

// The largest deviations from the exact motion over every part and every accelerated node.
struct Deviation {
    double angle = 0, position = 0, velocity = 0, acceleration = 0;
};

void record(Deviation& dev, const std::shared_ptr<Part>& part, double phi, double cx, double scale) {
    double s = std::sin(phi), c = std::cos(phi);
    double r[3] = {cx - scale * s, scale * c, 0}, v[3] = {-scale * c, -scale * s, 0},
           a[3] = {scale * s, -scale * c, 0};
    for (size_t k = 0; k < 3; k++) {
        dev.position = std::max(dev.position, std::abs(part->qX()->at(k) - r[k]));
        dev.velocity = std::max(dev.velocity, std::abs(part->qXdot()->at(k) - v[k]));
        dev.acceleration = std::max(dev.acceleration, std::abs(part->qXddot()->at(k) - a[k]));
    }
}

struct LadderCase {
    int loops;
    double phi0;
    // Re-choices of the removed constraints during the run: the pose the assembly starts from
    // decides which equations are kept. From φ0 = -1 the kept set of the short ladder grows
    // ill-conditioned too, but its position solves, eliminated in the fill-reducing order, stay
    // regular through it, so it needs no re-choice; the 30-loop ladder does.
    size_t rechoices;
};

void PrintTo(const LadderCase& c, std::ostream* os) {
    *os << c.loops << " loops from " << c.phi0 << " rad";
}

class LadderRun : public ::testing::TestWithParam<LadderCase> {};

TEST_P(LadderRun, FollowsTheExactMotionTo1Point5Radians) {
    const auto param = GetParam();
    Ladder ladder(param.loops, param.phi0);
    Deviation dev;
    double lastAngle = -10.0;
    size_t nodes = 0;
    ladder.mech.addProbe([&] {
        double phi = param.phi0 + ladder.mech.system->qorTimeValue();
        lastAngle = phi;
        nodes++;
        for (size_t i = 0; i < ladder.bars.size(); i++) {
            dev.angle = std::max(dev.angle, std::abs(angleAboutZ(ladder.bars[i]) - phi));
            record(dev, ladder.bars[i], phi, static_cast<double>(i), 0.5);
        }
        for (size_t i = 0; i < ladder.couplers.size(); i++) {
            dev.angle = std::max(dev.angle, std::abs(angleAboutZ(ladder.couplers[i])));
            record(dev, ladder.couplers[i], phi, i + 0.5, 1.0);
        }
    });
    // Nodes every 0.5 rad; the run ends at the first node past its end, φ = 1.5.
    setRun(ladder.mech.solver(), 1.25 - param.phi0, 0.5);
    std::vector<std::string> lines;
    ASSERT_NO_THROW(lines =
                        linesOf(capturedLog([&] { ladder.mech.system->runKINEMATIC(ladder.mech.system); })));

    EXPECT_NEAR(lastAngle, 1.5, 1e-12);
    EXPECT_EQ(nodes, static_cast<size_t>(std::lround((1.5 - param.phi0) / 0.5)) + 1);
    EXPECT_LT(dev.angle, 1e-12);
    EXPECT_LT(dev.position, 1e-12);
    EXPECT_LT(dev.velocity, 1e-11);
    EXPECT_LT(dev.acceleration, 1e-9);
    // Each re-choice runs the assembly's search, logged as it is there, with the new removals.
    const std::string start = "Qor: Starting kinematic analysis.";
    EXPECT_EQ(countFrom(lines, start, checkLine), param.rechoices);
    auto search = std::find(std::find(lines.begin(), lines.end(), start), lines.end(), checkLine);
    if (param.rechoices > 0 && search != lines.end()) {
        ASSERT_NE(search + 1, lines.end());
        EXPECT_NE(search[1].find(" has the following constraint(s) removed: "), std::string::npos)
            << search[1];
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, LadderRun,
                         ::testing::Values(LadderCase{13, 0.0, 0}, LadderCase{5, -1.0, 0},
                                           LadderCase{30, 0.0, 1}));

// The host drags bar 0 of the undriven 30-loop ladder up to 1.5 rad and back to 0. Every drag
// solve leaves the loops closed and parallel; the dragged bar covers most of the way to the
// requested angle but not all, since the drag solve also keeps the other parts near where they
// were.
TEST(LadderDrag, ReachesOneAndAHalfRadiansAndComesBack) {
    Ladder ladder(30, 0.0, false);
    auto& mech = ladder.mech;
    capturedLog([&] { mech.system->runPreDrag(mech.system); });
    auto bar0 = ladder.bars[0];
    auto dragParts = std::make_shared<std::vector<std::shared_ptr<Part>>>(1, bar0);
    size_t searches = 0;
    double previous = 0.0;
    for (double phi : {0.75, 1.5, 0.75, 0.0}) {
        SCOPED_TRACE(::testing::Message() << "dragged to " << phi);
        bar0->setqX(col3(-0.5 * std::sin(phi), 0.5 * std::cos(phi), 0));
        bar0->setaAap(FullMatrix<double>::rotatez(phi));
        std::vector<std::string> lines;
        ASSERT_NO_THROW(lines =
                            linesOf(capturedLog([&] { mech.system->runDragStep(mech.system, dragParts); })));
        searches += static_cast<size_t>(std::count(lines.begin(), lines.end(), checkLine));
        double angle = angleAboutZ(bar0);
        double covered = (angle - previous) / (phi - previous);
        EXPECT_GT(covered, 0.75);
        EXPECT_LT(covered, 1.0);
        previous = angle;
        for (const auto& bar : ladder.bars) {
            EXPECT_NEAR(angleAboutZ(bar), angle, 1e-12);
            EXPECT_NEAR(bar->qX()->at(2), 0.0, 1e-12);
        }
        for (const auto& coupler : ladder.couplers) {
            EXPECT_NEAR(angleAboutZ(coupler), 0.0, 1e-12);
        }
        EXPECT_LT(ladder.largestGap(), 1e-12);
    }
    EXPECT_EQ(searches, 1u);
}

// A single parallelogram loop driven onto φ = π/2, where its bars and coupler lie on the ground
// line and the loop can fold: the matrix is singular whatever equations are kept, so after its
// one re-choice the run stops as it always has.
TEST(LadderDeadPoint, StopsAfterOneRechoice) {
    Ladder ladder(1);
    ladder.drive->phiBlk = ladder.mech.linearInTime(0.0, -std::numbers::pi / 2);
    std::vector<double> times;
    ladder.mech.addProbe([&] { times.push_back(ladder.mech.system->qorTimeValue()); });
    setRun(ladder.mech.solver(), 1.0, 0.5);
    std::string log;
    ::testing::internal::CaptureStdout();
    try {
        ladder.mech.system->runKINEMATIC(ladder.mech.system);
        ADD_FAILURE() << "the run went through the dead point";
    } catch (const SimulationStoppingError& e) {
        EXPECT_STREQ(e.what(), "singular matrix");
    }
    auto lines = linesOf(::testing::internal::GetCapturedStdout());
    EXPECT_EQ(times, (std::vector<double>{0.0, 0.5}));
    const std::string start = "Qor: Starting kinematic analysis.";
    EXPECT_EQ(countFrom(lines, start, checkLine), 1u);
    EXPECT_EQ(countFrom(lines, start, "Qor: Solver has encountered a singular matrix."), 1u);
}

} // namespace
} // namespace Qor::testing
