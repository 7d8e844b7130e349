// Joints that couple two motions in a ratio, each driven by a rotational motion at constant rate:
//   gear pair        the driven gear turns by -(rI / rJ) times the driver's angle;
//   rack and pinion  x + R θ = constant: the rack advances by R per radian of the pinion;
//   screw            2π z - p θ = constant: the nut advances by one pitch p per turn.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "joints/AtPointJoint.h"
#include "joints/GearJoint.h"
#include "joints/InLineJoint.h"
#include "mechanisms/CaptureLog.h"
#include "mechanisms/MechanismFixture.h"

namespace Qor::testing {
namespace {

// Serves both as the drive rate w in each test, so that one turn takes one unit of time, and as
// the period by which angles are unwrapped or compared.
constexpr double kTwoPi = 2 * std::numbers::pi;

// The follower is an unwrapped angle for the gear pair, x for the rack and z for the nut. The
// driver's angle is unwrapped for the rack and the screw, but raw for the gears.
struct Sample {
    double t, driver, follower;
};

// Runs one turn of the driver and records the driver's angle and the follower's coordinate.
std::vector<Sample> runOneTurn(Mechanism& mech, const std::function<double()>& driver,
                               const std::function<double()>& follower) {
    std::vector<Sample> samples;
    // The braces evaluate from left to right, and each callback runs once per sample. That matters
    // because the unwrapping callbacks change their own running totals on every call.
    mech.addProbe([&] { samples.push_back({mech.system->qorTimeValue(), driver(), follower()}); });
    // The run ends at t = 1.0 with an output step of 0.05: 20 steps and the start give the 21
    // samples that the tests ask for at least.
    setRun(mech.solver(), 1.0, 0.05);
    capturedLog([&] { mech.system->runKINEMATIC(mech.system); });
    return samples;
}

TEST(CoupledJoints, GearPairTurnsInTheRatioOfTheRadii) {
    const double rI = 2.0, rJ = 0.5, th0 = 0.1, w = kTwoPi;
    Mechanism mech;
    auto gearI = mech.addPart("GearI", col3(0, 0, 0), FullMatrix<double>::rotatez(th0));
    auto gearJ = mech.addPart("GearJ", col3(rI + rJ, 0, 0), FullMatrix<double>::identitysptr(3));
    auto centreI = mech.addMarker(mech.ground, "CentreI", col3(0, 0, 0));
    auto centreJ = mech.addMarker(mech.ground, "CentreJ", col3(rI + rJ, 0, 0));
    auto hubI = mech.addMarker(gearI, "Hub", col3(0, 0, 0));
    auto hubJ = mech.addMarker(gearJ, "Hub", col3(0, 0, 0));
    mech.addJoint<RevoluteJoint>("AxleI", hubI, centreI);
    mech.addJoint<RevoluteJoint>("AxleJ", hubJ, centreJ);
    auto mesh = mech.addJoint<GearJoint>("Mesh", hubI, hubJ);
    mesh->radiusI = rI;
    mesh->radiusJ = rJ;
    // The ground marker comes first, so the prescribed angle is the gear's own, with a positive
    // sign.
    auto drive = mech.addJoint<ZRotation>("Drive", centreI, hubI);
    drive->phiBlk = mech.linearInTime(th0, w);

    double turnsJ = 0.0, lastJ = 0.0;
    auto samples = runOneTurn(
        mech, [&] { return angleAboutZ(gearI); },
        [&] {
            // Unwrap the follower's angle over its several turns.
            double aJ = angleAboutZ(gearJ);
            // The remainder takes the change nearest to zero, so it is right only while gear J
            // turns less than half a turn between samples. Here 0.05 of a driver turn moves it 4 *
            // 18 = 72 degrees. The total starts at 0, as gear J does.
            turnsJ += std::remainder(aJ - lastJ, kTwoPi);
            lastJ = aJ;
            return turnsJ;
        });
    ASSERT_GE(samples.size(), 21u);
    for (const auto& s : samples) {
        double thI = th0 + w * s.t;
        SCOPED_TRACE(::testing::Message() << "t = " << s.t);
        // The raw driver angle may differ from thI by whole turns, which the remainder removes.
        EXPECT_NEAR(std::remainder(s.driver - thI, kTwoPi), 0.0, 1e-8);
        EXPECT_NEAR(s.follower, -(rI / rJ) * (thI - th0), 1e-7);
    }
}

TEST(CoupledJoints, RackAdvancesByThePitchRadiusPerRadian) {
    const double R = 0.5, th0 = 0.0, w = kTwoPi;
    Mechanism mech;
    auto pinion = mech.addPart("Pinion", col3(0, 0, 0), FullMatrix<double>::identitysptr(3));
    auto rack = mech.addPart("Rack", col3(0, -R, 0), FullMatrix<double>::identitysptr(3));
    auto axle = mech.addMarker(mech.ground, "Axle", col3(0, 0, 0));
    auto hub = mech.addMarker(pinion, "Hub", col3(0, 0, 0));
    mech.addJoint<RevoluteJoint>("Bearing", hub, axle);
    // Turns the markers' z axis onto the global x axis, the direction in which the guide lets the
    // rack slide.
    auto alongX = FullMatrix<double>::rotatey(std::numbers::pi / 2);
    mech.addJoint<TranslationalJoint>("Guide", mech.addMarker(mech.ground, "Guide", col3(0, -R, 0), alongX),
                                      mech.addMarker(rack, "Guide", col3(0, 0, 0), alongX));
    auto teeth = mech.addJoint<RackPinJoint>("Teeth", mech.addMarker(rack, "Pitch", col3(0, 0, 0)), hub);
    teeth->pitchRadius = R;
    auto drive = mech.addJoint<ZRotation>("Drive", axle, hub);
    drive->phiBlk = mech.linearInTime(th0, w);

    double lastP = 0.0, turnsP = 0.0;
    auto samples = runOneTurn(
        mech,
        [&] {
            double aP = angleAboutZ(pinion);
            // Adds up the pinion's angle, 18 degrees per output step, so that the last sample
            // reads 2π rather than 0 and can be compared with w t directly.
            turnsP += std::remainder(aP - lastP, kTwoPi);
            lastP = aP;
            return turnsP;
        },
        [&] { return rack->qX()->at(0); });
    ASSERT_GE(samples.size(), 21u);
    for (const auto& s : samples) {
        double th = w * s.t;
        SCOPED_TRACE(::testing::Message() << "t = " << s.t);
        EXPECT_NEAR(s.driver, th, 1e-8);
        // The rack lies below the axle, at y = -R, so a positive turn of the pinion carries it
        // towards +x. At t = 0.25 the angle is π/2 and x is about 0.785.
        EXPECT_NEAR(s.follower, R * th, 1e-7);
        EXPECT_NEAR(rack->qX()->at(1), -R, 1e-9);
    }
}

TEST(CoupledJoints, ScrewAdvancesOnePitchPerTurn) {
    const double pitch = 0.2, w = kTwoPi;
    Mechanism mech;
    auto nut = mech.addPart("Nut", col3(0, 0, 0.3), FullMatrix<double>::identitysptr(3));
    auto shaft = mech.addMarker(mech.ground, "Shaft", col3(0, 0, 0));
    auto bore = mech.addMarker(nut, "Bore", col3(0, 0, 0));
    // Leaves the nut free to turn about the shaft and slide along it; the thread then ties the two
    // motions together and the drive sets the turn.
    mech.addJoint<CylindricalJoint>("Barrel", shaft, bore);
    auto thread = mech.addJoint<ScrewJoint>("Thread", shaft, bore);
    thread->pitch = pitch;
    auto drive = mech.addJoint<ZRotation>("Drive", shaft, bore);
    drive->phiBlk = mech.linearInTime(0.0, w);

    double lastN = 0.0, turnsN = 0.0;
    auto samples = runOneTurn(
        mech,
        [&] {
            double aN = angleAboutZ(nut);
            turnsN += std::remainder(aN - lastN, kTwoPi);
            lastN = aN;
            return turnsN;
        },
        [&] { return nut->qX()->at(2); });
    ASSERT_GE(samples.size(), 21u);
    for (const auto& s : samples) {
        double th = w * s.t;
        SCOPED_TRACE(::testing::Message() << "t = " << s.t);
        EXPECT_NEAR(s.driver, th, 1e-8);
        // The height counts from the nut's starting z of 0.3: at t = 0.5, half a turn, it is 0.3 +
        // 0.2 / 2 = 0.4.
        EXPECT_NEAR(s.follower, 0.3 + pitch * th / kTwoPi, 1e-8);
    }
}

} // namespace
} // namespace Qor::testing
