// Every joint kind creates its constraints lazily, on its first global initialisation, in a fixed
// order with fixed constants and types, and raises the structure flag only then.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "joints/AngleJoint.h"
#include "joints/AtPointJoint.h"
#include "joints/CompoundJoint.h"
#include "joints/GearConstraintIJ.h"
#include "joints/GearJoint.h"
#include "joints/InLineJoint.h"
#include "joints/InPlaneJoint.h"
#include "mechanisms/MechanismFixture.h"

namespace Qor::testing {
namespace {

// The types are kept as plain int on both sides of the comparison: the table stores these values
// and the test casts each constraint's type the same way.
constexpr int kEssential = static_cast<int>(ConstraintType::essential);
constexpr int kDisp = static_cast<int>(ConstraintType::displacement);
constexpr int kPerpen = static_cast<int>(ConstraintType::perpendicular);

// One row of the table. The three vectors are parallel: entry i of each describes the constraint
// at position i of the joint's list. They must have equal length, because the test checks only the
// length of specs against the joint and then indexes the other two without a bounds check.
struct CatalogueCase {
    // Serves twice, as the expected classname and as the suffix of the generated test name, so it
    // has to be unique and made of characters that GoogleTest accepts in a name.
    std::string kind;
    std::function<std::shared_ptr<Joint>(Mechanism&, EndFramePtr, EndFramePtr)> make;
    std::vector<std::string> specs;
    std::vector<int> types;
    std::vector<double> constants;
};

// Hides the concrete joint type J behind one signature, so that all kinds fit in the same table.
// The setter still receives a J&, which gives it access to members that the base Joint need not
// have. Without a setter the stored function is empty and the joint keeps its default parameters.
template <typename J>
std::function<std::shared_ptr<Joint>(Mechanism&, EndFramePtr, EndFramePtr)>
maker(std::function<void(J&)> setParameters = nullptr) {
    // The setter is captured by value because the returned function outlives this call.
    return [setParameters](Mechanism& mech, EndFramePtr frmI, EndFramePtr frmJ) {
        auto joint = mech.addJoint<J>("Joint", frmI, frmJ);
        // Parameters go in before the caller runs the first initialisation, since the constraints
        // take their constants when they are created there. An offset of 0.25 set here is expected
        // as the first constant of the PlanarJoint row.
        if (setParameters) {
            setParameters(*joint);
        }
        return std::static_pointer_cast<Joint>(joint);
    };
}

const std::string kX = "AtPointConstraintIJX", kY = "AtPointConstraintIJY", kZ = "AtPointConstraintIJZ";
const std::string kTx = "TranslationConstraintIxJ", kTy = "TranslationConstraintIyJ",
                  kTz = "TranslationConstraintIzJ";
const std::string kZx = "DirectionCosineConstraintIzJx", kZy = "DirectionCosineConstraintIzJy",
                  kZz = "DirectionCosineConstraintIzJz", kYx = "DirectionCosineConstraintIyJx";

// The order inside a row is part of what is tested. Where a parameter feeds a constant, the row
// sets a distinctive value and repeats it at the position of the constraint that carries it:
// LineInPlaneJoint sets offset 2.0 and expects {2.0, 0}, so the translation constraint gets it and
// the direction cosine does not.
std::vector<CatalogueCase> catalogue() {
    return {
        {"RevoluteJoint",
         maker<RevoluteJoint>(),
         {kX, kY, kZ, kZx, kZy},
         {kDisp, kDisp, kDisp, kPerpen, kPerpen},
         {0, 0, 0, 0, 0}},
        {"SphericalJoint", maker<SphericalJoint>(), {kX, kY, kZ}, {kDisp, kDisp, kDisp}, {0, 0, 0}},
        {"FixedJoint",
         maker<FixedJoint>(),
         {kX, kY, kZ, kYx, kZx, kZy},
         {kDisp, kDisp, kDisp, kPerpen, kPerpen, kPerpen},
         {0, 0, 0, 0, 0, 0}},
        {"UniversalJoint",
         maker<UniversalJoint>(),
         {kX, kY, kZ, kZz},
         {kDisp, kDisp, kDisp, kPerpen},
         {0, 0, 0, 0}},
        {"ConstantVelocityJoint",
         maker<ConstantVelocityJoint>(),
         {kX, kY, kZ, "ConstVelConstraintIJ"},
         {kDisp, kDisp, kDisp, kEssential},
         {0, 0, 0, 0}},
        {"CylindricalJoint",
         maker<CylindricalJoint>(),
         {kTx, kTy, kZx, kZy},
         {kDisp, kDisp, kPerpen, kPerpen},
         {0, 0, 0, 0}},
        {"TranslationalJoint",
         maker<TranslationalJoint>(),
         {kTx, kTy, kYx, kZx, kZy},
         {kDisp, kDisp, kPerpen, kPerpen, kPerpen},
         {0, 0, 0, 0, 0}},
        {"PointInLineJoint", maker<PointInLineJoint>(), {kTx, kTy}, {kDisp, kDisp}, {0, 0}},
        {"PlanarJoint",
         maker<PlanarJoint>([](PlanarJoint& j) { j.offset = 0.25; }),
         {kTz, kZx, kZy},
         {kDisp, kPerpen, kPerpen},
         {0.25, 0, 0}},
        {"PointInPlaneJoint",
         maker<PointInPlaneJoint>([](PointInPlaneJoint& j) { j.offset = -1.5; }),
         {kTz},
         {kDisp},
         {-1.5}},
        {"LineInPlaneJoint",
         maker<LineInPlaneJoint>([](LineInPlaneJoint& j) { j.offset = 2.0; }),
         {kTz, kZz},
         {kDisp, kPerpen},
         {2.0, 0}},
        {"ParallelAxesJoint", maker<ParallelAxesJoint>(), {kZx, kZy}, {kPerpen, kPerpen}, {0, 0}},
        {"PerpendicularJoint", maker<PerpendicularJoint>(), {kZz}, {kPerpen}, {0}},
        {"NoRotationJoint",
         maker<NoRotationJoint>(),
         {kYx, kZx, kZy},
         {kPerpen, kPerpen, kPerpen},
         {0, 0, 0}},
        {"AngleJoint",
         maker<AngleJoint>([](AngleJoint& j) { j.theIzJz = std::numbers::pi / 3.0; }),
         {kZz},
         {kPerpen},
         {std::cos(std::numbers::pi / 3.0)}},
        {"RevCylJoint",
         maker<RevCylJoint>([](RevCylJoint& j) { j.distanceIJ = 0.75; }),
         {"DistancexyConstraintIJ", kZx, kZy},
         {kDisp, kPerpen, kPerpen},
         {0.75, 0, 0}},
        {"RevRevJoint",
         maker<RevRevJoint>([](RevRevJoint& j) { j.distanceIJ = 0.5; }),
         {"DistancexyConstraintIJ", kTz, kZx, kZy},
         {kDisp, kDisp, kPerpen, kPerpen},
         {0.5, 0, 0, 0}},
        {"CylSphJoint",
         maker<CylSphJoint>([](CylSphJoint& j) { j.distanceIJ = 1.25; }),
         {"DistancexyConstraintIJ"},
         {kDisp},
         {1.25}},
        {"SphSphJoint",
         maker<SphSphJoint>([](SphSphJoint& j) { j.distanceIJ = 3.5; }),
         {"DistanceConstraintIJ"},
         {kDisp},
         {3.5}},
        {"GearJoint",
         maker<GearJoint>([](GearJoint& j) {
             // Both radii must be nonzero here, as the defaults are zero and a zero radius makes
             // the first pass throw. They do not appear in the expected constant, which is
             // DBL_MIN; RadiiReachTheConstraint checks them on the constraint itself.
             j.radiusI = 2.0;
             j.radiusJ = 1.0;
         }),
         {"GearConstraintIJ"},
         {kEssential},
         {DBL_MIN}},
        {"RackPinJoint", maker<RackPinJoint>(), {"RackPinConstraintIJ"}, {kEssential}, {DBL_MIN}},
        {"ScrewJoint", maker<ScrewJoint>(), {"ScrewConstraintIJ"}, {kEssential}, {DBL_MIN}},
    };
}

class JointCatalogue : public ::testing::TestWithParam<CatalogueCase> {};

// One initialisation pass of the system: local, then global.
void initializationPass(System& system) {
    // Constraints appear during the global step, after the local step of the same pass has already
    // run. They therefore need a second pass to be initialised themselves.
    system.initializeLocally();
    system.initializeGlobally();
}

TEST_P(JointCatalogue, CreatesItsConstraintsOnceInOrder) {
    const auto& c = GetParam();
    Mechanism mech;
    // The parts are turned and set apart, so the joint is not assembled: the part origins are
    // about 2.02 apart and each marker lies only 0.5 from its own. Nothing below depends on the
    // joint being satisfied, only on which constraints exist.
    auto partA = mech.addPart("A", col3(0.1, 0.2, 0.3), FullMatrix<double>::rotatez(0.3));
    auto partB = mech.addPart("B", col3(1.0, 2.0, 0.5), FullMatrix<double>::rotatex(0.2));
    auto frmI = mech.addMarker(partA, "MI", col3(0.5, 0, 0));
    auto frmJ = mech.addMarker(partB, "MJ", col3(0, -0.5, 0));
    auto joint = c.make(mech, frmI, frmJ);
    EXPECT_EQ(joint->classname(), c.kind);
    EXPECT_TRUE(joint->constraints->empty());

    initializationPass(*mech.system);
    EXPECT_TRUE(mech.system->structureChanged);
    // Fatal on a mismatch, because the loop below reads the joint's list up to the length of
    // specs.
    ASSERT_EQ(joint->constraints->size(), c.specs.size());
    for (size_t i = 0; i < c.specs.size(); i++) {
        auto& con = joint->constraints->at(i);
        EXPECT_EQ(con->constraintSpec(), c.specs[i]) << "constraint " << i;
        EXPECT_EQ(static_cast<int>(con->type()), c.types[i]) << "constraint " << i;
        // Compared exactly, without a tolerance: offsets and distances must arrive unchanged. The
        // AngleJoint row writes its expectation as the same std::cos call instead of 0.5, since
        // the rounded cosine of pi / 3 need not equal 0.5 to the last bit.
        EXPECT_EQ(con->aConstant, c.constants[i]) << "constraint " << i;
        EXPECT_EQ(con->owner, joint.get());
    }
    // The expected text has one spec per line in creation order, with a newline after the last one
    // too. For PerpendicularJoint it is the single line DirectionCosineConstraintIzJz plus its
    // newline.
    std::string specs;
    for (const auto& s : c.specs) {
        specs += s + "\n";
    }
    EXPECT_EQ(joint->constraintSpecs(), specs);

    // The next pass initialises the new constraints and creates nothing.
    auto first = *joint->constraints;
    initializationPass(*mech.system);
    // The flag describes the latest pass only: the first pass raised it, and a pass that creates
    // nothing must leave it down.
    EXPECT_FALSE(mech.system->structureChanged);
    ASSERT_EQ(joint->constraints->size(), first.size());
    for (size_t i = 0; i < first.size(); i++) {
        // The saved list holds the pointers from the first pass, so this compares identity. A
        // joint that rebuilt equal constraints would fail here even though its size and specs
        // still matched.
        EXPECT_EQ(joint->constraints->at(i), first[i]);
    }
}

// The name generator replaces the default numeric index, so a failing row is reported by its joint
// kind.
INSTANTIATE_TEST_SUITE_P(AllKinds, JointCatalogue, ::testing::ValuesIn(catalogue()),
                         [](const ::testing::TestParamInfo<CatalogueCase>& info) { return info.param.kind; });

// The rack-and-pinion and screw rows of the catalogue pass no setter and so run on the defaults of
// 1.0 checked here.
TEST(JointParameters, StartAtTheirDefaults) {
    EXPECT_EQ(InPlaneJoint().offset, 0.0);
    EXPECT_EQ(PlanarJoint().offset, 0.0);
    EXPECT_EQ(RevRevJoint().distanceIJ, 0.0);
    EXPECT_EQ(AngleJoint().theIzJz, 0.0);
    // Zero radii are a valid state for a new gear but not for an initialised one, so a caller has
    // to set both before the first pass.
    GearJoint gear;
    EXPECT_EQ(gear.radiusI, 0.0);
    EXPECT_EQ(gear.radiusJ, 0.0);
    EXPECT_EQ(RackPinJoint().pitchRadius, 1.0);
    EXPECT_EQ(ScrewJoint().pitch, 1.0);
}

TEST(AngleJointTest, ConstantIsTheCosineOfTheAngle) {
    // At pi / 2 the double result is a tiny nonzero number, about 6e-17, so the expectation is
    // std::cos(theta) itself and not a literal 0.
    for (double theta : {0.0, std::numbers::pi / 2.0}) {
        Mechanism mech;
        auto part = mech.addPart("A", col3(0, 0, 0), FullMatrix<double>::identitysptr(3));
        auto joint = mech.addJoint<AngleJoint>("Angle", mech.addMarker(mech.ground, "G", col3(0, 0, 0)),
                                               mech.addMarker(part, "M", col3(0, 0, 0)));
        joint->theIzJz = theta;
        initializationPass(*mech.system);
        EXPECT_EQ(joint->constraints->at(0)->aConstant, std::cos(theta));
    }
}

// The ratio radiusI / radiusJ and the orbit coupling are undefined with a zero radius: the joint
// refuses to build rather than spread NaN through the solve.
TEST(GearJointTest, ZeroRadiusStopsTheRun) {
    // Each radius is zero alone and then both together; all three cases must give the same
    // message.
    for (auto radii : {std::pair{0.0, 1.0}, std::pair{1.0, 0.0}, std::pair{0.0, 0.0}}) {
        Mechanism mech;
        auto part = mech.addPart("A", col3(3, 0, 0), FullMatrix<double>::identitysptr(3));
        auto gear = mech.addJoint<GearJoint>("Gear", mech.addMarker(mech.ground, "G", col3(0, 0, 0)),
                                             mech.addMarker(part, "M", col3(0, 0, 0)));
        gear->radiusI = radii.first;
        gear->radiusJ = radii.second;
        try {
            initializationPass(*mech.system);
            // FAIL records the failure and returns from the test, so the remaining radii are not
            // tried.
            FAIL() << "no error";
        } catch (const SimulationStoppingError& e) {
            EXPECT_STREQ(e.what(), "Gear radius is zero.");
        }
        // The error has to come before the constraint is added to the list, so that a refused
        // joint is left with no constraints.
        EXPECT_TRUE(gear->constraints->empty());
    }
}

TEST(GearJointTest, RadiiReachTheConstraint) {
    Mechanism mech;
    auto part = mech.addPart("A", col3(3, 0, 0), FullMatrix<double>::identitysptr(3));
    auto gear = mech.addJoint<GearJoint>("Gear", mech.addMarker(mech.ground, "G", col3(0, 0, 0)),
                                         mech.addMarker(part, "M", col3(0, 0, 0)));
    // The radii differ so that exchanging them on the way to the constraint would show.
    gear->radiusI = 2.0;
    gear->radiusJ = 1.0;
    initializationPass(*mech.system);
    auto con = std::dynamic_pointer_cast<GearConstraintIJ>(gear->constraints->at(0));
    // The cast gives null if the constraint is of another type; stopping here keeps the lines
    // below from dereferencing it.
    ASSERT_TRUE(con);
    EXPECT_EQ(con->radiusI, 2.0);
    EXPECT_EQ(con->radiusJ, 1.0);
}

TEST(JointFrames, UnconnectedJointRaisesNamingItself) {
    Mechanism mech;
    auto joint = CREATE<RevoluteJoint>::With("Loose");
    // Added straight to the system, without the marker arguments that mech.addJoint takes, so the
    // joint has no end frames when initialisation reaches it.
    mech.system->addJoint(joint);
    try {
        mech.system->initializeAll();
        FAIL() << "no error";
    } catch (const SimulationStoppingError& e) {
        EXPECT_STREQ(e.what(), "RevoluteJoint Loose is not connected to two end frames.");
    }
}

// Screw, rack-and-pinion and constant-velocity joints work on fresh end frames of the same
// markers, so that their constraints share no end-frame objects with other joints.
TEST(JointFrames, CopyingKindsKeepFreshEndFrames) {
    // The order matters: the first three kinds are expected to copy their frames, and
    // RevoluteJoint at index 3 is the counterexample that keeps the frames it is given.
    std::vector<std::function<std::shared_ptr<Joint>()>> kinds = {
        [] { return std::static_pointer_cast<Joint>(CREATE<ScrewJoint>::With("S")); },
        [] { return std::static_pointer_cast<Joint>(CREATE<RackPinJoint>::With("R")); },
        [] { return std::static_pointer_cast<Joint>(CREATE<ConstantVelocityJoint>::With("C")); },
        [] { return std::static_pointer_cast<Joint>(CREATE<RevoluteJoint>::With("V")); },
    };
    for (size_t k = 0; k < kinds.size(); k++) {
        Mechanism mech;
        auto part = mech.addPart("A", col3(0, 0, 1), FullMatrix<double>::identitysptr(3));
        auto frmI = mech.addMarker(mech.ground, "G", col3(0, 0, 0));
        auto frmJ = mech.addMarker(part, "M", col3(0, 0, 0));
        auto joint = kinds[k]();
        joint->connectsItoJ(frmI, frmJ);
        bool copies = k < 3;
        // Compares pointers, so a copy counts as different even when it sits at the same place on
        // the same marker.
        EXPECT_EQ(joint->frmI != frmI, copies) << joint->classname();
        EXPECT_EQ(joint->frmJ != frmJ, copies) << joint->classname();
        EXPECT_EQ(joint->frmI->getMarkerFrame(), frmI->getMarkerFrame());
        EXPECT_EQ(joint->frmJ->getMarkerFrame(), frmJ->getMarkerFrame());
        // The marker starts with the one end frame made by addMarker. A copying joint registers a
        // second one on it, while the revolute joint leaves the count at 1.
        EXPECT_EQ(frmI->getMarkerFrame()->endFrames->size(), copies ? 2u : 1u);
        EXPECT_TRUE(joint->frmI->isEndFrameqc());
    }
}

} // namespace
} // namespace Qor::testing
