// Runs that are not purely kinematic: a part on a spherical joint, which the driver hands to the
// quasi-kinematic integrator, and a drag that meets a rotation limit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "joints/AtPointJoint.h"
#include "mechanisms/CaptureLog.h"
#include "mechanisms/MechanismFixture.h"

namespace Qor::testing {
namespace {

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A bob on a spherical joint whose x axis is driven about the ground z axis: five equations for
// seven coordinates, so the run is quasi-kinematic. At each step the spherical joint holds and the
// driven frame's y axis, (-sin ωt, cos ωt, 0), stays perpendicular to the bob's x axis.
TEST(QuasiKinematic, SphericallyJointedPartSwitchesAndStaysConstrained) {
    const double L = 0.8, w = 1.5;
    Mechanism mech;
    auto bob = mech.addPart("Bob", col3(L, 0, 0), FullMatrix<double>::identitysptr(3));
    auto pivot = mech.addMarker(mech.ground, "Pivot", col3(0, 0, 0));
    auto socket = mech.addMarker(bob, "Socket", col3(-L, 0, 0));
    mech.addJoint<SphericalJoint>("Ball", socket, pivot);
    auto drive = mech.addJoint<ZRotation>("Spin", pivot, socket);
    drive->phiBlk = mech.linearInTime(0.0, w);

    struct Sample {
        double t;
        ColPtr socketO, xAxis;
    };
    std::vector<Sample> samples;
    mech.addProbe([&] {
        auto aA = bob->aAOp();
        auto x = col3(aA->at(0)->at(0), aA->at(1)->at(0), aA->at(2)->at(0));
        auto socketO = copyOf(bob->qX())->plusFullColumn(aA->timesFullColumn(col3(-L, 0, 0)));
        samples.push_back({mech.system->qorTimeValue(), socketO, x});
    });
    setRun(mech.solver(), 1.0, 0.1);
    auto lines = linesOf(capturedLog([&] { mech.system->runKINEMATIC(mech.system); }));

    EXPECT_TRUE(contains(lines, "Qor: SYSTEM IS NOT PURE KINEMATIC."));
    EXPECT_TRUE(contains(lines, "Qor: Solving for quasi kinematic position."));
    ASSERT_GE(samples.size(), 11u);
    EXPECT_GE(samples.back().t, 1.0 - 1e-9);
    for (const auto& s : samples) {
        SCOPED_TRACE(::testing::Message() << "t = " << s.t);
        for (size_t k = 0; k < 3; k++) {
            EXPECT_NEAR(s.socketO->at(k), 0.0, 1e-8);
        }
        double wt = w * s.t;
        EXPECT_NEAR(-std::sin(wt) * s.xAxis->at(0) + std::cos(wt) * s.xAxis->at(1), 0.0, 1e-8);
    }
}

// A link on a revolute joint, bounded by a rotation limit of 30 degrees, is dragged to 60
// degrees: the drag solve with limits switches the limit on and leaves the link at the bound.
TEST(DragWithLimit, StopsAtTheRotationLimit) {
    const double L = 1.0, bound = std::numbers::pi / 6;
    Mechanism mech;
    auto link =
        mech.addPart("Link", col3(L * std::cos(0.2), L * std::sin(0.2), 0), FullMatrix<double>::rotatez(0.2));
    auto pivot = mech.addMarker(mech.ground, "Pivot", col3(0, 0, 0));
    auto end = mech.addMarker(link, "End", col3(-L, 0, 0));
    mech.addJoint<RevoluteJoint>("Hinge", end, pivot);
    auto stop = mech.addLimit<RotationLimitIJ>("Stop", pivot, end, bound, "=<", 1e-9);

    capturedLog([&] { mech.system->runPreDrag(mech.system); });
    EXPECT_NEAR(angleAboutZ(link), 0.2, 1e-9);

    const double dragged = std::numbers::pi / 3;
    link->setqX(col3(L * std::cos(dragged), L * std::sin(dragged), 0));
    link->setaAap(FullMatrix<double>::rotatez(dragged));
    auto dragParts = std::make_shared<std::vector<std::shared_ptr<Part>>>(1, link);
    auto lines = linesOf(capturedLog([&] { mech.system->runDragStep(mech.system, dragParts); }));

    EXPECT_TRUE(contains(lines, "Qor: Assembling system with limits. "));
    EXPECT_FALSE(contains(lines, "Qor: No limits reached. "));
    EXPECT_NEAR(angleAboutZ(link), bound, 1e-8);
    EXPECT_NEAR(link->qX()->at(0), L * std::cos(bound), 1e-8);
    EXPECT_NEAR(link->qX()->at(1), L * std::sin(bound), 1e-8);
    EXPECT_NEAR(link->qX()->at(2), 0.0, 1e-10);
    EXPECT_FALSE(stop->active);
    EXPECT_TRUE(stop->satisfied());

    // A drag inside the bound reaches no limit.
    const double inside = 0.3;
    link->setqX(col3(L * std::cos(inside), L * std::sin(inside), 0));
    link->setaAap(FullMatrix<double>::rotatez(inside));
    lines = linesOf(capturedLog([&] { mech.system->runDragStep(mech.system, dragParts); }));
    EXPECT_TRUE(contains(lines, "Qor: No limits reached. "));
    EXPECT_NEAR(angleAboutZ(link), inside, 1e-8);
}

} // namespace
} // namespace Qor::testing
