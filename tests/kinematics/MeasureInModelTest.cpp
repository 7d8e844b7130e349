// The measures on the end frames of real parts and markers, driven through the parts' own phase
// hooks: at every pose they must give what they give on frames whose pose is set from first
// principles (the partials of which are proven against differences elsewhere).

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "PoseFixture.h"
#include "kinematics/AngleZIecJec.h"
#include "kinematics/DirectionCosineIecJec.h"
#include "kinematics/DispCompIecJecIe.h"
#include "kinematics/DispCompIecJecKec.h"
#include "kinematics/DispCompIecJecO.h"
#include "kinematics/DistIecJec.h"
#include "kinematics/DistxyIecJec.h"
#include "kinematics/OrbitAngleZIecJec.h"
#include "model/MarkerFrame.h"
#include "model/Part.h"
#include "model/PartFrame.h"
#include "numerics/EulerParameters.h"

namespace {

using namespace Qor;
using kinetest::Kind;
using kinetest::PoseFrame;

// Holds one part with one marker, and beside it a fixture frame given the same marker placement.
// The two sides are tied only by mirror(): place() writes to the part alone, so the fixture frame
// keeps its former pose until mirror() is called.
struct ModelFrame {
    std::shared_ptr<Part> part;
    std::shared_ptr<MarkerFrame> marker;
    PoseFrame pose{Kind::qc}; // the same frame, set from first principles

    // The marker's position and orientation go to both sides here and stay fixed afterwards. The
    // last step gives coordinates to the part only, so a test must call mirror() before it reads
    // the fixture frame's pose.
    ModelFrame(kinetest::Vec3 X, kinetest::Quat E, kinetest::Vec3 rpmp, kinetest::Quat markerE) {
        part = CREATE<Part>::With();
        marker = CREATE<MarkerFrame>::With(std::string("m"));
        marker->setrpmp(kinetest::column(rpmp));
        marker->setaApm(kinetest::matrix(kinetest::rotationBCt(markerE)));
        part->partFrame->addMarkerFrame(marker);
        pose.rpmp = rpmp;
        pose.aApm = kinetest::rotationBCt(markerE);
        place(X, E);
    }
    // Called both after the parts' initialisation and before it, so the marker must have its first
    // end frame as soon as the constructor is done.
    std::shared_ptr<EndFramec> frame() { return marker->endFrames->at(0); }
    // Writes coordinates only; the end frame follows when a phase hook of the part runs. The Euler
    // parameters are passed on as given, and the tests use non-unit ones on purpose: 0.2, 0.5,
    // -0.4, 1.1 has a length of about 1.29.
    void place(kinetest::Vec3 X, kinetest::Quat E) {
        part->qX(kinetest::column(X));
        part->qE(CREATE<EulerParameters<double>>::With(ListD{E[0], E[1], E[2], E[3]}));
    }
    // The fixture frame takes the part's current coordinates.
    void mirror() {
        // Reads back what the part holds instead of what place() was given, so both sides start
        // from the same numbers even if a phase hook has changed them.
        for (size_t i = 0; i < 3; i++)
            pose.X[i] = part->qX()->at(i);
        for (size_t i = 0; i < 4; i++)
            pose.E[i] = part->qE()->at(i);
        // The time is arbitrary here, since a frame of kind qc is not driven.
        pose.apply(0.0);
    }
};

using Pair = std::pair<std::shared_ptr<KinematicIeJe>, std::shared_ptr<KinematicIeJe>>;

// The tolerance is absolute for small entries and relative for large ones: about 1e-12 near zero,
// about 1e-9 for an entry of 1000. A size mismatch ends this helper only; the calling test goes on
// with its next check.
void expectSame(const std::shared_ptr<FullMatrix<double>>& a, const std::shared_ptr<FullMatrix<double>>& b) {
    ASSERT_EQ(a->size(), b->size());
    for (size_t i = 0; i < a->size(); i++)
        for (size_t j = 0; j < a->at(i)->size(); j++)
            EXPECT_NEAR(a->at(i)->at(j), b->at(i)->at(j), 1e-12 * (1.0 + std::abs(b->at(i)->at(j))));
}

void expectSame(const std::shared_ptr<FullRow<double>>& a, const std::shared_ptr<FullRow<double>>& b) {
    ASSERT_EQ(a->size(), b->size());
    for (size_t i = 0; i < a->size(); i++)
        EXPECT_NEAR(a->at(i), b->at(i), 1e-12 * (1.0 + std::abs(b->at(i))));
}

// Runs two sets of the same measures side by side, one on the marker end frames and one on the
// fixture frames, and compares them after input and again after the parts have moved.
TEST(MeasuresInModel, AgreeWithFramesSetFromFirstPrinciples) {
    ModelFrame I({0.4, -1.0, 0.3}, {0.2, 0.5, -0.4, 1.1}, {0.3, 0.2, -0.1}, {0.1, -0.2, 0.3, 0.9});
    ModelFrame J({1.7, 0.6, -0.8}, {-0.3, 0.1, 0.6, 0.7}, {-0.2, 0.4, 0.5}, {0.3, 0.1, 0.2, -0.8});
    std::vector<std::shared_ptr<Part>> parts = {I.part, J.part};
    // Each phase is completed for both parts before the next begins, and the measures in build()
    // are stepped the same way.
    for (auto& p : parts)
        p->initializeLocally();
    for (auto& p : parts)
        p->initializeGlobally();
    for (auto& p : parts)
        p->postInput();
    // Must come after the parts' postInput and before build(), which evaluates the fixture
    // measures at whatever pose their frames have by then.
    I.mirror();
    J.mirror();

    auto build = [](const std::shared_ptr<EndFramec>& fi, const std::shared_ptr<EndFramec>& fj) {
        // The order matters: compare() pairs the two lists by index and singles out entries 0 and
        // 2. An entry inserted before those shifts the indices its conditions rely on.
        std::vector<std::shared_ptr<KinematicIeJe>> ms = {CREATE<DispCompIeqcJeqcO>::With(fi, fj, 1),
                                                          CREATE<DispCompIeqcJeqcIe>::With(fi, fj, 2),
                                                          CREATE<DispCompIeqcJeqcKeqc>::With(fi, fj, fi, 0),
                                                          CREATE<DirectionCosineIeqcJeqc>::With(fi, fj, 2, 1),
                                                          CREATE<AngleZIeqcJeqc>::With(fi, fj),
                                                          CREATE<DistIeqcJeqc>::With(fi, fj),
                                                          CREATE<DistxyIeqcJeqc>::With(fi, fj),
                                                          CREATE<OrbitAngleZIeqcJeqc>::With(fi, fj)};
        for (auto& m : ms)
            m->initializeLocally();
        for (auto& m : ms)
            m->initializeGlobally();
        for (auto& m : ms)
            m->postInput();
        return ms;
    };
    auto inModel = build(I.frame(), J.frame());
    auto inFixture = build(I.pose.frame, J.pose.frame);

    // Captures by reference, so the second call sees the values refreshed after the move.
    auto compare = [&] {
        for (size_t n = 0; n < inModel.size(); n++) {
            SCOPED_TRACE(inModel[n]->classname());
            auto& a = inModel[n];
            auto& b = inFixture[n];
            EXPECT_NEAR(a->value(), b->value(), 1e-12 * (1.0 + std::abs(b->value())));
            expectSame(a->pvaluepEI(), b->pvaluepEI());
            expectSame(a->pvaluepEJ(), b->pvaluepEJ());
            expectSame(a->ppvaluepEJpEJ(), b->ppvaluepEJpEJ());
            // Only this measure has partials with respect to K; the getters for them throw on the
            // other seven.
            if (n == 2) { // the axis of K = I
                expectSame(a->pvaluepEK(), b->pvaluepEK());
                expectSame(a->ppvaluepEIpEK(), b->ppvaluepEIpEK());
                expectSame(a->ppvaluepEKpEK(), b->ppvaluepEKpEK());
            } else {
                expectSame(a->ppvaluepEIpEI(), b->ppvaluepEIpEI());
            }
            if (n != 0 && n != 2)
                expectSame(a->ppvaluepEIpEJ(), b->ppvaluepEIpEJ());
        }
    };
    compare();

    // The parts move (as a Newton-Raphson iteration moves them) and every phase refreshes the
    // frames before the measures.
    I.place({-0.5, 0.9, 1.2}, {0.6, -0.1, 0.3, 0.5});
    J.place({2.2, -0.3, 0.1}, {0.2, 0.7, -0.2, 0.4});
    for (auto& p : parts)
        p->postPosICIteration();
    for (auto& m : inModel)
        m->postPosICIteration();
    // The fixture frames need the new coordinates before their measures are refreshed below,
    // otherwise those would be evaluated at the old pose.
    I.mirror();
    J.mirror();
    for (auto& m : inFixture)
        m->postPosICIteration();
    compare();
}

} // namespace

namespace {

// Second partials of a time-driven frame exist only after its first pose update, and vary with
// time: the time-driven levels must not read them at global initialisation.
TEST(MeasuresInModel, TimeDrivenLevelsInitialiseBeforeTheFramesFirstPoseUpdate) {
    ModelFrame I({0.4, -1.0, 0.3}, {0.2, 0.5, -0.4, 1.1}, {0.3, 0.2, -0.1}, {0.1, -0.2, 0.3, 0.9});
    ModelFrame J({1.7, 0.6, -0.8}, {-0.3, 0.1, 0.6, 0.7}, {-0.2, 0.4, 0.5}, {0.3, 0.1, 0.2, -0.8});
    auto plainI = std::static_pointer_cast<EndFrameqc>(I.frame());
    // Creates the time-driven frame that the next line picks up, so the two cannot be swapped.
    plainI->initEndFrameqct();
    std::shared_ptr<EndFramec> drivenI = plainI->endFrameqct;
    auto fj = J.frame();
    std::vector<Pair> pairs = {
        {CREATE<DispCompIeqctJeqcO>::With(drivenI, fj, 0), CREATE<DispCompIeqcJeqcO>::With(I.frame(), fj, 0)},
        {CREATE<DispCompIeqctJeqcIe>::With(drivenI, fj, 1),
         CREATE<DispCompIeqcJeqcIe>::With(I.frame(), fj, 1)},
        {CREATE<DispCompIeqctJeqcKeqct>::With(drivenI, fj, drivenI, 2),
         CREATE<DispCompIeqcJeqcKeqc>::With(I.frame(), fj, I.frame(), 2)},
        {CREATE<DirectionCosineIeqctJeqc>::With(drivenI, fj, 0, 2),
         CREATE<DirectionCosineIeqcJeqc>::With(I.frame(), fj, 0, 2)},
    };
    std::vector<std::shared_ptr<Part>> parts = {I.part, J.part};
    for (auto& p : parts)
        p->initializeLocally();
    for (auto& p : parts)
        p->initializeGlobally();
    // Runs before the parts' postInput on purpose: a driven level that reads the frame's second
    // partials during global initialisation fails here.
    for (auto& [driven, plain] : pairs) {
        ASSERT_NO_THROW(driven->initializeLocally());
        ASSERT_NO_THROW(driven->initializeGlobally());
        plain->initializeLocally();
        plain->initializeGlobally();
    }
    // Gives the frames their first pose update, which the measures' own postInput below depends
    // on.
    for (auto& p : parts)
        p->postInput();
    // Without expressions the driven frame sits on its marker: both measures agree.
    for (auto& [driven, plain] : pairs) {
        SCOPED_TRACE(driven->classname());
        driven->postInput();
        plain->postInput();
        EXPECT_NEAR(driven->value(), plain->value(), 1e-12);
        // Second partials are compared too, because the driven levels could not have taken them at
        // initialisation and must have fetched them by now.
        expectSame(driven->ppvaluepEIpEI(), plain->ppvaluepEIpEI());
        expectSame(driven->ppvaluepEJpEJ(), plain->ppvaluepEJpEJ());
    }
}

} // namespace
