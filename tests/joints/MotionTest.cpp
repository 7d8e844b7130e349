// Prescribed motions: the time-driven frame I, the expressions it receives, the constraints of each
// kind, and the allowed rotation that turns redundant after the assembly.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "joints/DirectionCosineConstraintIJ.h"
#include "joints/TranslationConstraintIJ.h"
#include "mechanisms/MechanismFixture.h"
#include "model/EndFrameqct.h"
#include "model/EndFrameqct2.h"
#include "model/RedundantConstraint.h"
#include "numerics/EulerAngles.h"

namespace Qor::testing {
namespace {

struct MotionCase {
    std::string kind;
    std::function<std::shared_ptr<PrescribedMotion>()> make;
    std::vector<std::string> specs;
};

template <typename M> std::function<std::shared_ptr<PrescribedMotion>()> motion() {
    return [] { return std::static_pointer_cast<PrescribedMotion>(CREATE<M>::With("Motion")); };
}

std::shared_ptr<PrescribedMotion> fullMotion() {
    auto m = CREATE<FullMotion>::With("Motion");
    m->rIJI = std::make_shared<FullColumn<std::shared_ptr<Symbolic>>>(3);
    auto angles = std::make_shared<EulerAngles<std::shared_ptr<Symbolic>>>();
    for (size_t i = 0; i < 3; i++) {
        m->rIJI->at(i) = Symbolic::sptrConstant(0.0);
        angles->at(i) = Symbolic::sptrConstant(0.0);
    }
    angles->setRotOrder(1, 2, 3);
    m->angIJJ = angles;
    return m;
}

std::vector<MotionCase> motionCases() {
    return {
        {"ZRotation", motion<ZRotation>(), {"DirectionCosineConstraintIyJx"}},
        {"ZTranslation", motion<ZTranslation>(), {"TranslationConstraintIzJ"}},
        {"Translation",
         motion<Translation>(),
         {"TranslationConstraintIxJ", "TranslationConstraintIyJ", "TranslationConstraintIzJ"}},
        {"Orientation",
         motion<Orientation>(),
         {"DirectionCosineConstraintIyJx", "DirectionCosineConstraintIzJx", "DirectionCosineConstraintIzJy"}},
        {"FullMotion",
         fullMotion,
         {"TranslationConstraintIxJ", "TranslationConstraintIyJ", "TranslationConstraintIzJ",
          "DirectionCosineConstraintIyJx", "DirectionCosineConstraintIzJx", "DirectionCosineConstraintIzJy"}},
        {"AllowZRotation",
         [] { return std::static_pointer_cast<PrescribedMotion>(AllowZRotation::With()); },
         {"AllowZRotationConstraintIJ"}},
    };
}

class MotionKinds : public ::testing::TestWithParam<MotionCase> {};

TEST_P(MotionKinds, DriveATimeDrivenFrameI) {
    const auto& c = GetParam();
    Mechanism mech;
    auto part = mech.addPart("A", col3(0, 0, 0), FullMatrix<double>::identitysptr(3));
    auto frmI = mech.addMarker(mech.ground, "G", col3(0, 0, 0));
    auto frmJ = mech.addMarker(part, "P", col3(0, 0, 0));
    auto m = c.make();
    m->connectsItoJ(frmI, frmJ);
    mech.system->addMotion(m);
    EXPECT_EQ(m->classname(), c.kind);

    mech.system->initializeLocally();
    mech.system->initializeGlobally();
    EXPECT_TRUE(mech.system->structureChanged);
    auto efrmqct = std::dynamic_pointer_cast<EndFrameqct>(m->frmI);
    ASSERT_TRUE(efrmqct);
    // The full motion orients its frame by an Euler-angle object of its own.
    EXPECT_EQ(std::dynamic_pointer_cast<EndFrameqct2>(m->frmI) != nullptr, c.kind == "FullMotion");
    EXPECT_EQ(efrmqct->getMarkerFrame(), frmI->getMarkerFrame());
    EXPECT_EQ(m->frmJ, frmJ);
    ASSERT_EQ(m->constraints->size(), c.specs.size());
    for (size_t i = 0; i < c.specs.size(); i++) {
        auto& con = m->constraints->at(i);
        EXPECT_EQ(con->constraintSpec(), c.specs[i]);
        EXPECT_EQ(con->type(), ConstraintType::essential);
        EXPECT_EQ(con->aConstant, 0.0);
        bool timeDriven = std::dynamic_pointer_cast<DirectionCosineConstraintIqctJqc>(con) ||
                          std::dynamic_pointer_cast<TranslationConstraintIqctJqc>(con);
        EXPECT_TRUE(timeDriven) << con->classname();
    }

    mech.system->initializeLocally();
    mech.system->initializeGlobally();
    EXPECT_FALSE(mech.system->structureChanged);
    EXPECT_EQ(m->constraints->size(), c.specs.size());
}

INSTANTIATE_TEST_SUITE_P(AllKinds, MotionKinds, ::testing::ValuesIn(motionCases()),
                         [](const ::testing::TestParamInfo<MotionCase>& info) { return info.param.kind; });

TEST(MotionExpressions, StartAsZeroConstantsAndAreSharedWithFrameI) {
    Mechanism mech;
    auto part = mech.addPart("A", col3(0, 0, 0.5), FullMatrix<double>::identitysptr(3));
    auto m = mech.addJoint<ZTranslation>("Lift", mech.addMarker(mech.ground, "G", col3(0, 0, 0)),
                                         mech.addMarker(part, "P", col3(0, 0, 0)));
    for (auto& e : {m->xBlk, m->yBlk, m->zBlk, m->phiBlk, m->theBlk, m->psiBlk}) {
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->isConstant());
        EXPECT_EQ(e->getValue(), 0.0);
    }
    m->zBlk = Symbolic::sptrConstant(0.5);
    mech.initializeModel();
    auto efrmqct = std::dynamic_pointer_cast<EndFrameqct>(m->frmI);
    ASSERT_TRUE(efrmqct);
    EXPECT_EQ(efrmqct->rmemBlks->at(0), m->xBlk);
    EXPECT_EQ(efrmqct->rmemBlks->at(2), m->zBlk);
    EXPECT_EQ(efrmqct->phiThePsiBlks->at(0), m->phiBlk);
    EXPECT_EQ(efrmqct->phiThePsiBlks->at(2), m->psiBlk);
    // The driven frame sits 0.5 above the ground marker; the part is there, so G = 0.
    EXPECT_NEAR(efrmqct->rOeO->at(2), 0.5, 1e-15);
    EXPECT_NEAR(m->constraints->at(0)->aG, 0.0, 1e-15);
}

TEST(MotionFrames, AFrameThatCannotMoveCannotBeDriven) {
    auto m = CREATE<ZRotation>::With("Spin");
    try {
        m->connectsItoJ(CREATE<EndFramec>::With(), CREATE<EndFrameqc>::With());
        FAIL() << "no error";
    } catch (const SimulationStoppingError& e) {
        EXPECT_STREQ(e.what(), "To be implemented.");
    }
}

// Two motions connected to one end frame each drive a frame of their own on that marker: neither
// drive is lost.
TEST(MotionFrames, TwoMotionsOnOneMarkerBothDrive) {
    Mechanism mech;
    auto partA = mech.addPart("A", col3(0, 0, 0.3), FullMatrix<double>::identitysptr(3));
    auto partB = mech.addPart("B", col3(0, 0, 0.7), FullMatrix<double>::identitysptr(3));
    auto frmG = mech.addMarker(mech.ground, "G", col3(0, 0, 0));
    auto liftA = mech.addJoint<ZTranslation>("LiftA", frmG, mech.addMarker(partA, "PA", col3(0, 0, 0)));
    auto liftB = mech.addJoint<ZTranslation>("LiftB", frmG, mech.addMarker(partB, "PB", col3(0, 0, 0)));
    liftA->zBlk = Symbolic::sptrConstant(0.3);
    liftB->zBlk = Symbolic::sptrConstant(0.7);
    mech.initializeModel();
    ASSERT_NE(liftA->frmI, liftB->frmI);
    auto efrmA = std::dynamic_pointer_cast<EndFrameqct>(liftA->frmI);
    auto efrmB = std::dynamic_pointer_cast<EndFrameqct>(liftB->frmI);
    ASSERT_TRUE(efrmA && efrmB);
    EXPECT_EQ(efrmA->rmemBlks->at(2), liftA->zBlk);
    EXPECT_EQ(efrmB->rmemBlks->at(2), liftB->zBlk);
    EXPECT_NEAR(efrmA->rOeO->at(2), 0.3, 1e-15);
    EXPECT_NEAR(efrmB->rOeO->at(2), 0.7, 1e-15);
    EXPECT_NEAR(liftA->constraints->at(0)->aG, 0.0, 1e-15);
    EXPECT_NEAR(liftB->constraints->at(0)->aG, 0.0, 1e-15);
}

TEST(AllowZRotationTest, TurnsRedundantOnceAfterTheAssembly) {
    Mechanism mech;
    auto part = mech.addPart("A", col3(0, 0, 0), FullMatrix<double>::identitysptr(3));
    auto frmI = mech.addMarker(mech.ground, "G", col3(0, 0, 0));
    auto frmJ = mech.addMarker(part, "P", col3(0, 0, 0));
    auto allow = AllowZRotation::With();
    allow->setName("Free");
    allow->connectsItoJ(frmI, frmJ);
    mech.system->addMotion(allow);
    mech.initializeModel();
    ASSERT_EQ(allow->constraints->size(), 1u);
    auto inner = allow->constraints->at(0);

    allow->postPosIC();
    auto wrapper = std::dynamic_pointer_cast<RedundantConstraint>(allow->constraints->at(0));
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->constraint, inner);
    EXPECT_EQ(wrapper->type(), ConstraintType::redundant);
    EXPECT_EQ(wrapper->constraintSpec(), "RedundantConstraintAllowZRotationConstraintIJ");

    // Every later position solve ends with postPosIC again: the wrapper is not wrapped anew.
    allow->postPosIC();
    EXPECT_EQ(allow->constraints->at(0), wrapper);

    // The freed rotation adds no equation.
    auto all = std::make_shared<Item::ConstraintList>();
    allow->fillConstraints(all);
    EXPECT_TRUE(all->empty());
    auto redundant = std::make_shared<Item::ConstraintList>();
    allow->fillRedundantConstraints(redundant);
    EXPECT_EQ(redundant->size(), 1u);
}

} // namespace
} // namespace Qor::testing
