// Which constraints the assembly removes as redundant is part of what the system reports. These
// models pin the removed sets, as (joint, constraint index) pairs, so that a change in how the
// eliminations are carried out cannot change the choice.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "joints/AtPointJoint.h"
#include "joints/GearJoint.h"
#include "joints/InLineJoint.h"
#include "mechanisms/CaptureLog.h"
#include "mechanisms/MechanismFixture.h"
#include "model/RedundantConstraint.h"

namespace Qor::testing {
namespace {

using Removed = std::set<std::pair<std::string, size_t>>;

// The removed constraints after the assembly: joint name and index in the joint's list.
Removed removedConstraints(Mechanism& mech) {
    Removed removed;
    mech.system->jointsMotionsDo([&](std::shared_ptr<Joint> joint) {
        // Pairs are keyed by joint name, so two joints sharing a name would merge their entries
        // and hide a removal. The builders below therefore give each joint in a model its own
        // name.
        size_t k = 0;
        joint->constraintsDo([&](std::shared_ptr<Constraint> con) {
            // A removed constraint is recognised by its type: its slot in the joint's list holds a
            // RedundantConstraint.
            if (std::dynamic_pointer_cast<RedundantConstraint>(con)) {
                removed.insert({joint->name, k});
            }
            // The count advances for kept constraints too, so the index is the zero-based position
            // in the whole list and not a rank among the removed ones.
            k++;
        });
    });
    return removed;
}

// Sets the model up and runs the initial position solve without a time run, then reads the
// removals from the joints. The captured output is dropped.
Removed assembled(Mechanism& mech) {
    capturedLog([&] {
        mech.initializeModel();
        mech.solver().runPosIC();
    });
    return removedConstraints(mech);
}

// Three moving parts have 18 freedoms. Four joints that each take 5, plus the drive, give 21
// equations, so 3 must be redundant, as the pinned set shows.
void sliderCrank(Mechanism& mech) {
    const double r = 1.0, l = 3.0, th0 = 0.2;
    // x is the slider position that closes the loop at the start angle: 0.980 + sqrt(9 - 0.0395) ≈
    // 3.973.
    double c = std::cos(th0), s = std::sin(th0), x = r * c + std::sqrt(l * l - r * r * s * s);
    auto crank = mech.addPart("Crank", col3(0.5 * r * c, 0.5 * r * s, 0), FullMatrix<double>::rotatez(th0));
    // The coupler's centre is the midpoint between crank pin and slider, and its angle points from
    // pin to slider, about -0.066 rad. Its ends at ±l/2 then fall on both pins.
    auto coupler = mech.addPart("Coupler", col3(0.5 * (r * c + x), 0.5 * r * s, 0),
                                FullMatrix<double>::rotatez(std::atan2(-r * s, x - r * c)));
    auto slider = mech.addPart("Slider", col3(x, 0, 0), FullMatrix<double>::identitysptr(3));
    auto frmO = mech.addMarker(mech.ground, "O", col3(0, 0, 0));
    // A quarter turn about y carries a marker's z axis onto x, which is the line the slider moves
    // along.
    auto alongX = FullMatrix<double>::rotatey(std::numbers::pi / 2);
    auto crankA = mech.addMarker(crank, "A", col3(-0.5 * r, 0, 0));
    mech.addJoint<RevoluteJoint>("Crankshaft", crankA, frmO);
    mech.addJoint<RevoluteJoint>("CrankPin", mech.addMarker(coupler, "B", col3(-0.5 * l, 0, 0)),
                                 mech.addMarker(crank, "B", col3(0.5 * r, 0, 0)));
    mech.addJoint<RevoluteJoint>("WristPin", mech.addMarker(coupler, "C", col3(0.5 * l, 0, 0)),
                                 mech.addMarker(slider, "C", col3(0, 0, 0)));
    mech.addJoint<TranslationalJoint>("Slide", mech.addMarker(mech.ground, "Guide", col3(0, 0, 0), alongX),
                                      mech.addMarker(slider, "Guide", col3(0, 0, 0), alongX));
    // The marker on the crank comes first, so the drive angle has the opposite sign to the
    // crank's: phi = -th0 - t turns the crank to th0 + t, which agrees with its starting pose at t
    // = 0.
    mech.addJoint<ZRotation>("Drive", crankA, frmO)->phiBlk = mech.linearInTime(-th0, -1.0);
}

// Four revolutes and a drive give 21 equations for 18 freedoms, hence 3 redundant ones. The
// starting pose is computed to close the loop, so the joints already meet before the assembly.
void fourBar(Mechanism& mech) {
    const double a = 1.0, b = 3.0, c = 2.5, d = 3.0, th2 = 0.4;
    // K1 to K3 are the link ratios of Freudenstein's equation, which ties the rocker angle th4 to
    // the crank angle th2. Here they are 3, 1.2 and 1.45.
    double K1 = d / a, K2 = d / c, K3 = (a * a - b * b + c * c + d * d) / (2 * a * c);
    double A = std::cos(th2) - K1 - K2 * std::cos(th2) + K3, B = -2 * std::sin(th2);
    double C = K1 - (K2 + 1) * std::cos(th2) + K3;
    // A, B and C form a quadratic in tan(th4 / 2). The root with the minus sign gives th4 ≈ 1.549
    // and puts joint C above the ground line, near (3.05, 2.50); the other root would put it
    // below.
    double th4 = 2 * std::atan((-B - std::sqrt(B * B - 4 * A * C)) / (2 * A));
    double Bx = a * std::cos(th2), By = a * std::sin(th2);
    double Cx = d + c * std::cos(th4), Cy = c * std::sin(th4);
    auto crank = mech.addPart("Crank", col3(Bx / 2, By / 2, 0), FullMatrix<double>::rotatez(th2));
    auto coupler = mech.addPart("Coupler", col3((Bx + Cx) / 2, (By + Cy) / 2, 0),
                                FullMatrix<double>::rotatez(std::atan2(Cy - By, Cx - Bx)));
    auto rocker = mech.addPart("Rocker", col3((d + Cx) / 2, Cy / 2, 0), FullMatrix<double>::rotatez(th4));
    auto frmA = mech.addMarker(mech.ground, "A", col3(0, 0, 0));
    auto crankA = mech.addMarker(crank, "A", col3(-a / 2, 0, 0));
    mech.addJoint<RevoluteJoint>("RevA", crankA, frmA);
    mech.addJoint<RevoluteJoint>("RevB", mech.addMarker(coupler, "B", col3(-b / 2, 0, 0)),
                                 mech.addMarker(crank, "B", col3(a / 2, 0, 0)));
    mech.addJoint<RevoluteJoint>("RevC", mech.addMarker(coupler, "C", col3(b / 2, 0, 0)),
                                 mech.addMarker(rocker, "C", col3(c / 2, 0, 0)));
    mech.addJoint<RevoluteJoint>("RevD", mech.addMarker(rocker, "D", col3(-c / 2, 0, 0)),
                                 mech.addMarker(mech.ground, "D", col3(d, 0, 0)));
    mech.addJoint<ZRotation>("Drive", crankA, frmA)->phiBlk = mech.linearInTime(-th2, -1.0);
}

// n parallelogram loops side by side, rockers at 60 degrees, each part slightly off its place.
void ladder(Mechanism& mech, int n) {
    // With 2n + 1 moving parts and 3n + 1 revolutes plus one drive, there are 15n + 6 equations
    // for 12n + 6 freedoms. Each loop thus adds 3 redundant ones: 3, 9 and 36 for n = 1, 3 and 12.
    const double angle = std::numbers::pi / 3, c = std::cos(angle), s = std::sin(angle);
    std::vector<EndFramePtr> tips;
    for (int k = 0; k <= n; k++) {
        // The offsets come from sin(k) and cos(k), so they differ between parts but repeat exactly
        // from run to run. The removal is therefore pinned for a start the solver has to correct.
        auto rocker =
            mech.addPart("Rocker" + std::to_string(k), col3(k + 0.5 * c + 0.01 * std::sin(k), 0.5 * s, 0),
                         FullMatrix<double>::rotatez(angle + 0.005 * std::cos(k)));
        auto pivot = mech.addMarker(mech.ground, "Pivot" + std::to_string(k), col3(k, 0, 0));
        auto foot = mech.addMarker(rocker, "Foot", col3(-0.5, 0, 0));
        // Tips are stored in rocker order, because the second loop joins coupler k to tips[k] and
        // tips[k + 1]. All n + 1 entries must exist before it starts.
        tips.push_back(mech.addMarker(rocker, "Tip", col3(0.5, 0, 0)));
        mech.addJoint<RevoluteJoint>("Pivot" + std::to_string(k), foot, pivot);
        if (k == 0) {
            // The ground marker comes first here, so phi is the rocker's own angle and starts at
            // +60 degrees. Only rocker 0 is driven; the couplers carry its motion to the others.
            mech.addJoint<ZRotation>("Drive", pivot, foot)->phiBlk = mech.linearInTime(angle, 0.01);
        }
    }
    for (int k = 0; k < n; k++) {
        // Without its offset the centre is (k + 0.5 + c, s), halfway between the tips at (k + c,
        // s) and (k + 1 + c, s).
        auto coupler = mech.addPart("Coupler" + std::to_string(k),
                                    col3(k + 0.5 + c + 0.01 * std::cos(k), s + 0.01 * std::sin(k), 0),
                                    FullMatrix<double>::rotatez(0.005 * std::sin(k)));
        mech.addJoint<RevoluteJoint>("Left" + std::to_string(k),
                                     mech.addMarker(coupler, "L", col3(-0.5, 0, 0)), tips[k]);
        mech.addJoint<RevoluteJoint>("Right" + std::to_string(k),
                                     mech.addMarker(coupler, "R", col3(0.5, 0, 0)), tips[k + 1]);
    }
}

// The axles leave each gear one turn. The drive fixes one and the mesh ties the other to it, so no
// equation is spare and the pinned set is empty.
void gearPair(Mechanism& mech) {
    const double rI = 2.0, rJ = 0.5;
    auto gearI = mech.addPart("GearI", col3(0, 0, 0), FullMatrix<double>::rotatez(0.1));
    // The centre distance is the sum of the radii, 2.5, as for two gears meshing on the outside.
    auto gearJ = mech.addPart("GearJ", col3(rI + rJ, 0, 0), FullMatrix<double>::identitysptr(3));
    auto centreI = mech.addMarker(mech.ground, "CentreI", col3(0, 0, 0));
    auto hubI = mech.addMarker(gearI, "Hub", col3(0, 0, 0));
    auto hubJ = mech.addMarker(gearJ, "Hub", col3(0, 0, 0));
    mech.addJoint<RevoluteJoint>("AxleI", hubI, centreI);
    mech.addJoint<RevoluteJoint>("AxleJ", hubJ, mech.addMarker(mech.ground, "CentreJ", col3(rI + rJ, 0, 0)));
    auto mesh = mech.addJoint<GearJoint>("Mesh", hubI, hubJ);
    mesh->radiusI = rI;
    mesh->radiusJ = rJ;
    // The drive's value at t = 0 equals the 0.1 rad by which GearI is already turned.
    mech.addJoint<ZRotation>("Drive", centreI, hubI)->phiBlk = mech.linearInTime(0.1, 1.0);
}

// As with the gears, nothing is redundant: the bearing leaves a turn, the guide a slide, and the
// teeth and the drive take up these two.
void rackAndPinion(Mechanism& mech) {
    const double R = 0.5;
    auto pinion = mech.addPart("Pinion", col3(0, 0, 0), FullMatrix<double>::identitysptr(3));
    // The rack starts one pitch radius below the axle, where the ground's guide marker also lies,
    // so the guide holds from the start.
    auto rack = mech.addPart("Rack", col3(0, -R, 0), FullMatrix<double>::identitysptr(3));
    auto axle = mech.addMarker(mech.ground, "Axle", col3(0, 0, 0));
    auto hub = mech.addMarker(pinion, "Hub", col3(0, 0, 0));
    mech.addJoint<RevoluteJoint>("Bearing", hub, axle);
    auto alongX = FullMatrix<double>::rotatey(std::numbers::pi / 2);
    mech.addJoint<TranslationalJoint>("Guide", mech.addMarker(mech.ground, "Guide", col3(0, -R, 0), alongX),
                                      mech.addMarker(rack, "Guide", col3(0, 0, 0), alongX));
    mech.addJoint<RackPinJoint>("Teeth", mech.addMarker(rack, "Pitch", col3(0, 0, 0)), hub)->pitchRadius = R;
    mech.addJoint<ZRotation>("Drive", axle, hub)->phiBlk = mech.linearInTime(0.0, 1.0);
}

struct Case {
    const char* name;
    std::function<void(Mechanism&)> build;
    // The exact set expected after the assembly; an empty one states that nothing may be removed.
    Removed removed;
};

TEST(RedundantChoice, EveryModelRemovesItsPinnedConstraints) {
    // The ladder builder takes a loop count as well, so lambdas bind it to fit the signature of
    // build.
    const std::vector<Case> cases = {
        {"slider-crank", sliderCrank, {{"CrankPin", 3}, {"CrankPin", 4}, {"Slide", 3}}},
        {"four-bar", fourBar, {{"RevB", 3}, {"RevC", 3}, {"RevD", 3}}},
        {"ladder of 1", [](Mechanism& m) { ladder(m, 1); }, {{"Pivot0", 3}, {"Pivot1", 4}, {"Right0", 3}}},
        {"ladder of 3",
         [](Mechanism& m) { ladder(m, 3); },
         {{"Pivot0", 3},
          {"Pivot1", 3},
          {"Pivot1", 4},
          {"Pivot2", 3},
          {"Pivot2", 4},
          {"Pivot3", 3},
          {"Right0", 3},
          {"Right1", 3},
          {"Right2", 3}}},
        {"ladder of 12",
         [](Mechanism& m) { ladder(m, 12); },
         {{"Left7", 4},   {"Pivot0", 3},  {"Pivot1", 3},  {"Pivot1", 4},  {"Pivot10", 3}, {"Pivot11", 3},
          {"Pivot11", 4}, {"Pivot12", 4}, {"Pivot2", 3},  {"Pivot2", 4},  {"Pivot3", 3},  {"Pivot3", 4},
          {"Pivot4", 3},  {"Pivot4", 4},  {"Pivot5", 3},  {"Pivot5", 4},  {"Pivot6", 3},  {"Pivot6", 4},
          {"Pivot7", 3},  {"Pivot7", 4},  {"Pivot8", 3},  {"Pivot8", 4},  {"Pivot9", 3},  {"Pivot9", 4},
          {"Right0", 3},  {"Right1", 3},  {"Right10", 3}, {"Right11", 3}, {"Right2", 3},  {"Right3", 3},
          {"Right4", 3},  {"Right5", 3},  {"Right6", 3},  {"Right7", 3},  {"Right8", 3},  {"Right9", 3}}},
        {"gear pair", gearPair, {}},
        {"rack and pinion", rackAndPinion, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A builder only adds to the mechanism it is given, so each case needs a new one; parts
        // and joints left from the previous model would change the eliminations.
        Mechanism mech;
        c.build(mech);
        Removed removed = assembled(mech);
        // Whole sets are compared, so an extra removal fails as well as a missing one, even when
        // the number removed stays the same. The loop still goes on to the remaining models.
        EXPECT_EQ(removed, c.removed);
    }
}

} // namespace
} // namespace Qor::testing
