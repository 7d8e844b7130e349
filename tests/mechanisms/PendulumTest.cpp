// A pendulum on a revolute joint, driven at constant rate by a rotational motion, under gravity.
//
// With the link's centre of mass at distance L from the pivot and the angle θ = θ0 + ω·t:
//   r = L (cos θ, sin θ, 0),  v = L ω (-sin θ, cos θ, 0),  a = -L ω² (cos θ, sin θ, 0).
// Newton for the link, m a = m g + F, gives the joint's force on the link F = m (a - g). The
// angular momentum about the fixed pivot is constant (ω constant, z a principal axis), so the
// drive balances the moment of gravity about the pivot: τz = -(r × m g)z = m g L cos θ.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "joints/AtPointJoint.h"
#include "mechanisms/MechanismFixture.h"

namespace Qor::testing {
namespace {

struct Sample {
    double t;
    ColPtr r, v, a, force, driveTorque, jointTorque;
};

TEST(Pendulum, FollowsItsDriveWithTheReactionsOfNewton) {
    const double L = 1.5, m = 2.0, th0 = 0.3, w = 2.0, g = 9.81;
    Mechanism mech;
    auto link = mech.addPart("Link", col3(L * std::cos(th0), L * std::sin(th0), 0),
                             FullMatrix<double>::rotatez(th0), m, 0.5);
    auto frmPivot = mech.addMarker(mech.ground, "Pivot", col3(0, 0, 0));
    auto frmEnd = mech.addMarker(link, "End", col3(-L, 0, 0));
    auto rev = mech.addJoint<RevoluteJoint>("Rev", frmEnd, frmPivot);
    // The drive turns frame I (on the link) against the ground, so the link turns by -phi.
    auto drive = mech.addJoint<ZRotation>("Drive", frmEnd, frmPivot);
    drive->phiBlk = mech.linearInTime(-th0, -w);
    mech.addGravity(0, -g, 0);
    // An inactive limit takes part in the run without any equation.
    auto stop = mech.addLimit<RotationLimitIJ>("Stop", frmPivot, frmEnd, 100.0, "=<", 1e-9);

    std::vector<Sample> samples;
    mech.addProbe([&] {
        samples.push_back({mech.system->qorTimeValue(), copyOf(link->qX()), copyOf(link->qXdot()),
                           copyOf(link->qXddot()), rev->aFX(), drive->aTX(), rev->aTX()});
    });
    setRun(mech.solver(), 1.0, 0.1);
    mech.system->runKINEMATIC(mech.system);

    ASSERT_GE(samples.size(), 11u);
    EXPECT_GE(samples.back().t, 1.0 - 1e-9);
    for (const auto& s : samples) {
        double th = th0 + w * s.t, c = std::cos(th), sn = std::sin(th);
        SCOPED_TRACE(::testing::Message() << "t = " << s.t);
        EXPECT_NEAR(s.r->at(0), L * c, 1e-8);
        EXPECT_NEAR(s.r->at(1), L * sn, 1e-8);
        EXPECT_NEAR(s.r->at(2), 0.0, 1e-10);
        EXPECT_NEAR(s.v->at(0), -L * w * sn, 1e-7);
        EXPECT_NEAR(s.v->at(1), L * w * c, 1e-7);
        EXPECT_NEAR(s.a->at(0), -L * w * w * c, 1e-6);
        EXPECT_NEAR(s.a->at(1), -L * w * w * sn, 1e-6);
        // Force of the joint on the link, m (a - g).
        EXPECT_NEAR(s.force->at(0), m * (-L * w * w * c), 1e-5);
        EXPECT_NEAR(s.force->at(1), m * (-L * w * w * sn + g), 1e-5);
        EXPECT_NEAR(s.force->at(2), 0.0, 1e-8);
        // Torque of the drive on the link about the pivot.
        EXPECT_NEAR(s.driveTorque->at(0), 0.0, 1e-8);
        EXPECT_NEAR(s.driveTorque->at(1), 0.0, 1e-8);
        EXPECT_NEAR(s.driveTorque->at(2), m * g * L * c, 1e-5);
        // The revolute carries no moment in a plane motion about a principal axis.
        for (size_t k = 0; k < 3; k++) {
            EXPECT_NEAR(s.jointTorque->at(k), 0.0, 1e-6);
        }
    }
    // The limit reads the pose of the end frame that the drive's frame replaced: G is the link's
    // angle at the last step minus the bound.
    EXPECT_FALSE(stop->active);
    EXPECT_NEAR(stop->constraints->at(0)->aG, th0 + w * samples.back().t - 100.0, 1e-8);
    EXPECT_TRUE(stop->satisfied());
}

} // namespace
} // namespace Qor::testing

namespace Qor::testing {
namespace {

// A run hands a motion's expressions to its time-driven frame once, so a replaced expression is
// not seen by a system that has run; a new motion in the old one's place drives the link anew.
// The drive turns frame I on the link against the ground: φ(t) = -ω t turns the link by ω t.
TEST(Pendulum, ADriveIsChangedByANewMotion) {
    const double w = 1.0, tend = 0.5;
    Mechanism mech;
    auto link = mech.addPart("Link", col3(1, 0, 0), FullMatrix<double>::identitysptr(3));
    auto pivot = mech.addMarker(mech.ground, "Pivot", col3(0, 0, 0));
    auto end = mech.addMarker(link, "End", col3(-1, 0, 0));
    mech.addJoint<RevoluteJoint>("Rev", end, pivot);
    auto drive = mech.addJoint<ZRotation>("Drive", end, pivot);
    drive->phiBlk = mech.linearInTime(0.0, -w);
    setRun(mech.solver(), tend, 0.1);
    // The rate the link turned at over a run: its angle at the run's last time over that time.
    auto rate = [&] {
        capturedLog([&] { mech.system->runKINEMATIC(mech.system); });
        EXPECT_GE(mech.system->qorTimeValue(), tend);
        return angleAboutZ(link) / mech.system->qorTimeValue();
    };
    EXPECT_NEAR(rate(), w, 1e-9);

    drive->phiBlk = mech.linearInTime(0.0, -3.0 * w);
    EXPECT_NEAR(rate(), w, 1e-9);

    auto& motions = *mech.system->jointsMotions;
    motions.erase(std::find(motions.begin(), motions.end(), drive));
    auto faster = mech.addJoint<ZRotation>("Drive", end, pivot);
    faster->phiBlk = mech.linearInTime(0.0, -3.0 * w);
    EXPECT_NEAR(rate(), 3.0 * w, 1e-9);
    EXPECT_EQ(faster->constraints->size(), 1u);
}

} // namespace
} // namespace Qor::testing
