// The object layer of the text model: names, poses, mass markers, settings, and the solver objects
// that connectors, motions and limits build.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "KRDLAssemblyFixture.h"
#include "joints/AngleJoint.h"
#include "joints/AtPointJoint.h"
#include "joints/CompoundJoint.h"
#include "joints/GearJoint.h"
#include "joints/InLineJoint.h"
#include "joints/InPlaneJoint.h"
#include "joints/Joint.h"
#include "joints/LimitIJ.h"
#include "joints/PrescribedMotion.h"
#include "mechanisms/CaptureLog.h"
#include "model/Constraint.h"
#include "model/EndFramec.h"
#include "model/Item.h"
#include "model/System.h"
#include "model/Units.h"
#include "numerics/CREATE.h"
#include "numerics/EulerAngles.h"
#include "numerics/EulerParameters.h"
#include "numerics/Exceptions.h"
#include "textmodel/ExternalSystem.h"

namespace Qor::testing {
namespace {

using MatPtr = std::shared_ptr<FullMatrix<double>>;

// Compares the leading 3×3 block entry by entry and returns the largest absolute gap, so both
// matrices need at least three rows and columns. A result of exactly 0.0 means equal entries,
// which is why some tests compare it with EXPECT_EQ and others with a bound near rounding error.
double maxDifference(const FullMatrix<double>& a, const FullMatrix<double>& b) {
    double d = 0.0;
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            d = std::max(d, std::abs(a.rowAt(i)[j] - b.rowAt(i)[j]));
        }
    }
    return d;
}

// Builds a rotation matrix from an axis and an angle in radians by way of Euler parameters. calc()
// has to run before aA is read, because it derives the matrix from the four parameters. The slerp
// test passes 1, 2, 3 as the axis, so callers give a direction and not a unit vector.
MatPtr axisAngle(double ux, double uy, double uz, double angle) {
    auto e = std::make_shared<EulerParameters<double>>(
        std::make_shared<FullColumn<double>>(ListD{ux, uy, uz}), angle);
    // The copy keeps the caller's matrix independent of the temporary Euler parameters, which go
    // away when this function returns.
    e->calc();
    return e->aA->copy();
}

// The angle of the relative rotation between two orientations.
double angleBetween(const FullMatrix<double>& a, const FullMatrix<double>& b) {
    // The double loop sums a[k][i]·b[k][i], which is the trace of aᵀ·b, without forming the
    // product. That product is the rotation from one orientation to the other, and the trace of a
    // rotation by θ is 1 + 2·cos θ.
    double trace = 0.0;
    for (size_t i = 0; i < 3; i++) {
        for (size_t k = 0; k < 3; k++) {
            trace += a.rowAt(k)[i] * b.rowAt(k)[i];
        }
    }
    // For a turn of 5° the trace is about 2.99239, the halved value 0.99619 and the result 0.08727
    // rad. With equal inputs rounding can push the argument a hair above 1, where acos gives NaN;
    // the clamp prevents that. The sign of the turn is lost, so the result lies between 0 and π.
    return std::acos(std::clamp((trace - 1.0) / 2.0, -1.0, 1.0));
}

// ---- Names ----

TEST(KRDLItems, FullNamesSkipReferencePoints) {
    // The argument of fullName is a suffix that goes behind the item's own path, so a child can
    // pass its own "/name" up to its owner and get the complete path back.
    auto assembly = KRDLAssembly::With();
    assembly->setName("Assembly1");
    EXPECT_EQ(assembly->fullName(""), "/Assembly1");
    EXPECT_EQ(assembly->fullName("/Part7"), "/Assembly1/Part7");

    auto groundMarker = newMarker("Marker2", 0, 0, 0);
    assembly->addMarker(groundMarker);
    auto part = newPart("Part1", 0, 0, 0);
    auto onPart = newMarker("Marker1", 0, 0, 0);
    part->addMarker(onPart);
    assembly->addPart(part);
    auto joint = KRDLFixedJoint::With();
    joint->setName("Joint1");
    assembly->addJoint(joint);

    // The ground marker hangs directly under the assembly, while the other goes from the part
    // straight to the marker. No segment for a reference point appears between them, and
    // connectors must use the same form when they name a marker.
    EXPECT_EQ(groundMarker->fullName(""), "/Assembly1/Marker2");
    EXPECT_EQ(onPart->fullName(""), "/Assembly1/Part1/Marker1");
    EXPECT_EQ(joint->fullName(""), "/Assembly1/Joint1");
    EXPECT_EQ(joint->classname(), "KRDLFixedJoint");
    EXPECT_EQ(assembly->markerAt("/Assembly1/Part1/Marker1"), onPart);
    EXPECT_EQ(assembly->markerAt("/Assembly1/Marker2"), groundMarker);
    // Marker2 exists, but on the assembly and not on Part1. The lookup matches the whole path, so
    // it yields null here instead of falling back to a marker that merely has the same last name.
    EXPECT_EQ(assembly->markerAt("/Assembly1/Part1/Marker2"), nullptr);
    EXPECT_EQ(onPart->part(), part.get());
    // A marker on the assembly belongs to no part, and this null is how ground markers differ from
    // part markers. root() still leads from a part's marker up to the assembly.
    EXPECT_EQ(groundMarker->part(), nullptr);
    EXPECT_EQ(onPart->root(), assembly.get());
}

TEST(KRDLItems, NamesTheTextFormCannotHoldAreRefused) {
    auto part = KRDLPart::With();
    // A tab inside the name and a blank at its start are both refused by the setter itself, at the
    // time of the call. A blank between other characters is part of a valid name.
    EXPECT_THROW(part->setName("Part\t1"), std::invalid_argument);
    EXPECT_THROW(part->setName(" Part1"), std::invalid_argument);
    EXPECT_NO_THROW(part->setName("Part 1"));
}

// ---- Owners and units ----

TEST(KRDLItems, DefaultChildrenKnowTheirOwner) {
    auto assembly = KRDLAssembly::With();
    // The default children exist as soon as the owner does, and their owner link must be in place
    // from the start: they reach their units, and the path used in error messages, through it.
    EXPECT_EQ(assembly->constantGravity->owner, assembly.get());
    EXPECT_EQ(assembly->simulationParameters->owner, assembly.get());
    EXPECT_EQ(assembly->animationParameters->owner, assembly.get());
    EXPECT_EQ(assembly->principalMassMarker->owner, assembly.get());
    auto part = KRDLPart::With();
    EXPECT_EQ(part->principalMassMarker->owner, part.get());
    // This part is made by its plain constructor instead of With(), so it shows that the owner
    // link does not depend on the factory. It also stays outside the assembly for the units check
    // below.
    auto unmade = std::make_shared<KRDLPart>();
    EXPECT_EQ(unmade->principalMassMarker->owner, unmade.get());

    // Units come from the assembly; an item not yet added anywhere has the neutral units.
    assembly->addPart(part);
    // The mass marker finds its units by climbing from owner to owner, so adding the part to the
    // assembly is enough. Nothing has to be pushed down to the children, and the result is the
    // assembly's own units object.
    EXPECT_EQ(part->principalMassMarker->qorUnits(), assembly->units);
    auto loose = KRDLMarker::With();
    EXPECT_EQ(loose->qorUnits()->length, 1.0);
    // The climb from this marker ends at a part without an assembly, so the neutral factor 1.0
    // applies here just as it does for the loose marker.
    EXPECT_EQ(unmade->principalMassMarker->qorUnits()->mass, 1.0);
}

// ---- Poses ----

TEST(KRDLItems, PoseSettersNeverWriteIntoTheSavedPose) {
    // newPart fixes the pose at the origin as the saved one. The two setters then change the
    // current pose, and restorePosRot brings the saved pose back. If a setter wrote through the
    // shared column, the saved x would have become 1 and the restore would return that.
    auto part = newPart("Part1", 0, 0, 0);
    part->setPosition3D(1, 2, 3);
    part->setRotationMatrix(rotationZ(0.5));
    // Keeps the column set by the first call alive through the restore and the two later calls to
    // the setter. Its z value must still be 3 at the end of the test.
    auto afterFirst = part->position3D;
    part->restorePosRot();
    EXPECT_EQ((*part->position3D)[0], 0.0);
    EXPECT_EQ(maxDifference(*part->rotationMatrix, *FullMatrix<double>::identitysptr(3)), 0.0);
    // Setting again replaces the member: the column handed out before keeps its values.
    part->setPosition3D(1, 2, 3);
    auto handedOut = part->position3D;
    part->setPosition3D(4, 5, 6);
    EXPECT_EQ((*handedOut)[0], 1.0);
    EXPECT_EQ((*afterFirst)[2], 3.0);
}

TEST(KRDLItems, EulerParametersAndBryantAnglesRoundTrip) {
    auto item = KRDLMarker::With();
    // The first of the four numbers is the scalar part, so 1, 0, 0, 0 is the identity. The result
    // is compared exactly, since no rounding should arise from these values.
    item->setQuarternions(1, 0, 0, 0);
    EXPECT_EQ(maxDifference(*item->rotationMatrix, *FullMatrix<double>::identitysptr(3)), 0.0);
    double q0, q1, q2, q3;
    item->getQuarternions(q0, q1, q2, q3);
    EXPECT_EQ(q0, 1.0);
    EXPECT_EQ(q1, 0.0);

    // The pitch is the middle angle of an x-y-z sequence. At 1.5 it is close to π/2, where the
    // first and third axes nearly line up and the angles become sensitive to rounding.
    for (double pitch : {0.0, 0.7, -1.2, 1.5}) {
        auto a = FullMatrix<double>::rotatex(0.3)
                     ->timesFullMatrix(FullMatrix<double>::rotatey(pitch))
                     ->timesFullMatrix(FullMatrix<double>::rotatez(-2.1));
        item->setRotationMatrix(a);
        item->getQuarternions(q0, q1, q2, q3);
        auto rebuilt = KRDLMarker::With();
        rebuilt->setQuarternions(q0, q1, q2, q3);
        // The quaternion may come back with either sign, as q and -q stand for the same rotation.
        // The test therefore compares the rebuilt matrices and not the four numbers.
        EXPECT_LT(maxDifference(*rebuilt->rotationMatrix, *a), 1e-15) << pitch;

        auto angles = a->bryantAngles();
        // Rebuilds the matrix from the three angles in the order x, y, z. The order has to be set
        // before calc(), which multiplies the single turns in that sequence. The bound is looser
        // than for the quaternions, since recovering angles near a pitch of π/2 magnifies
        // rounding.
        EulerAngles<double> bryant{(*angles)[0], (*angles)[1], (*angles)[2]};
        bryant.setRotOrder(1, 2, 3);
        bryant.calc();
        EXPECT_LT(maxDifference(*bryant.aA, *a), 1e-12) << pitch;
    }
}

TEST(KRDLItems, SlerpTakesTheShorterArc) {
    // Both rotations share one axis and differ by 10°, so the halfway rotation must lie 5° from
    // each end. That makes the expected result independent of the interpolation formula.
    auto a = axisAngle(1, 2, 3, 0.4);
    auto b = axisAngle(1, 2, 3, 0.4 + 10.0 * kPi / 180.0);
    auto qa = a->asEulerParameters();
    auto qb = b->asEulerParameters();
    // The negated quaternion is the same rotation as qb but lies on the far side of the
    // four-dimensional sphere. Interpolating toward it directly would go the long way round,
    // through 350°, and the midpoint would be 175° from each end instead of 5°.
    auto negated = qb->times(-1.0);
    for (const auto& target : {qb, negated}) {
        // The result of slerp arrives with aA already computed, so the checks below read the
        // matrix without a call to calc().
        auto half = KRDLSpatialItem::slerp(qa, target, 0.5);
        double norm = 0.0;
        for (size_t i = 0; i < 4; i++) {
            norm += (*half)[i] * (*half)[i];
        }
        EXPECT_NEAR(norm, 1.0, 1e-15);
        EXPECT_NEAR(angleBetween(*half->aA, *a), 5.0 * kPi / 180.0, 1e-12);
        EXPECT_NEAR(angleBetween(*half->aA, *b), 5.0 * kPi / 180.0, 1e-12);
    }
    // Identical rotations give the old one back.
    auto same = KRDLSpatialItem::slerp(qa, qa, 0.25);
    // Between equal quaternions the angle is zero, and the textbook weights sin((1-t)·θ)/sin θ
    // would divide zero by zero. Equal ends are therefore a case of their own for the
    // interpolation.
    EXPECT_LT(maxDifference(*same->aA, *a), 1e-15);
}

// rpmp = Mᵀ·(R.position3D + R.rotationMatrix·marker.position3D - M.position3D).
struct RpmpCase {
    // The label becomes part of the test's name, so it must be unique within the suite and made of
    // letters, digits or underscores. Both turns are in radians about z, and expected is the
    // marker's position relative to the mass marker, in the mass marker's axes.
    const char* label;
    double refPointTurn;
    double massMarkerTurn;
    double expected[3];
};

class MarkerOffsets : public ::testing::TestWithParam<RpmpCase> {};

TEST_P(MarkerOffsets, FollowTheReferencePointAndTheMassMarker) {
    const RpmpCase& c = GetParam();
    // The part sits away from the origin on purpose. Its own position does not occur in the
    // formula for rpmp, so 5, 6, 7 must leave no trace in the expected values.
    auto part = newPart("Part1", 5, 6, 7);
    part->principalMassMarker->setPosition3D(0, 0, 3);
    part->principalMassMarker->setRotationMatrix(rotationZ(c.massMarkerTurn));
    auto refPoint = KRDLRefPoint::With();
    refPoint->setPosition3D(0, 2, 0);
    refPoint->setRotationMatrix(rotationZ(c.refPointTurn));
    part->addRefPoint(refPoint);
    auto marker = newMarker("Marker1", 1, 0, 0);
    // The marker goes onto the reference point and not directly onto the part, so its position 1,
    // 0, 0 is first turned and shifted by the reference point.
    refPoint->addMarker(marker);
    auto rpmp = marker->rpmp();
    for (size_t i = 0; i < 3; i++) {
        EXPECT_NEAR((*rpmp)[i], c.expected[i], 1e-15) << i;
    }
    // aApm = Mᵀ·R·marker: the marker turns with the reference point, seen in principal axes.
    EXPECT_LT(maxDifference(*marker->aApm(), *rotationZ(c.refPointTurn - c.massMarkerTurn)), 1e-15);
}

// The plain case gives (0,2,0) + (1,0,0) - (0,0,3) = (1,2,-3). Turning the reference point by 90°
// changes the marker's offset to (0,1,0), hence (0,3,-3). Turning the mass marker instead
// expresses (1,2,-3) in axes rotated by 90°, hence (2,-1,-3).
INSTANTIATE_TEST_SUITE_P(Rpmp, MarkerOffsets,
                         ::testing::Values(RpmpCase{"plain", 0.0, 0.0, {1, 2, -3}},
                                           RpmpCase{"turnedRefPoint", kPi / 2, 0.0, {0, 3, -3}},
                                           RpmpCase{"turnedMassMarker", 0.0, kPi / 2, {2, -1, -3}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(KRDLItems, UniqueMarkerNameFillsTheFirstGap) {
    auto part = newPart("Part1", 0, 0, 0);
    part->addMarker(newMarker("Marker0", 0, 0, 0));
    part->addMarker(newMarker("Marker2", 0, 0, 0));
    // The number is the lowest one that is free. Counting the existing markers would give 2 here
    // and so a name that is already taken.
    EXPECT_EQ(part->generateUniqueMarkerName(), "Marker1");
}

// ---- Values that would start a run from NaN ----

struct BadValueCase {
    // Each case starts from a pendulum that runs, damages one value through spoil, and names the
    // text that the error must contain. The path inside that text matters as much as the reason,
    // because it tells a user which item to correct.
    const char* label;
    std::function<void(Pendulum&)> spoil;
    const char* expectedText;
};

class BadValues : public ::testing::TestWithParam<BadValueCase> {};

TEST_P(BadValues, AreRefusedWhenTheSolverObjectIsBuilt) {
    const auto& c = GetParam();
    // The pendulum is built afresh for each case, so exactly one thing is wrong with it when the
    // run starts.
    Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.1, 0.1);
    c.spoil(p);
    try {
        // These errors leave runKINEMATIC as exceptions, unlike the solver's stops, which the
        // assembly records and which lastRunStopped reports. Reaching FAIL means that the bad
        // value got through to the solver.
        capturedLog([&] { p.assembly->runKINEMATIC(); });
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(c.expectedText), std::string::npos) << e.what();
    }
}

// Doubles as the mark for "this joint kind has no parameter" in the joint tests further down,
// where it is detected with std::isnan because NaN compares unequal to itself.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The blame goes to the nearest item that has a path of its own: a marker is named itself, while a
// bad mass marker or reference point is reported under its part and gravity under the assembly.
// The reflection has orthonormal columns and differs from a rotation in the sign of its
// determinant alone, so testing orthogonality would not reveal it.
INSTANTIATE_TEST_SUITE_P(
    NonFinite, BadValues,
    ::testing::Values(
        BadValueCase{"position", [](Pendulum& p) { p.part->setPosition3D(kNaN, 0, 0); },
                     "/Assembly1/Part1: position3D is not finite"},
        BadValueCase{"scaledRotation",
                     [](Pendulum& p) { p.part->setRotationMatrix(2, 0, 0, 0, 2, 0, 0, 0, 2); },
                     "/Assembly1/Part1: rotationMatrix is not a rotation"},
        BadValueCase{"reflection", [](Pendulum& p) { p.part->setRotationMatrix(1, 0, 0, 0, 1, 0, 0, 0, -1); },
                     "/Assembly1/Part1: rotationMatrix is not a rotation"},
        BadValueCase{"velocity", [](Pendulum& p) { p.part->setVelocity3D(0, kInf, 0); },
                     "/Assembly1/Part1: velocity3D is not finite"},
        BadValueCase{"mass", [](Pendulum& p) { p.part->principalMassMarker->setMass(kNaN); },
                     "/Assembly1/Part1: mass is not finite"},
        BadValueCase{"inertia",
                     [](Pendulum& p) { p.part->principalMassMarker->setMomentOfInertias(1, kInf, 1); },
                     "/Assembly1/Part1: moment of inertia is not finite"},
        BadValueCase{"markerPosition",
                     [](Pendulum& p) { p.part->markerList()->at(0)->setPosition3D(0, kNaN, 0); },
                     "/Assembly1/Part1/Marker1: position3D is not finite"},
        BadValueCase{"referencePoint",
                     [](Pendulum& p) { p.part->refPoints->at(0)->setPosition3D(0, 0, kInf); },
                     "/Assembly1/Part1: reference point position3D is not finite"},
        BadValueCase{"gravity", [](Pendulum& p) { p.assembly->constantGravity->setg(0, kNaN, 0); },
                     "/Assembly1: gravity is not finite"},
        BadValueCase{"limitValue",
                     [](Pendulum& p) {
                         // The limit is given as text and evaluated when the solver object is
                         // built, so the setter accepts "1/0" and the infinite value comes to
                         // light in the run. Joint, type and tolerance are all valid, which leaves
                         // the limit's value as the sole reason for an error.
                         auto stop = KRDLRotationLimit::With();
                         stop->setName("Stop");
                         stop->setmotionJoint("/Assembly1/Joint1");
                         stop->settype("=<");
                         stop->setlimit("1/0");
                         stop->settol("1.0e-9");
                         p.assembly->addLimit(stop);
                     },
                     "/Assembly1/Stop: \"1/0\" is not a finite number"},
        BadValueCase{"screwPitch",
                     [](Pendulum& p) {
                         // The screw joins two markers that exist and has a name, so that the
                         // check of the pitch is reached instead of an error about an absent
                         // marker.
                         auto screw = KRDLScrewJoint::With();
                         screw->setName("Screw1");
                         screw->setMarkerI("/Assembly1/Part1/Marker1");
                         screw->setMarkerJ("/Assembly1/Marker1");
                         screw->pitch = kNaN;
                         p.assembly->addJoint(screw);
                     },
                     "/Assembly1/Screw1: pitch is not finite"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(KRDLItems, RotationWrittenWithSixDigitsIsAccepted) {
    Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.0, 0.1);
    // With six digits the first column has the squared length 0.866025² + 0.5² ≈ 0.9999993, about
    // 7e-7 short of 1. The check for a rotation must have a tolerance wider than that, or models
    // written with rounded numbers would be refused.
    p.part->setRotationMatrix(0.866025, -0.5, 0, 0.5, 0.866025, 0, 0, 0, 1);
    capturedLog([&] { p.assembly->runKINEMATIC(); });
    EXPECT_FALSE(p.assembly->lastRunStopped()) << p.assembly->lastRunMessage();
    // The end time is 0, so there are no output steps: the series holds the input state and the
    // initial conditions.
    EXPECT_EQ(p.part->xs->size(), 2u);
}

// A joint on the markers of the pendulum's drive sees the drive's time-driven frame in place of
// the part's marker. A weld there conflicts with the drive, whether the revolute is kept or not
// (then the part starts at the drive's angle, away from the weld's); the run must stop rather than
// turn the welded part. A second hinge or a ball joint there agrees with the drive and runs.
TEST(KRDLItems, AJointOnADrivenMarkerHoldsBetweenItsMarkersOrTheRunStops) {
    struct Case {
        // An empty stop text marks a case that is expected to run through, and entries is then not
        // looked at. For the others, stop is the beginning of the expected message without its
        // "Qor: " prefix.
        const char* label;
        std::function<std::shared_ptr<KRDLJoint>()> make;
        bool keepRevolute;
        const char* stop;
        // Entries of the part's series when it stops: the input state, then the initial
        // conditions unless the assembly already fails.
        size_t entries;
    };
    // The cases keep a plain pointer into this string, so it has to live as long as they do. The
    // message names both sides of the conflict: the weld with the equation that fails, and the
    // motion that drives the weld's frame.
    const std::string weldStop = "The constraints cannot all be met: FixedJoint /Assembly1/Weld does not hold "
                                 "between its markers (DirectionCosineConstraintIyJx) where ZRotation "
                                 "/Assembly1/Motion1 drives its frame I.";
    const Case cases[] = {
        {"weld beside the driven revolute", [] { return KRDLFixedJoint::With(); }, true, weldStop.c_str(), 2},
        {"weld alone, started at the drive's angle", [] { return KRDLFixedJoint::With(); }, false,
         weldStop.c_str(), 1},
        {"second hinge", [] { return KRDLRevoluteJoint::With(); }, true, "", 0},
        {"ball joint", [] { return KRDLSphericalJoint::With(); }, true, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Pendulum p(0, 0, 1.0, 0.0, 1.0, 0.3, 0.1);
        if (!c.keepRevolute) {
            // Without the revolute the motion has to stand on its own markers, so its link to the
            // joint is cleared as well as the joint list. The new drive starts at 0.5 rad instead
            // of zero, and the part is placed to match it at (cos 0.5, sin 0.5) with the same
            // turn. The weld is then violated from the outset, which is why this case stops one
            // entry earlier.
            p.assembly->joints->clear();
            p.motion->setMotionJoint("");
            p.motion->setRotationZ("-0.5-time");
            p.part->setPosition3D(std::cos(0.5), std::sin(0.5), 0.0);
            p.part->setRotationMatrix(rotationZ(0.5));
        }
        auto joint = c.make();
        // The name is the same for every kind, so the hinge and the ball joint are called Weld
        // too.
        joint->setName("Weld");
        joint->setMarkerI("/Assembly1/Part1/Marker1");
        joint->setMarkerJ("/Assembly1/Marker1");
        p.assembly->addJoint(joint);
        std::string log = capturedLog([&] { p.assembly->runKINEMATIC(); });
        if (std::string(c.stop).empty()) {
            EXPECT_FALSE(p.assembly->lastRunStopped()) << p.assembly->lastRunMessage();
            // Input state, initial conditions and the outputs at 0.1, 0.2 and 0.3 make five
            // entries. ASSERT is used so that back() is not called on a series of unexpected
            // length.
            ASSERT_EQ(p.part->xs->size(), 5u);
            // The part's center is one unit from the pivot and the drive turns it at one radian
            // per unit of time, so at 0.3 its x is cos 0.3.
            EXPECT_NEAR(p.part->xs->back(), std::cos(0.3), 1e-9);
            continue;
        }
        EXPECT_TRUE(p.assembly->lastRunStopped());
        // rfind with position 0 can match at the very start alone, so this tests for a prefix.
        // Further text after the expected sentence does not break the test.
        EXPECT_EQ(p.assembly->lastRunMessage().rfind(std::string("Qor: ") + c.stop, 0), 0u)
            << p.assembly->lastRunMessage();
        EXPECT_EQ(p.part->xs->size(), c.entries);
    }
}

// Every joint kind between the pendulum's two markers, with MarkerI on the ground and MarkerJ on
// the part and the other way round, while the drive turns the part from the ground marker (whose
// end frame is thereby time-driven). Each model either runs, following the drive, or stops with a
// message that names the joint or the items in conflict; none fails on the order in which the
// frames and the measures are initialised.
TEST(KRDLItems, EveryJointKindRunsOrStopsWithMarkerIOnTheGroundOrOnThePart) {
    struct Case {
        // The kind serves as the trace label, and the factory returns a fresh joint for each call
        // because every case is run twice with the markers exchanged.
        const char* kind;
        std::function<std::shared_ptr<KRDLJoint>()> make;
        // Agrees with a turn about the markers' common z axis.
        bool runs;
    };
    // The compound kinds with their two points a unit apart.
    auto apart = [](auto joint) -> std::shared_ptr<KRDLJoint> {
        joint->distanceIJ = 1.0;
        return joint;
    };
    // The kinds that must run leave the turn about z free and agree with coincident origins.
    // FixedJoint, NoRotationJoint and TranslationalJoint hold the orientation and so oppose the
    // drive. Gear and rack get radii other than zero, so that they are not turned away for a zero
    // radius before their equations are tried.
    const Case cases[] = {
        {"AngleJoint", [] { return KRDLAngleJoint::With(); }, true},
        {"GearJoint",
         [] {
             auto gear = KRDLGearJoint::With();
             gear->radiusI = 1.0;
             gear->radiusJ = 2.0;
             return gear;
         },
         false},
        {"NoRotationJoint", [] { return KRDLNoRotationJoint::With(); }, false},
        {"ParallelAxesJoint", [] { return KRDLParallelAxesJoint::With(); }, true},
        {"PerpendicularJoint", [] { return KRDLPerpendicularJoint::With(); }, false},
        {"RackPinionJoint",
         [] {
             auto rack = KRDLRackPinionJoint::With();
             rack->pitchRadius = 1.0;
             return rack;
         },
         false},
        {"ScrewJoint",
         [] {
             auto screw = KRDLScrewJoint::With();
             screw->pitch = 1.0;
             return screw;
         },
         false},
        {"ConstantVelocityJoint", [] { return KRDLConstantVelocityJoint::With(); }, false},
        {"FixedJoint", [] { return KRDLFixedJoint::With(); }, false},
        {"RevoluteJoint", [] { return KRDLRevoluteJoint::With(); }, true},
        {"SphericalJoint", [] { return KRDLSphericalJoint::With(); }, true},
        {"UniversalJoint", [] { return KRDLUniversalJoint::With(); }, false},
        {"SphSphJoint", [&] { return apart(KRDLSphSphJoint::With()); }, false},
        {"CylSphJoint", [&] { return apart(KRDLCylSphJoint::With()); }, false},
        {"RevCylJoint", [&] { return apart(KRDLRevCylJoint::With()); }, false},
        {"RevRevJoint", [&] { return apart(KRDLRevRevJoint::With()); }, false},
        {"CylindricalJoint", [] { return KRDLCylindricalJoint::With(); }, true},
        {"PointInLineJoint", [] { return KRDLPointInLineJoint::With(); }, true},
        {"TranslationalJoint", [] { return KRDLTranslationalJoint::With(); }, false},
        {"LineInPlaneJoint", [] { return KRDLLineInPlaneJoint::With(); }, false},
        {"PlanarJoint", [] { return KRDLPlanarJoint::With(); }, true},
        {"PointInPlaneJoint", [] { return KRDLPointInPlaneJoint::With(); }, true},
    };
    for (const auto& c : cases) {
        for (bool iOnGround : {true, false}) {
            SCOPED_TRACE(std::string(c.kind) + (iOnGround ? ", MarkerI on the ground" : ", MarkerI on the part"));
            Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.2, 0.1);
            p.motion->setMarkerI("/Assembly1/Marker1");
            p.motion->setMarkerJ("/Assembly1/Part1/Marker1");
            p.motion->setMotionJoint("");
            auto joint = c.make();
            joint->setName("K1");
            joint->setMarkerI(iOnGround ? "/Assembly1/Marker1" : "/Assembly1/Part1/Marker1");
            joint->setMarkerJ(iOnGround ? "/Assembly1/Part1/Marker1" : "/Assembly1/Marker1");
            p.assembly->addJoint(joint);
            // A conflict must end as a recorded stop. An exception that reaches the caller, such
            // as one for a singular matrix, counts as a failure here.
            EXPECT_NO_THROW(capturedLog([&] { p.assembly->runKINEMATIC(); }));
            if (c.runs) {
                EXPECT_FALSE(p.assembly->lastRunStopped()) << p.assembly->lastRunMessage();
                // With an end time of 0.2 and a step of 0.1 the series has four entries: input,
                // initial conditions and two outputs. The cosine is the same for a turn in either
                // direction, so the check also holds with the motion's markers reversed.
                ASSERT_EQ(p.part->xs->size(), 4u);
                EXPECT_NEAR(p.part->xs->back(), std::cos(0.2), 1e-9);
                continue;
            }
            EXPECT_TRUE(p.assembly->lastRunStopped());
            // The wording differs from kind to kind, so the test asks just for the common prefix
            // and for a path that tells the user where to look.
            EXPECT_EQ(p.assembly->lastRunMessage().rfind("Qor: ", 0), 0u) << p.assembly->lastRunMessage();
            EXPECT_NE(p.assembly->lastRunMessage().find("/Assembly1/"), std::string::npos)
                << p.assembly->lastRunMessage();
        }
    }
}

// A joint or motion whose equations depend on no coordinate (its markers on one part, or at one
// point where its measure needs a direction) stops the assembly with a message that names it and
// says why, instead of a singular matrix without a word.
TEST(KRDLItems, AJointWhoseEquationsVanishStopsTheRunNamingItAndWhy) {
    struct Case {
        // The message is compared in full, so a change of wording in the solver has to be carried
        // over to this table.
        const char* label;
        std::function<void(Pendulum&)> add;
        const char* message;
    };
    // Sets the name and both markers before the joint is added, so each case states merely the
    // joint and where its ends are.
    auto addJoint = [](Pendulum& p, std::shared_ptr<KRDLJoint> joint, const char* markerI, const char* markerJ) {
        joint->setName("K1");
        joint->setMarkerI(markerI);
        joint->setMarkerJ(markerJ);
        p.assembly->addJoint(joint);
    };
    const Case cases[] = {
        {"both markers on the ground",
         [&](Pendulum& p) {
             // Marker2 is a second point on the ground, one unit along y. Both ends of the joint
             // then belong to the assembly, and no part coordinate enters its equations whatever
             // the distance is.
             p.assembly->addMarker(newMarker("Marker2", 0.0, 1.0, 0.0));
             addJoint(p, KRDLRevoluteJoint::With(), "/Assembly1/Marker1", "/Assembly1/Marker2");
         },
         "Qor: The position equations cannot be solved: the equations of RevoluteJoint /Assembly1/K1 vanish "
         "(DirectionCosineConstraintIzJx, DirectionCosineConstraintIzJy): both of its markers are on "
         "/Assembly1, so nothing moves one against the other."},
        {"a marker joined to itself",
         [&](Pendulum& p) {
             // Here both ends are the same marker of a moving part. The part's coordinates cancel
             // in the difference, so the three equations vanish although the part itself can move.
             addJoint(p, KRDLSphericalJoint::With(), "/Assembly1/Part1/Marker1", "/Assembly1/Part1/Marker1");
         },
         "Qor: The position equations cannot be solved: the equations of SphericalJoint /Assembly1/K1 vanish "
         "(AtPointConstraintIJX, AtPointConstraintIJY, AtPointConstraintIJZ): both of its markers are on "
         "/Assembly1/Part1, so nothing moves one against the other."},
        {"a motion with both markers on the ground",
         [&](Pendulum& p) {
             // The message speaks of a ZRotation, the solver object that this motion builds,
             // followed by the path of the text item. Readers of the log therefore meet the
             // solver's class names and the model's own names side by side.
             auto motion = KRDLRotationalMotion::With();
             motion->setName("Spin");
             motion->setMarkerI("/Assembly1/Marker1");
             motion->setMarkerJ("/Assembly1/Marker1");
             motion->setRotationZ("time");
             p.assembly->addMotion(motion);
         },
         "Qor: The position equations cannot be solved: the equations of ZRotation /Assembly1/Spin vanish "
         "(DirectionCosineConstraintIyJx): both of its markers are on /Assembly1, so nothing moves one "
         "against the other."},
        {"a gear on coincident markers",
         [&](Pendulum& p) {
             // The radii are given so that the run gets past the check for a zero radius. What
             // remains is the measure along the line between the two markers, and that line has no
             // direction when they coincide.
             auto gear = KRDLGearJoint::With();
             gear->radiusI = 1.0;
             gear->radiusJ = 2.0;
             addJoint(p, gear, "/Assembly1/Part1/Marker1", "/Assembly1/Marker1");
         },
         "Qor: The position equations cannot be solved: the equations of GearJoint /Assembly1/K1 vanish "
         "(GearConstraintIJ): its markers coincide, where its measure has no direction."},
        {"a constant-velocity joint on coincident markers",
         [&](Pendulum& p) {
             addJoint(p, KRDLConstantVelocityJoint::With(), "/Assembly1/Part1/Marker1", "/Assembly1/Marker1");
         },
         "Qor: The position equations cannot be solved: the equations of ConstantVelocityJoint /Assembly1/K1 "
         "vanish (ConstVelConstraintIJ): its markers coincide, where its measure has no direction."},
        {"a sphere-sphere link on coincident markers",
         [&](Pendulum& p) {
             // This link is stopped by its own distance constraint and not by the solve that finds
             // vanishing equations, so its message has another form: joint first, then the
             // constraint and the reason.
             auto link = KRDLSphSphJoint::With();
             link->distanceIJ = 1.0;
             addJoint(p, link, "/Assembly1/Part1/Marker1", "/Assembly1/Marker1");
         },
         "Qor: SphSphJoint /Assembly1/K1: DistanceConstraintIqcJqc has no direction: the origins of its end "
         "frames coincide."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.2, 0.1);
        c.add(p);
        std::string log;
        EXPECT_NO_THROW(log = capturedLog([&] { p.assembly->runKINEMATIC(); }));
        EXPECT_TRUE(p.assembly->lastRunStopped());
        EXPECT_EQ(p.assembly->lastRunMessage(), c.message);
        // Stopped in the first assembly pass: one search, no loop.
        size_t searches = 0;
        // Counts how often the phrase occurs in the log, moving the start one character past each
        // hit. More than one search would mean that the assembly started over with the same
        // unsolvable equations.
        for (size_t at = log.find("Checking for redundant constraints."); at != std::string::npos;
             at = log.find("Checking for redundant constraints.", at + 1)) {
            searches++;
        }
        EXPECT_LE(searches, 1u);
        // The single entry is the input state. The stop comes before the initial conditions are
        // recorded, so a failed assembly adds nothing to the part's series.
        EXPECT_EQ(p.part->xs->size(), 1u);
    }
}

// A run that a phase solve ends keeps the error's own text as its message; its report adds the
// solver's explanation from the log, the time, the phase and the cause: the drive expression that
// is not finite there, or the joint whose equation the last iteration left furthest from zero.
// An error that passes to the caller (a singular matrix) is reported the same way.
TEST(KRDLItems, ARunEndedInAPhaseSolveReportsTheTimeThePhaseAndTheCause) {
    struct Case {
        const char* label;
        std::function<std::shared_ptr<KRDLAssembly>()> make;
        // The error's text: the stop's message, or what() of the error that passes.
        const char* message;
        // The whole report, or its start and end around "..." (an iteration's residual).
        std::string report;
        // True when the error leaves runKINEMATIC as a SingularMatrixError instead of being
        // recorded as a stop. It decides whether the text is taken from what() or from
        // lastRunMessage.
        bool passes;
    };
    // Returns a factory, so the model is built inside the loop and not while the table is set up.
    // The assembly is shared and outlives the local fixture object. The run lasts until 1.0, so
    // both drives reach their critical time 0.5 on the way.
    auto drivenPendulum = [](const char* drive) {
        return [drive] {
            Pendulum p(0, 0, 1.0, 9.81, 1.0, 1.0, 0.1);
            p.motion->setRotationZ(drive);
            return p.assembly;
        };
    };
    // Zero iterations means that the value was not finite before the first correction. At 0.5 the
    // drive (0.5-time)^0.5 is 0, so its position is still solvable, but its rate -0.5/√0 is -inf.
    // The drive 1/(time-0.5) is already inf itself, so that run ends in the position solve.
    const std::string noConvergence = "iterNo > iterMax: No convergence after 0 iterations. ";
    const std::string incompatible = "A geometrically incompatible system has been specified. Or the system "
                                     "parts are distributed too far apart from the assembled positions. ";
    const Case cases[] = {
        {"a drive whose rate turns infinite", drivenPendulum("(0.5-time)^0.5"), "iterNo > iterMax",
         noConvergence +
             "A force function of joint reactions can cause this problem if the function returns large "
             "values. At time 0.5, in the kinematic acceleration solve: RotationZ \"(0.5-time)^0.5\" of "
             "/Assembly1/Motion1 has a first time derivative of -inf.",
         false},
        {"a drive with a pole", drivenPendulum("1/(time-0.5)"), "iterNo > iterMax",
         noConvergence + incompatible +
             "At time 0.5, in the kinematic position solve: RotationZ \"1/(time-0.5)\" of /Assembly1/Motion1 "
             "has the value inf.",
         false},
        {"a slider-crank that locks up",
         [] {
             // All drives are finite here, so the report falls back on its other kind of cause and
             // names the joint equation with the largest residual. The number of that residual is
             // left open by the "..." in the expected text.
             SliderCrank sc(0.2, 1.0, 2.0, 0.25, 0.99);
             return sc.assembly;
         },
         "iterNo > iterMax",
         "iterNo > iterMax: No convergence after 26 iterations. " + incompatible +
             "At time 1.25, in the kinematic position solve: the largest residual of the last iteration, "
             "..., is that of RevoluteJoint /Assembly1/CrankPin AtPointConstraintIJY.",
         false},
        {"a massless part that nothing drives",
         [] {
             // The mass is zero through the fixture's argument and the inertias are set to zero as
             // well. With the motion removed nothing prescribes the part's turn, so its
             // acceleration is left undetermined and the matrix of that solve is singular.
             Pendulum p(0, 0, 1.0, 9.81, 0.0, 1.0, 0.1);
             p.assembly->motions->clear();
             p.part->principalMassMarker->setMomentOfInertias(0.0, 0.0, 0.0);
             return p.assembly;
         },
         "AccAccNewtonRaphson",
         "AccAccNewtonRaphson: Some parts with zero masses or moment of inertias have infinite accelerations. "
         "Add masses and inertias to or properly constrain those parts. At time 0, in the initial acceleration "
         "solve.",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto assembly = c.make();
        std::string passed;
        // The exception is caught inside the function that is being captured. Were it to pass
        // through capturedLog, the assignment to log would not take place and the output would be
        // lost to the checks below.
        std::string log = capturedLog([&] {
            try {
                assembly->runKINEMATIC();
            } catch (const SingularMatrixError& e) {
                passed = e.what();
            }
        });
        // A run that ended in an exception counts as failed and one that the solver ended as
        // stopped; in each of these cases exactly one of the two holds.
        EXPECT_EQ(assembly->lastRunFailed(), c.passes);
        EXPECT_EQ(assembly->lastRunStopped(), !c.passes);
        EXPECT_EQ(c.passes ? passed : assembly->lastRunMessage(), c.message);
        const std::string& report = assembly->lastRunReport();
        // Splits the expected report at the gap and checks its start and its end separately, so
        // the number in between may vary with rounding.
        if (size_t gap = c.report.find("..."); gap != std::string::npos) {
            const std::string start = c.report.substr(0, gap), end = c.report.substr(gap + 3);
            EXPECT_EQ(report.rfind(start, 0), 0u) << report;
            // Ensures that start and end fit into the report without overlapping. It also keeps
            // the subtraction on the next line from wrapping around, since sizes are unsigned.
            ASSERT_GE(report.size(), start.size() + end.size()) << report;
            EXPECT_EQ(report.substr(report.size() - end.size()), end) << report;
        } else {
            EXPECT_EQ(report, c.report);
        }
        // The stop's report is the last line of the log.
        if (!c.passes) {
            EXPECT_NE(log.find("Qor: " + report + "\n"), std::string::npos);
        }
    }
    // A stop outside the phase solves says no more than its message.
    Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.1, 0.1);
    // The radii are left at their defaults, which makes the gear fail while the solver joint is
    // being built. No time and no phase exist at that point, so the report equals the bare
    // message.
    auto gear = KRDLGearJoint::With();
    gear->setName("Z1");
    gear->setMarkerI("/Assembly1/Part1/Marker1");
    gear->setMarkerJ("/Assembly1/Marker1");
    p.assembly->addJoint(gear);
    capturedLog([&] { p.assembly->runKINEMATIC(); });
    EXPECT_EQ(p.assembly->lastRunReport(), "Gear radius is zero.");
    // A run that ends normally has no report.
    Pendulum fine(0, 0, 1.0, 9.81, 1.0, 0.1, 0.1);
    capturedLog([&] { fine.assembly->runKINEMATIC(); });
    EXPECT_EQ(fine.assembly->lastRunReport(), "");
}

TEST(KRDLItems, ZeroGearAndPinionRadiiStopTheRunWithTheSolversMessage) {
    for (bool gear : {true, false}) {
        Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.1, 0.1);
        std::shared_ptr<KRDLJoint> joint;
        if (gear) {
            auto g = KRDLGearJoint::With();
            // One radius of zero is enough to stop the run, even though the other is valid. The
            // pinion in the other branch keeps its default radius.
            g->radiusI = 0.0;
            g->radiusJ = 2.0;
            joint = g;
        } else {
            joint = KRDLRackPinionJoint::With();
        }
        joint->setName("Z1");
        joint->setMarkerI("/Assembly1/Part1/Marker1");
        joint->setMarkerJ("/Assembly1/Marker1");
        p.assembly->addJoint(joint);
        std::string log = capturedLog([&] { p.assembly->runKINEMATIC(); });
        const char* message = gear ? "Gear radius is zero." : "Rack pinion radius is zero.";
        EXPECT_TRUE(p.assembly->lastRunStopped());
        EXPECT_EQ(p.assembly->lastRunMessage(), message);
        EXPECT_NE(log.find(std::string("Qor: ") + message), std::string::npos);
        // A joint that is turned away must leave nothing behind: the text item holds no solver
        // object, and the loop below finds none under its name in the system. A joint registered
        // before its check would show up here.
        EXPECT_EQ(joint->qorItem, nullptr);
        for (const auto& j : *p.assembly->system->jointsMotions) {
            EXPECT_NE(j->name, "/Assembly1/Z1");
        }
    }
}

// ---- Every joint kind builds its solver joint ----

struct JointKindCase {
    // The kind without its KRDL prefix is used twice, as the expected class name and as the label
    // of the test. The two factories describe the same joint on the text side and on the solver
    // side, so the test can compare what each of them produces.
    const char* kind;
    std::function<std::shared_ptr<KRDLJoint>()> make;
    std::function<std::shared_ptr<Joint>()> makeSolverJoint;
    // Reads the parameter the text joint set back from the solver joint (NaN when there is none).
    std::function<double(Joint&)> parameter;
};

// Wraps the static factory of a text joint class in a function with the common base type, which
// lets the table hold all kinds in one column. solverKind does the same for the solver's classes.
template <typename K> std::function<std::shared_ptr<KRDLJoint>()> kind() {
    return [] { return K::With(); };
}
template <typename J> std::function<std::shared_ptr<Joint>()> solverKind() {
    return [] { return CREATE<J>::With(); };
}
// Stands in the table for kinds without a parameter. The NaN makes the test skip the comparison of
// values.
double none(Joint&) {
    return kNaN;
}

// Lists the class names of the joint's constraints in their order, so comparing two lists also
// compares the sequence. The list is meaningful once the system has been initialised.
std::vector<std::string> constraintKinds(Joint& joint) {
    std::vector<std::string> kinds;
    for (const auto& constraint : *joint.constraints) {
        // typeid applied to a reference of a polymorphic type gives the class of the object
        // itself, so the names are those of the derived constraints and not of Constraint.
        const Constraint& c = *constraint;
        kinds.push_back(Item::plainClassName(typeid(c)));
    }
    return kinds;
}

class JointKinds : public ::testing::TestWithParam<JointKindCase> {};

// Builds the text joint through the assembly and a second solver joint by hand, with the same
// parameter and the same end frames, and then requires both to have the same class, constraints
// and parameter. The hand-built joint serves as the reference, so the table needs no list of
// constraints.
TEST_P(JointKinds, BuildTheSolverJointWithItsConstraints) {
    const auto& c = GetParam();
    auto assembly = KRDLAssembly::With();
    assembly->setName("Assembly1");
    assembly->addMarker(newMarker("Marker1", 0, 0, 0));
    auto part = newPart("Part1", 0, 0, 0);
    part->addMarker(newMarker("Marker1", 0, 0, 0));
    assembly->addPart(part);
    auto joint = c.make();
    joint->setName("Joint1");
    joint->setMarkerI("/Assembly1/Marker1");
    joint->setMarkerJ("/Assembly1/Part1/Marker1");
    // A value for every parameter a kind may have; the kinds without one ignore it.
    if (auto* j = dynamic_cast<KRDLInPlaneJoint*>(joint.get()))
        j->offset = 0.25;
    if (auto* j = dynamic_cast<KRDLCompoundJoint*>(joint.get()))
        j->distanceIJ = 0.5;
    if (auto* j = dynamic_cast<KRDLAngleJoint*>(joint.get()))
        j->theIzJz = 0.75;
    if (auto* j = dynamic_cast<KRDLScrewJoint*>(joint.get()))
        j->pitch = 0.125;
    if (auto* j = dynamic_cast<KRDLRackPinionJoint*>(joint.get()))
        j->pitchRadius = 1.5;
    if (auto* j = dynamic_cast<KRDLGearJoint*>(joint.get())) {
        j->radiusI = 2.5;
        j->radiusJ = 3.5;
    }
    assembly->addJoint(joint);
    EXPECT_EQ(joint->classname(), std::string("KRDL") + c.kind);

    auto system = std::make_shared<System>();
    // The system gets a plain pointer to the assembly, which does not keep it alive. The local
    // shared pointer has to last until the system is done with it.
    system->externalSystem->krdlAssembly = assembly.get();
    // preQorrun translates the text model into solver objects without starting a run, so the joint
    // can be inspected before any equation is solved.
    capturedLog([&] { assembly->preQorrun(system); });
    ASSERT_EQ(system->jointsMotions->size(), 1u);
    auto solverJoint = system->jointsMotions->at(0);
    EXPECT_EQ(solverJoint, joint->qorItem);
    EXPECT_EQ(solverJoint->name, "/Assembly1/Joint1");
    // I on the ground's marker frame, J on the part's (some kinds keep copies of the end frames).
    auto frameOf = [](const std::shared_ptr<Item>& item) {
        // Comparing the marker frames instead of the end frames lets the check hold for kinds that
        // work on their own copies of an end frame, since a copy still belongs to the same marker
        // frame.
        return std::dynamic_pointer_cast<EndFramec>(item)->getMarkerFrame();
    };
    ASSERT_NE(solverJoint->frmI->getMarkerFrame(), nullptr);
    EXPECT_EQ(solverJoint->frmI->getMarkerFrame(), frameOf(assembly->markerList()->at(0)->qorItem));
    EXPECT_EQ(solverJoint->frmJ->getMarkerFrame(), frameOf(part->markerList()->at(0)->qorItem));

    auto expected = c.makeSolverJoint();
    const Joint& built = *solverJoint;
    const Joint& own = *expected;
    EXPECT_EQ(Item::plainClassName(typeid(built)), Item::plainClassName(typeid(own)));
    // The values repeat those given to the text joint above. If one of them is changed, its
    // counterpart has to change too, or the comparison of parameters at the end fails.
    if (auto* j = dynamic_cast<InPlaneJoint*>(expected.get()))
        j->offset = 0.25;
    if (auto* j = dynamic_cast<CompoundJoint*>(expected.get()))
        j->distanceIJ = 0.5;
    if (auto* j = dynamic_cast<AngleJoint*>(expected.get()))
        j->theIzJz = 0.75;
    if (auto* j = dynamic_cast<ScrewJoint*>(expected.get()))
        j->pitch = 0.125;
    if (auto* j = dynamic_cast<RackPinJoint*>(expected.get()))
        j->pitchRadius = 1.5;
    if (auto* j = dynamic_cast<GearJoint*>(expected.get())) {
        j->radiusI = 2.5;
        j->radiusJ = 3.5;
    }
    // The reference joint must be connected and added before initializeAll, which then prepares
    // both joints in the same pass. Reading the constraints earlier would compare lists that are
    // not yet complete.
    expected->connectsItoJ(solverJoint->frmI, solverJoint->frmJ);
    system->addJoint(expected);
    system->initializeAll();
    EXPECT_FALSE(solverJoint->constraints->empty());
    EXPECT_EQ(constraintKinds(*solverJoint), constraintKinds(*expected));
    double parameter = c.parameter(*solverJoint);
    // The values are compared exactly, because a parameter should be handed over unchanged and not
    // computed anew.
    if (!std::isnan(parameter)) {
        EXPECT_EQ(parameter, c.parameter(*expected));
    }
}

// Each row pairs a text class with its solver class. The names mostly agree apart from the prefix,
// but RackPinionJoint corresponds to RackPinJoint. Kinds that share a base read their parameter
// through it, such as offset for the in-plane kinds and distanceIJ for the compound ones.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, JointKinds,
    ::testing::Values(
        JointKindCase{"RevoluteJoint", kind<KRDLRevoluteJoint>(), solverKind<RevoluteJoint>(), none},
        JointKindCase{"SphericalJoint", kind<KRDLSphericalJoint>(), solverKind<SphericalJoint>(), none},
        JointKindCase{"FixedJoint", kind<KRDLFixedJoint>(), solverKind<FixedJoint>(), none},
        JointKindCase{"UniversalJoint", kind<KRDLUniversalJoint>(), solverKind<UniversalJoint>(), none},
        JointKindCase{"ConstantVelocityJoint", kind<KRDLConstantVelocityJoint>(),
                      solverKind<ConstantVelocityJoint>(), none},
        JointKindCase{"CylindricalJoint", kind<KRDLCylindricalJoint>(), solverKind<CylindricalJoint>(), none},
        JointKindCase{"TranslationalJoint", kind<KRDLTranslationalJoint>(), solverKind<TranslationalJoint>(),
                      none},
        JointKindCase{"PointInLineJoint", kind<KRDLPointInLineJoint>(), solverKind<PointInLineJoint>(), none},
        JointKindCase{"PlanarJoint", kind<KRDLPlanarJoint>(), solverKind<PlanarJoint>(),
                      [](Joint& j) { return dynamic_cast<InPlaneJoint&>(j).offset; }},
        JointKindCase{"PointInPlaneJoint", kind<KRDLPointInPlaneJoint>(), solverKind<PointInPlaneJoint>(),
                      [](Joint& j) { return dynamic_cast<InPlaneJoint&>(j).offset; }},
        JointKindCase{"LineInPlaneJoint", kind<KRDLLineInPlaneJoint>(), solverKind<LineInPlaneJoint>(),
                      [](Joint& j) { return dynamic_cast<InPlaneJoint&>(j).offset; }},
        JointKindCase{"ParallelAxesJoint", kind<KRDLParallelAxesJoint>(), solverKind<ParallelAxesJoint>(),
                      none},
        JointKindCase{"PerpendicularJoint", kind<KRDLPerpendicularJoint>(), solverKind<PerpendicularJoint>(),
                      none},
        JointKindCase{"NoRotationJoint", kind<KRDLNoRotationJoint>(), solverKind<NoRotationJoint>(), none},
        JointKindCase{"AngleJoint", kind<KRDLAngleJoint>(), solverKind<AngleJoint>(),
                      [](Joint& j) { return dynamic_cast<AngleJoint&>(j).theIzJz; }},
        JointKindCase{"RevCylJoint", kind<KRDLRevCylJoint>(), solverKind<RevCylJoint>(),
                      [](Joint& j) { return dynamic_cast<CompoundJoint&>(j).distanceIJ; }},
        JointKindCase{"RevRevJoint", kind<KRDLRevRevJoint>(), solverKind<RevRevJoint>(),
                      [](Joint& j) { return dynamic_cast<CompoundJoint&>(j).distanceIJ; }},
        JointKindCase{"CylSphJoint", kind<KRDLCylSphJoint>(), solverKind<CylSphJoint>(),
                      [](Joint& j) { return dynamic_cast<CompoundJoint&>(j).distanceIJ; }},
        JointKindCase{"SphSphJoint", kind<KRDLSphSphJoint>(), solverKind<SphSphJoint>(),
                      [](Joint& j) { return dynamic_cast<CompoundJoint&>(j).distanceIJ; }},
        JointKindCase{"GearJoint", kind<KRDLGearJoint>(), solverKind<GearJoint>(),
                      [](Joint& j) {
                          // Packs both radii into one number so that they fit the common
                          // signature. The values 2.5 and 3.5 give 28.5, while exchanged radii
                          // would give 37.5 and be noticed.
                          auto& g = dynamic_cast<GearJoint&>(j);
                          return g.radiusI * 10.0 + g.radiusJ;
                      }},
        JointKindCase{"RackPinionJoint", kind<KRDLRackPinionJoint>(), solverKind<RackPinJoint>(),
                      [](Joint& j) { return dynamic_cast<RackPinJoint&>(j).pitchRadius; }},
        JointKindCase{"ScrewJoint", kind<KRDLScrewJoint>(), solverKind<ScrewJoint>(),
                      [](Joint& j) { return dynamic_cast<ScrewJoint&>(j).pitch; }}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST(KRDLItems, ConnectorsNamingAbsentItemsAreReportedByName) {
    {
        Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.1, 0.1);
        // The joint accepts the path without looking it up, so the error arises in the run. It
        // names the connector first and then the path it could not find.
        p.joint->setMarkerI("/Assembly1/Part9/Marker1");
        try {
            capturedLog([&] { p.assembly->runKINEMATIC(); });
            FAIL() << "no error";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "/Assembly1/Joint1: no marker \"/Assembly1/Part9/Marker1\"");
        }
    }
    {
        // A name with a NUL inside is shown whole, its control byte as '?', so the message does
        // not end at the NUL.
        Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.1, 0.1);
        // The length is passed explicitly, as a string built from the bare literal would end at
        // the NUL. The count is 20 characters up to "Mar", one for the NUL and four for "ker1".
        p.joint->setMarkerI(std::string("/Assembly1/Part1/Mar\0ker1", 25));
        try {
            capturedLog([&] { p.assembly->runKINEMATIC(); });
            FAIL() << "no error";
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "/Assembly1/Joint1: no marker \"/Assembly1/Part1/Mar?ker1\"");
        }
    }
    {
        // A motion whose joint is absent keeps its own markers; the run then names the joint.
        Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.1, 0.1);
        auto motion = KRDLTranslationalMotion::With();
        motion->setName("Motion2");
        motion->setMarkerI("/Assembly1/Part1/Marker1");
        motion->setMarkerJ("/Assembly1/Marker1");
        // The joint is named before addMotion, which is where a motion takes over the markers of
        // its joint. As Joint9 is not found, the markers set above must stay as they are.
        motion->setMotionJoint("/Assembly1/Joint9");
        p.assembly->addMotion(motion);
        EXPECT_EQ(motion->markerI, "/Assembly1/Part1/Marker1");
        try {
            capturedLog([&] { p.assembly->runKINEMATIC(); });
            FAIL() << "no error";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "/Assembly1/Motion2: no joint \"/Assembly1/Joint9\"");
        }
    }
    {
        // A limit too: it keeps its own markers, and the run names the joint it lacks.
        Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.1, 0.1);
        auto stop = KRDLTranslationLimit::With();
        stop->setName("Stop");
        stop->setMarkerI("/Assembly1/Marker1");
        stop->setMarkerJ("/Assembly1/Part1/Marker1");
        stop->setmotionJoint("/Assembly1/Slide");
        // Type, limit and tolerance are all valid, so the missing joint is the one thing the run
        // can complain about.
        stop->settype("=>");
        stop->setlimit("0");
        stop->settol("1e-9");
        p.assembly->addLimit(stop);
        EXPECT_EQ(stop->markerI, "/Assembly1/Marker1");
        try {
            capturedLog([&] { p.assembly->runKINEMATIC(); });
            FAIL() << "no error";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "/Assembly1/Stop: no joint \"/Assembly1/Slide\"");
        }
    }
}

TEST(KRDLItems, ForceTorqueConnectorsAreNotBuilt) {
    Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.1, 0.1);
    auto force = KRDLForceTorque::With();
    force->setName("Force1");
    force->setMarkerI("/Assembly1/Part1/Marker1");
    force->setMarkerJ("/Assembly1/Marker1");
    // The connector is pushed straight into the list, which sets no owner, so the link to the
    // assembly is made by hand. Without it the item would have no way up to the assembly for its
    // path or units.
    force->owner = p.assembly.get();
    p.assembly->forcesTorques->push_back(force);
    capturedLog([&] { p.assembly->runKINEMATIC(); });
    // The run ends as a recorded stop with a message of its own instead of leaving the force out
    // and giving results without it.
    EXPECT_TRUE(p.assembly->lastRunStopped());
    EXPECT_EQ(p.assembly->lastRunMessage(), "To be implemented.");
}

// ---- Motions ----

TEST(KRDLItems, MotionsTakeTheirJointsMarkersOrKeepTheirOwn) {
    Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.1, 0.1);
    // The fixture's motion names Joint1, and its markers were copied from that joint when it was
    // added. The second motion names no joint, so its markers stay in the order given here,
    // opposite to the joint's.
    EXPECT_EQ(p.motion->markerI, "/Assembly1/Part1/Marker1");
    EXPECT_EQ(p.motion->markerJ, "/Assembly1/Marker1");
    auto own = KRDLRotationalMotion::With();
    own->setMarkerI("/Assembly1/Marker1");
    own->setMarkerJ("/Assembly1/Part1/Marker1");
    p.assembly->addMotion(own);
    EXPECT_EQ(own->markerI, "/Assembly1/Marker1");
}

TEST(KRDLItems, RotationalMotionPrintsItsExpressionOncePerBuild) {
    Pendulum p(0, 0, 2.0, 0.0, 1.0, 0.0, 0.1);
    // The end time of this pendulum is 0, so the log covers building the model and its initial
    // conditions without output steps.
    p.motion->setRotationZ("2*pi*time");
    std::string log = capturedLog([&] { p.assembly->runKINEMATIC(); });
    auto zrotation = std::dynamic_pointer_cast<ZRotation>(p.motion->qorItem);
    ASSERT_TRUE(zrotation);
    // The expression reads its time from the system, so the time has to be set before getValue. At
    // 0.125 the drive is an eighth of a full turn, 2π·0.125 ≈ 0.7854.
    p.assembly->system->qorTimeValue(0.125);
    EXPECT_NEAR(zrotation->phiBlk->getValue(), 2 * kPi * 0.125, 1e-14);
    // Uses the expression's own printed form as the search text, so the test does not depend on
    // how the formula is written out. A second hit would mean that the expression was built or
    // reported twice.
    std::ostringstream printed;
    zrotation->phiBlk->printOn(printed);
    size_t count = 0;
    for (size_t at = log.find(printed.str()); at != std::string::npos; at = log.find(printed.str(), at + 1)) {
        count++;
    }
    EXPECT_EQ(count, 1u) << log;
}

// A slider on a translational joint along the global z axis, driven by a motion of the joint.
TEST(KRDLItems, TranslationalMotionDrivesTheSliderAlongZ) {
    auto assembly = KRDLAssembly::With();
    assembly->setName("Assembly1");
    assembly->addMarker(newMarker("Marker1", 0, 0, 0));
    auto slider = newPart("Slider", 0, 0, 0);
    slider->addMarker(newMarker("Marker1", 0, 0, 0));
    assembly->addPart(slider);
    auto joint = KRDLTranslationalJoint::With();
    joint->setName("Joint1");
    joint->setMarkerI("/Assembly1/Slider/Marker1");
    joint->setMarkerJ("/Assembly1/Marker1");
    assembly->addJoint(joint);
    auto motion = KRDLTranslationalMotion::With();
    motion->setName("Motion1");
    motion->setMotionJoint("/Assembly1/Joint1");
    motion->setTranslationZ("0.25*time*time");
    assembly->addMotion(motion);
    // Run to 1.0 in steps of 0.5, so the outputs fall at 0.5 and 1.0 behind the input state and
    // the initial conditions.
    auto parameters = KRDLSimulationParameters::With();
    parameters->settend(1.0);
    parameters->sethout(0.5);
    assembly->setSimulationParameters(parameters);
    std::string log = capturedLog([&] { assembly->runKINEMATIC(); });
    ASSERT_FALSE(assembly->lastRunStopped()) << assembly->lastRunMessage();
    ASSERT_EQ(slider->zs->size(), 4u);
    // z(t) = t²/4, the motion of I relative to J along z: the slider moves against it or with it,
    // so the closed form is checked in magnitude, with the rates.
    for (size_t i = 1; i < 4; i++) {
        double t = assembly->times->at(i);
        EXPECT_NEAR(std::abs(slider->zs->at(i)), 0.25 * t * t, 1e-10) << t;
        EXPECT_NEAR(std::abs(slider->vzs->at(i)), 0.5 * t, 1e-10) << t;
        EXPECT_NEAR(std::abs(slider->azs->at(i)), 0.5, 1e-10) << t;
        EXPECT_NEAR(slider->xs->at(i), 0.0, 1e-12);
    }
}

TEST(KRDLItems, GeneralMotionPassesItsExpressionsAndRotationOrder) {
    Pendulum p(0, 0, 1.0, 0.0, 1.0, 0.0, 0.1);
    auto motion = KRDLGeneralMotion::With();
    motion->setName("Motion2");
    motion->setMarkerI("/Assembly1/Part1/Marker1");
    motion->setMarkerJ("/Assembly1/Marker1");
    motion->setrIJI("0.5*time", "0", "1");
    motion->setangIJJ("0", "0", "3*time");
    p.assembly->addMotion(motion);
    // The new motion was appended behind the pendulum's own, so erasing the first entry removes
    // the old drive. The revolute goes as well, which leaves the general motion as the sole
    // connector.
    p.assembly->motions->erase(p.assembly->motions->begin());
    p.assembly->joints->clear();
    auto system = std::make_shared<System>();
    capturedLog([&] { p.assembly->preQorrun(system); });
    auto full = std::dynamic_pointer_cast<FullMotion>(motion->qorItem);
    ASSERT_TRUE(full);
    // This compares the pointers: the solver's angles share the order object of the text motion
    // instead of holding a copy. The next line then checks its contents, turns about x, y and z.
    EXPECT_EQ(full->angIJJ->rotOrder, motion->rotationOrder);
    EXPECT_EQ(*full->angIJJ->rotOrder, (std::vector<size_t>{1, 2, 3}));
    // At time 2 the expressions 0.5*time, 1 and 3*time give 1, 1 and 6. The distinct texts show
    // that translations and angles each arrive at the right index.
    system->qorTimeValue(2.0);
    EXPECT_NEAR(full->rIJI->at(0)->getValue(), 1.0, 1e-15);
    EXPECT_NEAR(full->rIJI->at(2)->getValue(), 1.0, 1e-15);
    EXPECT_NEAR(full->angIJJ->at(2)->getValue(), 6.0, 1e-15);
}

// ---- Limits ----

TEST(KRDLItems, LimitsEvaluateTheirTextsOnceAndCheckTheirType) {
    Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.0, 0.1);
    auto byJoint = KRDLRotationLimit::With();
    byJoint->setName("Limit1");
    // A limit that names a joint takes the joint's markers when it is added, as a motion does. The
    // second limit names none and keeps its own pair.
    byJoint->setmotionJoint("/Assembly1/Joint1");
    byJoint->settype("=<");
    byJoint->setlimit("30.0*pi/180.0");
    byJoint->settol("1.0e-9");
    p.assembly->addLimit(byJoint);
    EXPECT_EQ(byJoint->markerI, "/Assembly1/Part1/Marker1");
    auto byMarkers = KRDLTranslationLimit::With();
    byMarkers->setName("Limit2");
    byMarkers->setMarkerI("/Assembly1/Marker1");
    byMarkers->setMarkerJ("/Assembly1/Part1/Marker1");
    byMarkers->settype("=>");
    byMarkers->setlimit("0.0*pi/180.0");
    byMarkers->settol("2*0.5");
    p.assembly->addLimit(byMarkers);
    EXPECT_EQ(byMarkers->markerI, "/Assembly1/Marker1");

    capturedLog([&] { p.assembly->runKINEMATIC(); });
    ASSERT_FALSE(p.assembly->lastRunStopped()) << p.assembly->lastRunMessage();
    auto rotation = std::dynamic_pointer_cast<RotationLimitIJ>(byJoint->qorItem);
    auto translation = std::dynamic_pointer_cast<TranslationLimitIJ>(byMarkers->qorItem);
    ASSERT_TRUE(rotation && translation);
    // The text "30.0*pi/180.0" must come out as π/6 ≈ 0.5236, and "2*0.5" for the other tolerance
    // as 1.0, which shows that limit and tolerance both pass through the expression evaluator.
    EXPECT_NEAR(rotation->limit, kPi / 6, 1e-15);
    EXPECT_EQ(rotation->type, "=<");
    EXPECT_EQ(rotation->tol, 1e-9);
    EXPECT_EQ(translation->limit, 0.0);
    EXPECT_EQ(translation->type, "=>");
    EXPECT_EQ(translation->tol, 1.0);
    EXPECT_EQ(p.assembly->system->limits->size(), 2u);
    // The two connectors are the pendulum's joint and its motion. Limits are kept in a list of
    // their own and do not count here, and the limit's force series stays empty after the run.
    EXPECT_EQ(p.assembly->connectorList()->size(), 2u);
    EXPECT_TRUE(byJoint->fxs->empty());

    // The setter stores the unknown type without complaint, and the run refuses it when the limit
    // is built. "=<" and "=>" are the accepted spellings, so the common "<=" is an easy slip, and
    // the message quotes it next to the limit's path.
    byMarkers->settype("<=");
    try {
        capturedLog([&] { p.assembly->runKINEMATIC(); });
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("/Assembly1/Limit2"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("\"<=\""), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace Qor::testing
