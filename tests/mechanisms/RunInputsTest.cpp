// What a run accepts from the host before it starts: every number of the model finite, every
// rotation matrix a rotation, and a structure that settles; and the mass properties it reads at
// the start of each run, not those of an earlier one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "joints/AtPointJoint.h"
#include "joints/CompoundJoint.h"
#include "joints/GearJoint.h"
#include "mechanisms/CaptureLog.h"
#include "mechanisms/MechanismFixture.h"

namespace Qor::testing {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A link pinned to the ground and turned about z by a drive: a model that runs as it stands.
struct Pendulum {
    Mechanism mech;
    std::shared_ptr<Part> link;
    EndFramePtr frmPivot, frmEnd;
    std::shared_ptr<MarkerFrame> endMarker;

    Pendulum() {
        link = mech.addPart("Link", col3(1, 0, 0), FullMatrix<double>::identitysptr(3), 2.0, 0.5);
        frmPivot = mech.addMarker(mech.ground, "Pivot", col3(0, 0, 0));
        frmEnd = mech.addMarker(link, "End", col3(-1, 0, 0));
        endMarker = link->partFrame->markerFrames->back();
        mech.addJoint<RevoluteJoint>("Rev", frmEnd, frmPivot);
        auto drive = mech.addJoint<ZRotation>("Drive", frmEnd, frmPivot);
        drive->phiBlk = mech.linearInTime(0.0, -1.0);
        mech.addGravity(0, -9.81, 0);
        setRun(mech.solver(), 0.2, 0.1);
    }
    void run() {
        capturedLog([&] { mech.system->runKINEMATIC(mech.system); });
    }
};

MatPtr scaled(MatPtr mat, double f) {
    return mat->times(f);
}

struct BadInput {
    const char* name;
    std::function<void(Pendulum&)> spoil;
    const char* message;
};

const BadInput kBadInputs[] = {
    {"ZeroPartMatrix", [](Pendulum& p) { p.link->setaAap(std::make_shared<FullMatrix<double>>(3, 3)); },
     "The rotation matrix of part Link is not a rotation (max |AᵀA - I| = 1)."},
    {"MirrorPartMatrix",
     [](Pendulum& p) {
         auto mirror = FullMatrix<double>::identitysptr(3);
         mirror->atijput(2, 2, -1.0);
         p.link->setaAap(mirror);
     },
     "The rotation matrix of part Link is not a rotation (determinant -1)."},
    {"StretchedPartMatrix",
     [](Pendulum& p) { p.link->setaAap(scaled(FullMatrix<double>::rotatez(0.3), 1.01)); },
     "The rotation matrix of part Link is not a rotation (max |AᵀA - I| = 0.0201)."},
    {"ZeroMarkerMatrix",
     [](Pendulum& p) { p.endMarker->setaApm(std::make_shared<FullMatrix<double>>(3, 3)); },
     "The rotation matrix of marker End on part Link is not a rotation (max |AᵀA - I| = 1)."},
    {"MassNaN", [](Pendulum& p) { p.link->m = nan; }, "Part Link: mass is not finite."},
    {"InertiaInfinite", [](Pendulum& p) { p.link->aJ->at(1) = inf; },
     "Part Link: moment of inertia is not finite (element 1 is inf)."},
    {"PositionNaN", [](Pendulum& p) { p.link->setqX(col3(1, nan, 0)); },
     "Part Link: position is not finite (element 1 is nan)."},
    {"VelocityNaN", [](Pendulum& p) { p.link->setqXdot(col3(0, 0, nan)); },
     "Part Link: velocity is not finite (element 2 is nan)."},
    {"AngularVelocityInfinite", [](Pendulum& p) { p.link->setomeOpO(col3(0, 0, inf)); },
     "Part Link: angular velocity is not finite"},
    {"MarkerPositionNaN", [](Pendulum& p) { p.endMarker->setrpmp(col3(nan, 0, 0)); },
     "Marker End on part Link: position is not finite (element 0 is nan)."},
    {"GravityNaN", [](Pendulum& p) { p.mech.addGravity(0, nan, 0); },
     ": acceleration is not finite (element 1 is nan)."},
    {"SphSphDistanceNaN",
     [](Pendulum& p) {
         auto tie = p.mech.addJoint<SphSphJoint>("Tie", p.frmEnd, p.frmPivot);
         tie->distanceIJ = nan;
     },
     "SphSphJoint Tie: distanceIJ is not finite (nan)."},
    {"GearRadiusNaN",
     [](Pendulum& p) {
         auto gear = p.mech.addJoint<GearJoint>("Gear", p.frmEnd, p.frmPivot);
         gear->radiusI = nan;
         gear->radiusJ = 1.0;
     },
     "GearJoint Gear: radiusI is not finite (nan)."},
    {"LimitNaN",
     [](Pendulum& p) { p.mech.addLimit<RotationLimitIJ>("Stop", p.frmPivot, p.frmEnd, nan, "=<", 1e-9); },
     "RotationLimitIJ Stop: limit is not finite (nan)."},
};

class RunRefuses : public ::testing::TestWithParam<BadInput> {};

// Each of these ended in "iterNo > iterMax" or in a mirrored assembly reported as a success.
TEST_P(RunRefuses, ABadInputNamingTheItemAndTheQuantity) {
    Pendulum p;
    GetParam().spoil(p);
    try {
        p.run();
        FAIL() << "the run started";
    } catch (const std::invalid_argument& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr(GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, RunRefuses, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunInputs, ARotationOffByRoundingIsNormalisedAndANaNMatrixIsRefusedWhenSet) {
    Pendulum p;
    auto nearly = FullMatrix<double>::identitysptr(3);
    nearly->atijput(0, 1, 1e-6);
    p.link->setaAap(nearly);
    ASSERT_NO_THROW(p.run());
    auto aA = p.link->aAOp();
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            double ata = 0.0;
            for (size_t k = 0; k < 3; k++) {
                ata += aA->at(k)->at(i) * aA->at(k)->at(j);
            }
            EXPECT_NEAR(ata, i == j ? 1.0 : 0.0, 1e-10);
        }
    }
    auto nanMatrix = FullMatrix<double>::identitysptr(3);
    for (size_t i = 0; i < 3; i++) {
        nanMatrix->atijput(i, i, nan);
    }
    try {
        p.link->setaAap(nanMatrix);
        FAIL() << "a NaN matrix was taken";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot normalize a null vector.");
    }
}

// The same matrix set again through the Euler parameters clears the refusal.
TEST(RunInputs, OrientationSetAfterABadMatrixIsTaken) {
    Pendulum p;
    p.link->setaAap(std::make_shared<FullMatrix<double>>(3, 3));
    p.link->setqE(std::make_shared<FullColumn<double>>(ListD{0.0, 0.0, 0.0, 1.0}));
    EXPECT_NO_THROW(p.run());
}

// An item that reports a change on every pass never lets the structure settle.
class RestlessItem : public ForceTorqueItem {
public:
    void initializeGlobally() override { root()->structureChanged = true; }
};

TEST(RunInputs, AStructureThatNeverSettlesStopsTheRun) {
    Pendulum p;
    auto restless = std::make_shared<RestlessItem>();
    p.mech.system->addForceTorque(restless);
    try {
        p.run();
        FAIL() << "the run started";
    } catch (const SimulationStoppingError& error) {
        EXPECT_STREQ(error.what(), "The model keeps changing its structure after 7 initialisation passes.");
    }
}

// Two free parts tied by a spherical joint whose points start 0.5 apart: the assembly closes the
// gap by moving each part in inverse proportion to its weight, so it depends on the masses.
struct Tied {
    Mechanism mech;
    std::shared_ptr<Part> a, b;
    explicit Tied(double massB) {
        a = mech.addPart("A", col3(1, 0, 0), FullMatrix<double>::identitysptr(3), 1.0, 1.0);
        b = mech.addPart("B", col3(2.5, 0.2, 0), FullMatrix<double>::identitysptr(3), massB, 1.0);
        auto frmA = mech.addMarker(a, "MA", col3(0.5, 0, 0));
        auto frmB = mech.addMarker(b, "MB", col3(-0.5, 0, 0));
        mech.addJoint<SphericalJoint>("Ball", frmA, frmB);
    }
    void reset() {
        a->setqX(col3(1, 0, 0));
        b->setqX(col3(2.5, 0.2, 0));
        a->setqE(std::make_shared<FullColumn<double>>(ListD{0.0, 0.0, 0.0, 1.0}));
        b->setqE(std::make_shared<FullColumn<double>>(ListD{0.0, 0.0, 0.0, 1.0}));
    }
    void assemble() {
        capturedLog([&] { mech.system->runPreDrag(mech.system); });
    }
    // An assembly called on the solver of a model initialised earlier.
    void assembleAgain() {
        capturedLog([&] { mech.solver().runPosIC(); });
    }
};

TEST(RunInputs, AMassEditedBetweenRunsWeighsAsIfGivenFromTheStart) {
    Tied edited(1.0);
    edited.assemble();
    Tied light(1.0);
    light.assemble();
    // The first assembly moved the parts; both start again from the same pose.
    edited.reset();
    edited.b->m = 50.0;
    edited.b->aJ->at(0) = 50.0;
    edited.assemble();
    Tied heavy(50.0);
    heavy.b->aJ->at(0) = 50.0;
    heavy.assemble();
    for (size_t i = 0; i < 3; i++) {
        EXPECT_NEAR(edited.a->qX()->at(i), heavy.a->qX()->at(i), 1e-12) << i;
        EXPECT_NEAR(edited.b->qX()->at(i), heavy.b->qX()->at(i), 1e-12) << i;
    }
    // The masses matter: the heavy part moves less than it does when both weigh the same.
    double moveHeavy = std::abs(heavy.b->qX()->at(0) - 2.5);
    double moveLight = std::abs(light.b->qX()->at(0) - 2.5);
    EXPECT_LT(moveHeavy, 0.5 * moveLight);

    // The same edit between two assemblies of a model initialised once: the weights are read when
    // each solve starts, not when the model was initialised.
    edited.reset();
    edited.b->m = 1.0;
    edited.b->aJ->at(0) = 1.0;
    edited.assemble();
    edited.reset();
    edited.b->m = 50.0;
    edited.b->aJ->at(0) = 50.0;
    edited.assembleAgain();
    for (size_t i = 0; i < 3; i++) {
        EXPECT_NEAR(edited.a->qX()->at(i), heavy.a->qX()->at(i), 1e-12) << i;
        EXPECT_NEAR(edited.b->qX()->at(i), heavy.b->qX()->at(i), 1e-12) << i;
    }
}

} // namespace
} // namespace Qor::testing
