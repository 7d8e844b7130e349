// Removal, reactivation and report of redundant constraints; reaction force and torque sums.

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "joints/AtPointJoint.h"
#include "mechanisms/MechanismFixture.h"
#include "model/ForceTorqueData.h"
#include "model/RedundantConstraint.h"

namespace Qor::testing {
namespace {

struct RevolutePair {
    Mechanism mech;
    std::shared_ptr<RevoluteJoint> joint;

    RevolutePair() {
        auto part = mech.addPart("Link", col3(1, 0, 0), FullMatrix<double>::identitysptr(3));
        joint = mech.addJoint<RevoluteJoint>("Rev", mech.addMarker(mech.ground, "G", col3(0, 0, 0)),
                                             mech.addMarker(part, "P", col3(-1, 0, 0)));
        mech.initializeModel();
        // Number the five constraints 20..24 as a solver would.
        for (size_t i = 0; i < joint->constraints->size(); i++) {
            joint->constraints->at(i)->iG = 20 + i;
        }
    }
};

TEST(JointRedundancy, RemovesReportsAndReactivatesInPlace) {
    RevolutePair rp;
    auto original = *rp.joint->constraints;
    rp.joint->removeRedundantConstraints(
        std::make_shared<std::vector<size_t>>(std::vector<size_t>{24, 23, 99}));

    ASSERT_EQ(rp.joint->constraints->size(), 5u);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(rp.joint->constraints->at(i), original[i]);
    }
    for (size_t i = 3; i < 5; i++) {
        auto wrapper = std::dynamic_pointer_cast<RedundantConstraint>(rp.joint->constraints->at(i));
        ASSERT_TRUE(wrapper);
        EXPECT_EQ(wrapper->constraint, original[i]);
        EXPECT_EQ(wrapper->type(), ConstraintType::redundant);
        EXPECT_EQ(wrapper->owner, rp.joint.get());
    }
    auto redundant = std::make_shared<Item::ConstraintList>();
    rp.joint->fillRedundantConstraints(redundant);
    ASSERT_EQ(redundant->size(), 2u);
    EXPECT_EQ(redundant->at(0), rp.joint->constraints->at(3));

    // Redundant constraints are no longer gathered for numbering.
    auto all = std::make_shared<Item::ConstraintList>();
    rp.joint->fillConstraints(all);
    EXPECT_EQ(all->size(), 3u);

    ::testing::internal::CaptureStdout();
    rp.joint->constraintsReport();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Qor: RevoluteJoint Rev has the following constraint(s) removed: \n"
              "Qor:     RedundantConstraintDirectionCosineConstraintIzJx\n"
              "Qor:     RedundantConstraintDirectionCosineConstraintIzJy\n");

    rp.joint->reactivateRedundantConstraints();
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(rp.joint->constraints->at(i), original[i]);
    }
    ::testing::internal::CaptureStdout();
    rp.joint->constraintsReport();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(JointReaction, ZeroMultipliersGiveZeroReactions) {
    RevolutePair rp;
    for (auto col : {rp.joint->aFX(), rp.joint->aTX(), rp.joint->aFIeJtIe(), rp.joint->aTIeJtIe()}) {
        ASSERT_EQ(col->size(), 3u);
        for (size_t k = 0; k < 3; k++) {
            EXPECT_EQ(col->at(k), 0.0);
        }
    }
    auto data = std::dynamic_pointer_cast<ForceTorqueData>(rp.joint->stateData());
    ASSERT_TRUE(data);
    for (size_t k = 0; k < 3; k++) {
        EXPECT_EQ(data->aFIO->at(k), 0.0);
        EXPECT_EQ(data->aTIO->at(k), 0.0);
    }
}

// A point constraint on global axis a has dG/dqXI = -1 at a: its force share on frame I is -lam
// along global a. In the axes of a frame I turned by 90 degrees about z that reads (0, lam, 0)
// for a = x.
TEST(JointReaction, ForceInFrameIAxes) {
    Mechanism mech;
    auto part = mech.addPart("Ball", col3(0, 0, 0), FullMatrix<double>::identitysptr(3));
    auto joint = mech.addJoint<SphericalJoint>(
        "Sph",
        mech.addMarker(mech.ground, "G", col3(0, 0, 0), FullMatrix<double>::rotatez(std::numbers::pi / 2)),
        mech.addMarker(part, "P", col3(0, 0, 0)));
    mech.initializeModel();
    joint->constraints->at(0)->lam = 3.0;
    auto aFO = joint->aFX();
    EXPECT_NEAR(aFO->at(0), -3.0, 1e-14);
    EXPECT_NEAR(aFO->at(1), 0.0, 1e-14);
    auto aFIe = joint->aFIeJtIe();
    EXPECT_NEAR(aFIe->at(0), 0.0, 1e-14);
    EXPECT_NEAR(aFIe->at(1), 3.0, 1e-14);
    EXPECT_NEAR(aFIe->at(2), 0.0, 1e-14);
    // Frame I sits on its marker: the torque about the marker is the torque about frame I.
    auto data = std::dynamic_pointer_cast<ForceTorqueData>(joint->stateData());
    auto aTO = joint->aTX();
    for (size_t k = 0; k < 3; k++) {
        EXPECT_EQ(data->aTIO->at(k), aTO->at(k));
        EXPECT_NEAR(aTO->at(k), 0.0, 1e-14);
    }
}

// A translation motion offsets its driven frame I by 0.5 along x from the marker. A force F of the
// motion acting at frame I's origin, where J's origin also sits, has no moment about that origin,
// and about the marker's origin its moment is rmeO x F = (0.5, 0, 0) x F.
TEST(JointReaction, StateDataTakesTheTorqueAboutTheMarker) {
    Mechanism mech;
    auto part = mech.addPart("Block", col3(0.5, 0, 0), FullMatrix<double>::identitysptr(3));
    auto motion = mech.addJoint<Translation>("Shift", mech.addMarker(mech.ground, "G", col3(0, 0, 0)),
                                             mech.addMarker(part, "P", col3(0, 0, 0)));
    motion->xBlk = Symbolic::sptrConstant(0.5);
    mech.initializeModel();
    ASSERT_EQ(motion->constraints->size(), 3u);
    motion->constraints->at(1)->lam = 2.0;
    auto aFO = motion->aFX();
    auto aTO = motion->aTX();
    auto data = std::dynamic_pointer_cast<ForceTorqueData>(motion->stateData());
    ASSERT_TRUE(data);
    const double force[3] = {0.0, -2.0, 0.0}, torque[3] = {0.0, 0.0, -1.0};
    for (size_t k = 0; k < 3; k++) {
        EXPECT_NEAR(aFO->at(k), force[k], 1e-14);
        EXPECT_NEAR(aTO->at(k), 0.0, 1e-14);
        EXPECT_NEAR(data->aFIO->at(k), force[k], 1e-14);
        EXPECT_NEAR(data->aTIO->at(k), torque[k], 1e-14);
    }
}

} // namespace
} // namespace Qor::testing
