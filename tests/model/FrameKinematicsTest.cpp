/*
 * Checks the pose of a marker on a part, its first and second partials by the four Euler
 * parameters, and how end frames present them. Typically a test writes a coordinate, lets the
 * update run through part frame and marker, and compares the result with a product made anew, a
 * closed form or a central difference. First partials are checked against differences of the pose,
 * second partials against differences of the first. Frames, markers and end frames share these
 * objects, so several tests fix which ones an update may overwrite and which keep their values for
 * a holder. The closing tests cover the kinds of end frame, index errors, the marker's list of end
 * frames and lookup by name.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "ModelTestSupport.h"
#include "model/EndFramec.h"
#include "model/EndFrameqc.h"
#include "model/EndFrameqct.h"
#include "model/MarkerFrame.h"
#include "model/PartFrame.h"
#include "numerics/FullRow.h"

namespace Qor {
namespace {

using testing_support::column;
using testing_support::PartWithMarker;
using testing_support::rotation;

// Dividing by 2·kStep turns a rounding error near 1e-16 into about 1e-10. This is why the
// difference tests allow 1e-8 or 1e-7, while closed forms are held to 1e-14.
constexpr double kStep = 1.0e-6;

// A rotated part with a marker offset and turned on it; E is deliberately not of unit length,
// since the partials are those of A = B·Cᵀ for any E.
class RotatedPartMarker : public ::testing::Test {
protected:
    // The arguments are the part's position, its E, the marker's offset and the marker's axes.
    // This E has squared length 0.09 + 0.04 + 0.25 + 0.81 = 1.19. Moving a single E[k] changes the
    // length as well, so the partials have to hold off the unit sphere.
    PartWithMarker pm{
        {1.0, -2.0, 0.5}, {0.3, -0.2, 0.5, 0.9}, {0.4, 0.7, -1.1}, rotation(1.0, 0.0, 0.0, 0.6)};

    // Central difference of f(E) along E[k].
    template <typename F> auto centralDifference(size_t k, F f) {
        // Returns the two values undivided; the caller divides by 2·kStep. What f returns must
        // survive the second setE, so it has to be a copy or an object that updates leave alone
        // while it is held.
        double e = pm.frame->qE->at(k);
        pm.setE(k, e + kStep);
        auto plus = f();
        pm.setE(k, e - kStep);
        auto minus = f();
        // Writes back the saved value rather than adding the step again, so E is restored exactly.
        // As setE also refreshes the marker, the caller can read partials at the original E right
        // afterwards.
        pm.setE(k, e);
        return std::make_pair(plus, minus);
    }
};

// The marker is turned by 0.6 about x, so entry (1, 2) of aApm must be -sin 0.6; a transposed
// matrix would show +sin 0.6 there.
TEST_F(RotatedPartMarker, GlobalPoseIsOriginPlusRotatedOffset) {
    // The marker's constants are copies of what it was given.
    EXPECT_DOUBLE_EQ(pm.marker->aApm->at(1)->at(2), -std::sin(0.6));
    EXPECT_THAT(*pm.marker->rpmp, ::testing::ElementsAre(0.4, 0.7, -1.1));
    auto& A = *pm.frame->aAOp();
    for (size_t i = 0; i < 3; i++) {
        double expected = pm.frame->qX->at(i);
        for (size_t j = 0; j < 3; j++) {
            expected += A.at(i)->at(j) * pm.marker->rpmp->at(j);
        }
        EXPECT_NEAR(pm.marker->rOmO->at(i), expected, 1e-14);
    }
    // The part's rotation stands on the left. Rotations about different axes do not commute, so
    // the reversed product would be another matrix.
    auto aAOm = pm.frame->aAOp()->timesFullMatrix(pm.marker->aApm);
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            EXPECT_NEAR(pm.marker->aAOm->at(i)->at(j), aAOm->at(i)->at(j), 1e-14);
        }
    }
}

// Copies the numbers row by row into a vector, so that two matrices compare by value and a saved
// state is independent of later updates.
std::vector<double> elements(const FullMatrix<double>& m) {
    std::vector<double> v;
    for (size_t i = 0; i < m.size(); i++) {
        v.insert(v.end(), m.at(i)->begin(), m.at(i)->end());
    }
    return v;
}

std::vector<double> elements(const FullVector<double>& c) {
    return std::vector<double>(c.begin(), c.end());
}

// An update writes the pose into the objects the marker and the part frame keep while nobody else
// holds them; a holder of an earlier pose keeps its values, and the update then makes new objects.
TEST_F(RotatedPartMarker, UpdatesReuseUnheldPoseObjectsAndLeaveHeldOnesAlone) {
    // Raw addresses, not shared_ptr copies: a shared_ptr would itself count as a holder, and the
    // update would then make new objects instead of reusing these.
    const void* rOmO = pm.marker->rOmO.get();
    const void* aAOm = pm.marker->aAOm.get();
    const void* pAOmpE0 = pm.marker->pAOmpE->at(0).get();
    const void* aAOp = pm.frame->aAOp().get();
    pm.setE(0, 0.35);
    EXPECT_EQ(pm.marker->rOmO.get(), rOmO);
    EXPECT_EQ(pm.marker->aAOm.get(), aAOm);
    EXPECT_EQ(pm.marker->pAOmpE->at(0).get(), pAOmpE0);
    EXPECT_EQ(pm.frame->aAOp().get(), aAOp);
    // The values are those of the products made anew.
    auto expected = pm.frame->aAOp()->timesFullMatrix(pm.marker->aApm);
    // Exact equality is meant here: filling an existing object must give the same numbers as the
    // product that allocates a new one.
    EXPECT_EQ(elements(*pm.marker->aAOm), elements(*expected));
    auto pA0 = pm.frame->pAOppE()->at(0)->timesFullMatrix(pm.marker->aApm);
    EXPECT_EQ(elements(*pm.marker->pAOmpE->at(0)), elements(*pA0));

    // From here on the test itself is a holder of the position, the axes and one row of the part's
    // rotation, so the next update must leave all three as they are.
    auto heldPose = pm.marker->rOmO;
    auto heldAxes = pm.marker->aAOm;
    auto heldRow = pm.frame->aAOp()->at(1);
    const auto poseBefore = elements(*heldPose);
    const auto axesBefore = elements(*heldAxes);
    const auto rowBefore = elements(*heldRow);
    pm.setE(0, 0.4);
    EXPECT_NE(pm.marker->rOmO, heldPose);
    EXPECT_NE(pm.marker->aAOm, heldAxes);
    EXPECT_EQ(elements(*heldPose), poseBefore);
    EXPECT_EQ(elements(*heldAxes), axesBefore);
    // A held row of the rotation matrix is enough to keep the matrix.
    EXPECT_EQ(elements(*heldRow), rowBefore);
    EXPECT_NE(pm.frame->aAOp()->at(1), heldRow);
    // Shows that the pose really moved; without this, unchanged held values would prove nothing.
    EXPECT_NE(elements(*pm.marker->rOmO), poseBefore);
}

TEST_F(RotatedPartMarker, FirstPartialsMatchCentralDifferences) {
    for (size_t k = 0; k < 4; k++) {
        // Returning the pointers is enough for the pose: while the plus value is held, the second
        // setE puts its result into another object.
        auto [rPlus, rMinus] = centralDifference(k, [&] { return pm.marker->rOmO; });
        auto [aPlus, aMinus] = centralDifference(k, [&] { return pm.marker->aAOm; });
        for (size_t i = 0; i < 3; i++) {
            double fd = (rPlus->at(i) - rMinus->at(i)) / (2 * kStep);
            // The two partials are laid out differently: prOmOpE is one matrix with the parameter
            // k as its column, pAOmpE a list with one 3x3 matrix for each k.
            EXPECT_NEAR(pm.marker->prOmOpE->at(i)->at(k), fd, 1e-8) << "i " << i << " k " << k;
            for (size_t j = 0; j < 3; j++) {
                double fdA = (aPlus->at(i)->at(j) - aMinus->at(i)->at(j)) / (2 * kStep);
                EXPECT_NEAR(pm.marker->pAOmpE->at(k)->at(i)->at(j), fdA, 1e-8);
            }
        }
    }
}

TEST_F(RotatedPartMarker, SecondPartialsMatchCentralDifferencesOfTheFirst) {
    // The pose is quadratic in E, so its second partials are constants that hold at any E. The
    // calls of setE below therefore do not disturb them.
    pm.marker->initializeLocally();
    // prOmOpE is written in place even while someone holds it. With the pointer alone, both ends
    // of the difference would be the same matrix and the quotient 0.
    auto copyOf = [](const std::shared_ptr<FullMatrix<double>>& m) { return m->copy(); };
    for (size_t l = 0; l < 4; l++) {
        auto [pPlus, pMinus] = centralDifference(l, [&] { return copyOf(pm.marker->prOmOpE); });
        auto [aPlus, aMinus] = centralDifference(l, [&] {
            // Holds the four matrices themselves, so that the values at plus are still there after
            // the step to minus.
            std::vector<std::shared_ptr<FullMatrix<double>>> mats;
            for (size_t k = 0; k < 4; k++) {
                mats.push_back(pm.marker->pAOmpE->at(k));
            }
            return mats;
        });
        for (size_t k = 0; k < 4; k++) {
            auto& pp = pm.marker->pprOmOpEpE->at(k)->at(l);
            auto& ppA = pm.marker->ppAOmpEpE->at(k)->at(l);
            for (size_t i = 0; i < 3; i++) {
                // Here k is the parameter of the first partial and l the one that was moved,
                // matching the entry at(k)->at(l) of the second partials.
                double fd = (pPlus->at(i)->at(k) - pMinus->at(i)->at(k)) / (2 * kStep);
                EXPECT_NEAR(pp->at(i), fd, 1e-7);
                for (size_t j = 0; j < 3; j++) {
                    double fdA = (aPlus[k]->at(i)->at(j) - aMinus[k]->at(i)->at(j)) / (2 * kStep);
                    EXPECT_NEAR(ppA->at(i)->at(j), fdA, 1e-7);
                }
            }
        }
    }
}

TEST_F(RotatedPartMarker, EndFrameqcSharesTheMarkerPoseAndTransposesItsPartials) {
    pm.marker->initializeLocally();
    pm.marker->initializeGlobally();
    pm.marker->postInput();
    ASSERT_EQ(pm.marker->endFrames->size(), 1u);
    auto efrm = std::dynamic_pointer_cast<EndFrameqc>(pm.frame->endFrame("marker"));
    ASSERT_NE(efrm, nullptr);
    EXPECT_TRUE(efrm->isEndFrameqc());
    // These comparisons are between pointers: the end frame shows the marker's own objects and not
    // equal copies.
    EXPECT_EQ(efrm->rOeO, pm.marker->rOmO);
    EXPECT_EQ(efrm->aAOe, pm.marker->aAOm);
    EXPECT_EQ(efrm->prOeOpE, pm.marker->prOmOpE);
    EXPECT_EQ(efrm->priOeOpE(1), pm.marker->prOmOpE->at(1));
    EXPECT_EQ(efrm->rpep(), pm.marker->rpmp);

    for (size_t j = 0; j < 3; j++) {
        auto axis = efrm->aAjOe(j);
        auto pAjT = efrm->pAjOepET(j);
        auto ppAj = efrm->ppAjOepEpE(j);
        auto ppri = efrm->ppriOeOpEpE(j);
        for (size_t k = 0; k < 4; k++) {
            for (size_t m = 0; m < 3; m++) {
                // Row k of the transposed partial is column j of pAOmpE[k], that is, the change of
                // axis j with E[k], so the matrix is 4x3.
                EXPECT_DOUBLE_EQ(pAjT->at(k)->at(m), pm.marker->pAOmpE->at(k)->at(m)->at(j));
                EXPECT_DOUBLE_EQ(axis->at(m), pm.marker->aAOm->at(m)->at(j));
            }
            for (size_t l = 0; l < 4; l++) {
                // Compares pointers, not values: the mixed partials are symmetric and both places
                // hold one shared column, so a write through one shows in the other.
                EXPECT_EQ(ppAj->at(k)->at(l), ppAj->at(l)->at(k));
                EXPECT_DOUBLE_EQ(ppAj->at(k)->at(l)->at(1), pm.marker->ppAOmpEpE->at(k)->at(l)->at(1)->at(j));
                EXPECT_DOUBLE_EQ(ppri->at(k)->at(l), pm.marker->pprOmOpEpE->at(k)->at(l)->at(j));
            }
        }
    }
    auto aAeO = efrm->aAeO();
    EXPECT_DOUBLE_EQ(aAeO->at(0)->at(2), efrm->aAOe->at(2)->at(0));
    // An undriven end frame sits on its marker, so the offset between them is zero.
    EXPECT_THAT(*efrm->rmeO(), ::testing::ElementsAre(0.0, 0.0, 0.0));
}

// The axis and its partials come as new objects: a kept one keeps its values through later pose
// updates, and the fills that updates use give the same values as the getters.
TEST_F(RotatedPartMarker, KeptAxesAndPartialsDoNotFollowLaterUpdates) {
    pm.marker->initializeLocally();
    pm.marker->initializeGlobally();
    pm.marker->postInput();
    auto efrm = std::dynamic_pointer_cast<EndFrameqc>(pm.frame->endFrame("marker"));
    ASSERT_NE(efrm, nullptr);
    auto axis = efrm->aAjOe(2);
    auto pAjT = efrm->pAjOepET(2);
    // The numbers are saved next to the held objects, since the objects alone could not show
    // whether they had been overwritten.
    auto axisBefore = *axis;
    auto pAjTBefore = *pAjT->at(3);
    pm.setE(1, pm.frame->qE->at(1) + 0.25);
    // setE has refreshed the part frame and the marker; this call brings the end frame up to date
    // before its axis is read again.
    efrm->calcPostDynCorrectorIteration();
    EXPECT_EQ(*axis, axisBefore);
    EXPECT_EQ(*pAjT->at(3), pAjTBefore);
    auto axisAfter = efrm->aAjOe(2);
    auto pAjTAfter = efrm->pAjOepET(2);
    EXPECT_NE(axisAfter, axis);
    EXPECT_NE(*axisAfter, axisBefore);
    // The fills write into storage the caller supplies in its final size: 3 for an axis, 4x3 for
    // its transposed partials.
    FullColumn<double> filled(3);
    efrm->aAjOeInto(2, filled);
    EXPECT_EQ(filled, *axisAfter);
    FullMatrix<double> filledT(4, 3);
    efrm->pAjOepETInto(2, filledT);
    for (size_t k = 0; k < 4; k++) {
        EXPECT_EQ(*filledT.at(k), *pAjTAfter->at(k));
    }
}

// The part's coordinates are the member objects themselves: a host that holds getqX() and getqE()
// and writes into them moves the part, and the next update shows the new pose, rOmO = qX + A(E)·rpmp.
TEST_F(RotatedPartMarker, AHeldCoordinateWrittenByTheHostMovesThePart) {
    auto qX = pm.part->getqX();
    auto qE = pm.part->getqE();
    ASSERT_EQ(qX, pm.frame->qX);
    (*qX)[0] = 4.0;
    (*qX)[2] = -3.0;
    // Euler parameters hold the half angle: sin 0.35 = 0.343 and cos 0.35 = 0.939 make a turn of
    // 0.7.
    const double half = 0.35;
    const double e[4] = {0.0, 0.0, std::sin(half), std::cos(half)}; // a turn of 0.7 about z
    for (size_t k = 0; k < 4; k++) {
        (*qE)[k] = e[k];
    }
    // Writing into the elements notifies nobody, so the new pose appears only after a refresh.
    pm.refresh();
    EXPECT_EQ(pm.part->getqX(), qX);
    const double c = std::cos(0.7), s = std::sin(0.7);
    const auto& r = *pm.marker->rpmp;
    // With the offset (0.4, 0.7, -1.1), c = 0.765 and s = 0.644 this is about (3.855, -1.207,
    // -4.1). The -2.0 is the untouched second coordinate of the part.
    const double expected[3] = {4.0 + c * r[0] - s * r[1], -2.0 + s * r[0] + c * r[1], -3.0 + r[2]};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_NEAR(pm.marker->rOmO->at(i), expected[i], 1e-14) << "i " << i;
    }
}

// prOeOpE is the marker's prOmOpE, written in place by every update: a holder of the end frame's
// object reads the partials of the current pose, d rOeO / dE by central differences.
TEST_F(RotatedPartMarker, AHeldEndFramePartialShowsTheNextUpdate) {
    pm.marker->initializeLocally();
    pm.marker->initializeGlobally();
    pm.marker->postInput();
    auto efrm = std::dynamic_pointer_cast<EndFrameqc>(pm.frame->endFrame("marker"));
    ASSERT_NE(efrm, nullptr);
    efrm->calcPostDynCorrectorIteration();
    auto held = efrm->prOeOpE;
    const auto before = elements(*held);
    pm.setE(2, pm.frame->qE->at(2) - 0.3);
    efrm->calcPostDynCorrectorIteration();
    EXPECT_EQ(efrm->prOeOpE, held);
    EXPECT_NE(elements(*held), before);
    for (size_t k = 0; k < 4; k++) {
        // The difference moves the held partials too, as they are the marker's own object. Its
        // closing setE brings them back to the current E before they are compared.
        auto [plus, minus] = centralDifference(k, [&] { return pm.marker->rOmO->copy(); });
        for (size_t i = 0; i < 3; i++) {
            EXPECT_NEAR(held->at(i)->at(k), (plus->at(i) - minus->at(i)) / (2 * kStep), 1e-8)
                << "i " << i << " k " << k;
        }
    }
}

TEST(EndFrames, KindsAndIndexErrors) {
    auto efrmc = CREATE<EndFramec>::With();
    EXPECT_FALSE(efrmc->isEndFrameqc());
    EXPECT_THAT(*efrmc->rOeO, ::testing::ElementsAre(0.0, 0.0, 0.0));
    EXPECT_DOUBLE_EQ(efrmc->aAOe->at(1)->at(1), 1.0);
    // A frame that belongs to no part answers these queries with null, so a caller has to check
    // before it reads through the result.
    EXPECT_EQ(efrmc->rpep(), nullptr);
    EXPECT_EQ(efrmc->pAOppE(), nullptr);
    EXPECT_EQ(efrmc->aBOp(), nullptr);
    EXPECT_THROW(efrmc->riOeO(3), std::out_of_range);
    EXPECT_THROW(efrmc->aAjOe(3), std::out_of_range);
    // A try block is used because the message is checked as well; FAIL covers the case that
    // nothing is thrown.
    try {
        efrmc->initEndFrameqct();
        FAIL();
    } catch (const SimulationStoppingError& e) {
        EXPECT_STREQ(e.what(), "To be implemented.");
    }
    EXPECT_THROW(efrmc->initEndFrameqct2(), SimulationStoppingError);
    EXPECT_FALSE(CREATE<EndFrameqct>::With()->isEndFrameqc());
    EXPECT_TRUE(CREATE<EndFrameqc>::With()->isEndFrameqc());
    EXPECT_THROW(CREATE<EndFrameqc>::With()->priOeOpE(3), std::out_of_range);
    // A frame on no marker reports it instead of reading through an empty link.
    EXPECT_THROW(CREATE<EndFrameqc>::With()->iqX(), SimulationStoppingError);
    EXPECT_THROW(CREATE<MarkerFrame>::With()->qXdot(), SimulationStoppingError);
}

TEST(MarkerFrames, AnUnusedMarkerHoldsOneEndFrameAndCopiesAreAppended) {
    PartWithMarker pm({0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0}, FullMatrix<double>::identitysptr(3));
    ASSERT_EQ(pm.marker->endFrames->size(), 1u);
    auto first = pm.marker->endFrames->front();
    EXPECT_EQ(first->getMarkerFrame(), pm.marker.get());
    // The copy enters itself in the marker's list, so the caller must not add it again.
    auto copy = first->newCopyEndFrameqc();
    ASSERT_EQ(pm.marker->endFrames->size(), 2u);
    EXPECT_EQ(pm.marker->endFrames->at(1), copy);
    EXPECT_EQ(copy->getMarkerFrame(), pm.marker.get());
    // Lookup by marker name still gives the first end frame, although the marker now has two.
    EXPECT_EQ(pm.frame->endFrame("marker"), first);
}

TEST(MarkerFrames, UnknownMarkerNameRaisesWithTheName) {
    PartWithMarker pm({0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0}, FullMatrix<double>::identitysptr(3));
    try {
        pm.frame->endFrame("nowhere");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("nowhere"));
    }
}

TEST(MarkerFrames, CentredMarkerShowsThePartFrame) {
    // With a zero offset rOmO = qX + A·0 = qX for any E, so the position has no partials by E.
    // With unturned axes the marker's rotation partials are those of the part.
    PartWithMarker pm({1, 2, 3}, {0.1, 0.2, 0.3, 0.9}, {0, 0, 0}, FullMatrix<double>::identitysptr(3));
    EXPECT_THAT(*pm.marker->rOmO, ::testing::ElementsAre(1.0, 2.0, 3.0));
    for (size_t k = 0; k < 4; k++) {
        for (size_t i = 0; i < 3; i++) {
            EXPECT_DOUBLE_EQ(pm.marker->prOmOpE->at(i)->at(k), 0.0);
            for (size_t j = 0; j < 3; j++) {
                EXPECT_DOUBLE_EQ(pm.marker->pAOmpE->at(k)->at(i)->at(j),
                                 pm.frame->pAOppE()->at(k)->at(i)->at(j));
            }
        }
    }
}

} // namespace
} // namespace Qor
