/*
 * Checks an end frame that is driven away from its marker by symbolic functions of time, comparing
 * its pose, time partials and Euler partials with closed forms or central differences. The fixture
 * asks an ordinary end frame for its driven twin, gives the twin displacement and angle
 * expressions, initializes the system, sets the time and then takes the part through the input,
 * position, velocity and acceleration phases. A test then reads the twin directly, or changes the
 * time or a part coordinate and refreshes before it reads again. Two tests build their own model
 * instead: one leaves the expressions out, the other uses the second kind of twin, whose angles
 * carry a rotation order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ModelTestSupport.h"
#include "model/EndFrameqct.h"
#include "model/EndFrameqct2.h"
#include "model/System.h"
#include "numerics/EulerAngles.h"
#include "numerics/FullRow.h"
#include "symbolic/Symbolic.h"

namespace Qor {
namespace {

using testing_support::column;
using testing_support::PartWithMarker;
using testing_support::rotation;

// A marker on a turned and displaced part drives a twin end frame by rmem = (0, 0, v·t) and
// phi = w·t about the marker's z axis (theta = psi = 0).
class DrivenEndFrame : public ::testing::Test {
protected:
    // At t = 0.4 the displacement is 0.7·0.4 = 0.28 and the angle 1.3·0.4 = 0.52 rad. Both are
    // away from zero and the two rates differ, so a dropped sine term or an exchanged v and w
    // changes the results.
    const double v = 0.7;
    const double w = 1.3;
    const double t = 0.4;
    std::shared_ptr<System> system = std::make_shared<System>();
    // The part starts unturned, with E = (0, 0, 0, 1); SetUp gives it its attitude. The last two
    // arguments are the marker's offset and axes on the part.
    PartWithMarker pm{{1.0, 2.0, -0.5}, {0, 0, 0, 1}, {0.3, -0.2, 0.6}, rotation(0.0, 1.0, 0.0, 0.5)};
    std::shared_ptr<EndFrameqc> original;
    std::shared_ptr<EndFrameqct> driven;

    void SetUp() override {
        // A general attitude puts the marker's axes askew to O, so that a transposed matrix or a
        // wrong column shows up, which it could not do at the identity.
        pm.part->setaAap(rotation(1.0, 2.0, 2.0, 0.8));
        // The part gets a rate of its own, but the twin's time partials are taken with the part's
        // coordinates held fixed: the tests expect v·aAOm(i, 2) with no term from this rate.
        pm.part->setomeOpO(column({0.1, -0.2, 0.3}));
        system->addPart(pm.part);
        original = std::static_pointer_cast<EndFrameqc>(pm.frame->endFrame("marker"));
        original->initEndFrameqct();
        driven = original->endFrameqct;
        // A fatal failure here leaves SetUp, and GoogleTest then does not run the test body, so no
        // test reads through a null twin.
        ASSERT_NE(driven, nullptr);
        auto zero = Symbolic::sptrConstant(0.0);
        // The expressions are built on the system's own time object. That is why a later
        // qorTimeValue moves the twin without new expressions being assigned.
        std::shared_ptr<Symbolic> time = system->time;
        driven->rmemBlks = std::make_shared<FullColumn<std::shared_ptr<Symbolic>>>(
            std::initializer_list<std::shared_ptr<Symbolic>>{
                zero, zero, Symbolic::times(Symbolic::sptrConstant(v), time)});
        driven->phiThePsiBlks = std::make_shared<FullColumn<std::shared_ptr<Symbolic>>>(
            std::initializer_list<std::shared_ptr<Symbolic>>{Symbolic::times(Symbolic::sptrConstant(w), time),
                                                             zero, zero});
        system->initializeAll();
        system->qorTimeValue(t);
        // After these phases the pose and its first and second partials are all current at t,
        // which the tests rely on when they read the twin without running a phase themselves.
        pm.part->postInput();
        pm.part->prePosIC();
        pm.part->preVelIC();
        pm.part->postVelIC();
        pm.part->preAccIC();
    }

    // Column j is the marker's axis j in O, so aAOm(i, 2)·v·t is component i of the driven
    // displacement.
    double aAOm(size_t i, size_t j) { return pm.marker->aAOm->at(i)->at(j); }
};

TEST_F(DrivenEndFrame, TheTwinStaysOnTheMarkerBesideTheOriginal) {
    // The twin is appended behind the original, which keeps index 0 in the marker's list.
    ASSERT_EQ(pm.marker->endFrames->size(), 2u);
    EXPECT_EQ(pm.marker->endFrames->at(0), original);
    EXPECT_EQ(pm.marker->endFrames->at(1), driven);
    EXPECT_EQ(driven->getMarkerFrame(), pm.marker.get());
    EXPECT_EQ(driven->name, original->name);
    // The partials need separate objects: the twin's position has the extra term aAOm·rmem, which
    // also depends on E, while the original has no such term.
    EXPECT_NE(driven->prOeOpE, original->prOeOpE);
    // The original keeps showing the marker's current pose.
    EXPECT_EQ(original->rOeO, pm.marker->rOmO);
    EXPECT_EQ(original->aAOe, pm.marker->aAOm);
    EXPECT_DOUBLE_EQ(driven->time, t);
}

TEST_F(DrivenEndFrame, PoseAndTimePartialsMatchClosedForms) {
    const double c = std::cos(w * t), s = std::sin(w * t);
    for (size_t i = 0; i < 3; i++) {
        // The displacement is linear in time: 0.28·aAOm(i, 2) at t = 0.4, a first partial of
        // 0.7·aAOm(i, 2) and no second partial.
        EXPECT_NEAR(driven->riOeO(i), pm.marker->rOmO->at(i) + aAOm(i, 2) * v * t, 1e-14);
        EXPECT_NEAR(driven->priOeOpt(i), v * aAOm(i, 2), 1e-14);
        EXPECT_NEAR(driven->ppriOeOptpt(i), 0.0, 1e-14);
        // Axis x of e: aAOm·(c, s, 0); its rate aAOm·w·(-s, c, 0); its second rate aAOm·w²·(-c, -s, 0).
        EXPECT_NEAR(driven->aAjOe(0)->at(i), aAOm(i, 0) * c + aAOm(i, 1) * s, 1e-14);
        EXPECT_NEAR(driven->pAjOept(0)->at(i), w * (-aAOm(i, 0) * s + aAOm(i, 1) * c), 1e-14);
        EXPECT_NEAR(driven->ppAjOeptpt(0)->at(i), -w * w * (aAOm(i, 0) * c + aAOm(i, 1) * s), 1e-14);
        // The z axis is the axis of the turn, so it stands still whatever w is.
        EXPECT_NEAR(driven->pAjOept(2)->at(i), 0.0, 1e-14);
    }
    auto rmeO = driven->rmeO();
    auto rpep = driven->rpep();
    for (size_t i = 0; i < 3; i++) {
        EXPECT_NEAR(rmeO->at(i), aAOm(i, 2) * v * t, 1e-14);
        // The same offset seen from the part: the marker's constant offset plus the displacement
        // turned by aApm instead of aAOm, hence no dependence on E.
        EXPECT_NEAR(rpep->at(i), pm.marker->rpmp->at(i) + pm.marker->aApm->at(i)->at(2) * v * t, 1e-14);
    }
    EXPECT_THROW(driven->priOeOpt(3), std::out_of_range);
    EXPECT_THROW(driven->pAjOept(3), std::out_of_range);
}

TEST_F(DrivenEndFrame, MixedPartialsAreTheRateOfTheEulerPartials) {
    // d2 rOeO/dE[k]dt = d aAOm/dE[k]·(0, 0, v);  d2 aAOe/dE[k]dt = d aAOm/dE[k]·d aAme/dt.
    auto ppAxT = driven->ppAjOepETpt(0);
    const double c = std::cos(w * t), s = std::sin(w * t);
    for (size_t k = 0; k < 4; k++) {
        auto& pAOmpEk = *pm.marker->pAOmpE->at(k);
        for (size_t i = 0; i < 3; i++) {
            // The index order differs between the two: ppriOeOpEpt(i) is a row over the four
            // parameters, while ppAxT has the parameter k first and the component i second.
            EXPECT_NEAR(driven->ppriOeOpEpt(i)->at(k), v * pAOmpEk.at(i)->at(2), 1e-14);
            EXPECT_NEAR(ppAxT->at(k)->at(i), w * (-pAOmpEk.at(i)->at(0) * s + pAOmpEk.at(i)->at(1) * c),
                        1e-14);
        }
    }
}

// The frame keeps its angle objects and skips an update on unchanged inputs: the pose and time
// partials a caller kept keep their values when the time moves on, a repeated phase changes
// nothing, and the new pose is that of the new time.
TEST_F(DrivenEndFrame, KeptPoseObjectsKeepTheirValuesWhileThePoseFollowsTime) {
    // Copies the nine numbers out, because a kept pointer compared with itself later would show no
    // change even if the matrix had been overwritten.
    auto values = [](const std::shared_ptr<FullMatrix<double>>& m) {
        std::vector<double> v;
        for (size_t i = 0; i < 3; i++) {
            for (size_t j = 0; j < 3; j++) {
                v.push_back(m->at(i)->at(j));
            }
        }
        return v;
    };
    const std::vector<std::shared_ptr<FullMatrix<double>>> kept{driven->aAOe, driven->aAme, driven->pAmept,
                                                                driven->ppAmeptpt};
    std::vector<std::vector<double>> before;
    for (const auto& m : kept) {
        before.push_back(values(m));
    }
    // The pointer keeps the object alive and the copy keeps its numbers; the check further down
    // needs both to tell an overwritten object from a replaced one.
    auto rOeO = driven->rOeO;
    auto rBefore = *rOeO;
    const double t2 = 0.9;
    system->qorTimeValue(t2);
    pm.part->prePosIC();
    pm.part->preVelIC();
    pm.part->preAccIC();
    auto rAtT2 = driven->rOeO;
    auto aAOeAtT2 = values(driven->aAOe);
    pm.part->preAccIC();
    for (size_t m = 0; m < kept.size(); m++) {
        EXPECT_EQ(values(kept[m]), before[m]) << "kept matrix " << m;
    }
    EXPECT_EQ(*rOeO, rBefore);
    EXPECT_EQ(*driven->rOeO, *rAtT2);
    EXPECT_EQ(values(driven->aAOe), aAOeAtT2);
    // aAme = Rz(w·t2), its rate w·Rz'(w·t2), its second rate -w²·(Rz(w·t2) without the z row).
    const double c = std::cos(w * t2), s = std::sin(w * t2);
    const double rz[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    const double rzDot[3][3] = {{-s, -c, 0}, {c, -s, 0}, {0, 0, 0}};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_NEAR(driven->riOeO(i), pm.marker->rOmO->at(i) + aAOm(i, 2) * v * t2, 1e-14);
        for (size_t j = 0; j < 3; j++) {
            EXPECT_NEAR(driven->aAme->at(i)->at(j), rz[i][j], 1e-15);
            EXPECT_NEAR(driven->pAmept->at(i)->at(j), w * rzDot[i][j], 1e-15);
            // Only entry (2, 2) really needs the case split: rz holds a constant 1 there, whose
            // derivative is 0, while its other entries outside the upper 2x2 block are 0 already.
            EXPECT_NEAR(driven->ppAmeptpt->at(i)->at(j), i < 2 && j < 2 ? -w * w * rz[i][j] : 0.0, 1e-15);
        }
    }
}

TEST_F(DrivenEndFrame, EulerPartialsOfTheDrivenPoseMatchCentralDifferences) {
    const double h = 1e-6;
    // The partials at the unmoved E are taken before the loop, which recomputes them at moved
    // coordinates. The copy keeps these numbers even if a refresh writes in place.
    auto prOeOpE = driven->prOeOpE->copy();
    std::vector<std::shared_ptr<FullMatrix<double>>> pAOepE;
    for (size_t k = 0; k < 4; k++) {
        pAOepE.push_back(driven->pAOepE->at(k));
    }
    for (size_t k = 0; k < 4; k++) {
        double e = pm.frame->qE->at(k);
        pm.setE(k, e + h);
        driven->calcPostDynCorrectorIteration();
        // Holding the object matters: if the refresh at e - h wrote into it, both ends of the
        // difference would be equal and the quotient 0.
        auto rPlus = driven->rOeO;
        auto aPlus = driven->aAOe;
        pm.setE(k, e - h);
        driven->calcPostDynCorrectorIteration();
        auto rMinus = driven->rOeO;
        auto aMinus = driven->aAOe;
        // Puts the saved value back before the next parameter is moved; otherwise the later
        // differences would be taken around a displaced E.
        pm.setE(k, e);
        for (size_t i = 0; i < 3; i++) {
            // At a fixed time the pose is quadratic in E, so a central difference has no
            // truncation error. Rounding near 1e-16 divided by 2e-6 leaves about 1e-10, well
            // inside 1e-8.
            EXPECT_NEAR(prOeOpE->at(i)->at(k), (rPlus->at(i) - rMinus->at(i)) / (2 * h), 1e-8);
            for (size_t j = 0; j < 3; j++) {
                EXPECT_NEAR(pAOepE[k]->at(i)->at(j), (aPlus->at(i)->at(j) - aMinus->at(i)->at(j)) / (2 * h),
                            1e-8);
            }
        }
    }
}

TEST(DrivenEndFrameDefaults, WithoutExpressionsTheTwinIsTheMarker) {
    auto system = std::make_shared<System>();
    PartWithMarker pm({1, 2, 3}, {0, 0, 0, 1}, {0.5, 0, 0}, rotation(0, 0, 1, 0.3));
    system->addPart(pm.part);
    auto original = std::static_pointer_cast<EndFrameqc>(pm.frame->endFrame("marker"));
    original->initEndFrameqct();
    auto first = original->endFrameqct;
    // A second call makes another twin and puts it in endFrameqct. Both are checked after the
    // phases, so the first has to stay attached to the marker and be refreshed with it.
    original->initEndFrameqct();
    auto second = original->endFrameqct;
    EXPECT_NE(first, second);
    system->initializeAll();
    pm.part->postInput();
    pm.part->preVelIC();
    pm.part->preAccIC();
    for (auto& twin : {first, second}) {
        for (size_t i = 0; i < 3; i++) {
            EXPECT_NEAR(twin->riOeO(i), pm.marker->rOmO->at(i), 1e-15);
            EXPECT_DOUBLE_EQ(twin->priOeOpt(i), 0.0);
            EXPECT_DOUBLE_EQ(twin->ppriOeOptpt(i), 0.0);
            for (size_t j = 0; j < 3; j++) {
                EXPECT_NEAR(twin->aAOe->at(i)->at(j), pm.marker->aAOm->at(i)->at(j), 1e-15);
            }
        }
    }
}

} // namespace
} // namespace Qor

namespace Qor {
namespace {

TEST(DrivenEndFrame2, GeneralAnglesDriveTheRotation) {
    // Angles (w·t, 0, 0) in the order x, y, z: aAme = rotatex(w·t); a marker at rest on a part at rest.
    const double w = 0.9, t = 0.6;
    auto system = std::make_shared<System>();
    PartWithMarker pm({0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0}, FullMatrix<double>::identitysptr(3));
    system->addPart(pm.part);
    auto original = std::static_pointer_cast<EndFrameqc>(pm.frame->endFrame("marker"));
    original->initEndFrameqct2();
    // The second kind of twin is handed over in the same member as the first, so a caller reads
    // endFrameqct after either init call.
    auto driven = original->endFrameqct;
    auto zero = Symbolic::sptrConstant(0.0);
    std::shared_ptr<Symbolic> time = system->time;
    auto angles = std::make_shared<EulerAngles<std::shared_ptr<Symbolic>>>(
        std::initializer_list<std::shared_ptr<Symbolic>>{Symbolic::times(Symbolic::sptrConstant(w), time),
                                                         zero, zero});
    // The order 1, 2, 3 gives the first angle to x. If w·t were a turn about z, as in the fixture
    // above, axis y would come out as (-s, c, 0) instead of (0, c, s).
    angles->setRotOrder(1, 2, 3);
    driven->phiThePsiBlks = angles;
    system->initializeAll();
    system->qorTimeValue(t);
    pm.part->postInput();
    pm.part->preAccIC();
    const double c = std::cos(w * t), s = std::sin(w * t);
    // Axis y of e is (0, c, s); its rate w·(0, -s, c); its second rate -w²·(0, c, s).
    EXPECT_THAT(*driven->aAjOe(1), ::testing::ElementsAre(0.0, ::testing::DoubleNear(c, 1e-14),
                                                          ::testing::DoubleNear(s, 1e-14)));
    // With w·t = 0.54, c is about 0.858 and s about 0.514, so the axis is (0, 0.858, 0.514) and
    // its rate about (0, -0.463, 0.772).
    EXPECT_THAT(*driven->pAjOept(1), ::testing::ElementsAre(::testing::DoubleNear(0.0, 1e-14),
                                                            ::testing::DoubleNear(-w * s, 1e-14),
                                                            ::testing::DoubleNear(w * c, 1e-14)));
    EXPECT_THAT(*driven->ppAjOeptpt(1), ::testing::ElementsAre(::testing::DoubleNear(0.0, 1e-14),
                                                               ::testing::DoubleNear(-w * w * c, 1e-14),
                                                               ::testing::DoubleNear(-w * w * s, 1e-14)));
    EXPECT_FALSE(driven->isEndFrameqc());
}

} // namespace
} // namespace Qor
