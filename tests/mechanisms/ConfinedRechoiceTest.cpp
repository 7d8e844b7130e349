// A re-choice of the removed constraints searches only the pieces of the assembly's matrix that
// hold the constraints it puts back. Over the runs and drags that re-choose, the confined search
// and the search of the whole matrix must leave the same record bit for bit: the same removed
// constraints, poses, multipliers and log lines.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mechanisms/CaptureLog.h"
#include "mechanisms/MechanismFixture.h"
#include "mechanisms/StateDump.h"

namespace Qor::testing {
namespace {

// The undriven upright ladder of 30 loops, bar 0 dragged through the angles given; with a limit,
// the last bar may turn to 1.3 rad at most. The record holds the state after every drag step and
// the log; the counts are the driver's re-choices, all and confined.
struct DragOutcome {
    std::string record;
    size_t rechoices = 0, confined = 0;
    double lastBarAngle = 0.0, bar0Angle = 0.0;
    bool limitHolds = true;
};

DragOutcome uprightDrag(const std::vector<double>& angles, bool limited, bool confined) {
    auto model = dump::uprightLadder(30, 0.0, false);
    auto& mech = *model.mech;
    std::shared_ptr<RotationLimitIJ> stop;
    auto lastBar = model.parts[30];
    if (limited) {
        stop = mech.addLimit<RotationLimitIJ>("Stop", model.pivots[30], mech.addMarker(lastBar, "Stop", col3(0, -0.5, 0)),
                                              1.3, "=<", 1e-9);
    }
    mech.solver().localRechoice = confined;
    DragOutcome out;
    out.record += capturedLog([&] { mech.system->runPreDrag(mech.system); });
    auto bar0 = model.parts[0];
    auto dragged = std::make_shared<std::vector<std::shared_ptr<Part>>>(1, bar0);
    for (double phi : angles) {
        bar0->setqX(col3(-0.5 * std::sin(phi), 0.5 * std::cos(phi), 0));
        bar0->setaAap(FullMatrix<double>::rotatez(phi));
        out.record += capturedLog([&] { mech.system->runDragStep(mech.system, dragged); });
        out.record += dump::stateOf(*mech.system);
        out.limitHolds = out.limitHolds && (!stop || angleAboutZ(lastBar) <= 1.3 + 1e-8);
    }
    out.rechoices = mech.solver().rechoiceCount;
    out.confined = mech.solver().localRechoiceCount;
    out.lastBarAngle = angleAboutZ(lastBar);
    out.bar0Angle = angleAboutZ(bar0);
    return out;
}

std::vector<double> stepsTo(double end, double step) {
    std::vector<double> angles;
    for (int k = 1; k * step <= end + 1e-12; k++) {
        angles.push_back(k * step);
    }
    return angles;
}

struct DragCase {
    const char* name;
    std::vector<double> angles;
    bool limited;
};

const DragCase dragCases[] = {
    {"long moves up and back", {0.75, 1.5, 0.75, 0.0}, false},
    {"steps of 0.05 rad to 1.5", stepsTo(1.5, 0.05), false},
    {"steps of 0.05 rad to 1.5 against a limit at 1.3", stepsTo(1.5, 0.05), true},
};

TEST(ConfinedRechoice, DragsLeaveTheRecordOfTheWholeSearch) {
    for (const auto& c : dragCases) {
        SCOPED_TRACE(c.name);
        auto whole = uprightDrag(c.angles, c.limited, false);
        auto confined = uprightDrag(c.angles, c.limited, true);
        EXPECT_GE(whole.rechoices, 1u);
        EXPECT_EQ(whole.confined, 0u);
        EXPECT_EQ(confined.rechoices, whole.rechoices);
        EXPECT_EQ(confined.confined, confined.rechoices);
        EXPECT_TRUE(confined.record == whole.record);
        EXPECT_TRUE(confined.limitHolds);
        // The drag solve holds bar 0 near the pointer, not on it: the steps of 0.05 rad end
        // within 0.01 rad of 1.5; the limit holds the ladder at 1.3 rad.
        if (c.limited) {
            EXPECT_NEAR(confined.lastBarAngle, 1.3, 1e-8);
            EXPECT_NEAR(confined.bar0Angle, 1.3, 1e-8);
        } else if (std::abs(c.angles.back() - 1.5) < 1e-9) {
            EXPECT_NEAR(confined.bar0Angle, 1.5, 0.01);
        }
    }
}

// The kinematic run of the upright ladder re-chooses once on its way to 1.5 rad; the single loop
// driven onto its dead point re-chooses and then stops.
TEST(ConfinedRechoice, RunsLeaveTheRecordOfTheWholeSearch) {
    auto record = [](bool confined) {
        return dump::rechoiceRecord([confined](SystemSolver& solver) { solver.localRechoice = confined; });
    };
    EXPECT_TRUE(record(true) == record(false));
}

} // namespace
} // namespace Qor::testing
