/*
 * Builds small systems in memory and checks how System sets itself up, initialises its items,
 * answers queries and runs, along with the calls that reach ExternalSystem and the step limits a
 * Part imposes. Probe force items count their passes and reach the system through root(), where
 * raising structureChanged drives the repeat loop inside initializeAll(). The full run at fixed
 * pose sets thirdLink first, since without a link a run ends in SimulationStoppingError.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "joints/LimitIJ.h"
#include "model/ConstantGravity.h"
#include "model/ForceTorqueItem.h"
#include "model/System.h"
#include "numerics/DiagonalMatrix.h"
#include "solvers/SystemSolver.h"
#include "symbolic/Symbolic.h"
#include "textmodel/ExternalSystem.h"
#include <cmath>

namespace Qor {
namespace {

using testing_support::column;

// A force item that records the initialisation passes and, like a joint on its first global
// initialisation, may report that it changed the structure.
class StructureProbe : public ForceTorqueItem {
public:
    explicit StructureProbe(bool createsOnce) : createsOnce(createsOnce) {}
    void initializeLocally() override { localPasses++; }
    // Raises the flag in the first global pass only, so a probe made with true asks for exactly
    // one repeat and one made with false asks for none.
    void initializeGlobally() override {
        globalPasses++;
        if (createsOnce && globalPasses == 1) {
            root()->structureChanged = true;
        }
    }
    bool createsOnce;
    int localPasses = 0;
    int globalPasses = 0;
};

TEST(System, BothConstructorsBuildAReadySystem) {
    for (auto system : {std::make_shared<System>(), std::make_shared<System>("named")}) {
        ASSERT_NE(system->externalSystem, nullptr);
        ASSERT_NE(system->systemSolver, nullptr);
        ASSERT_NE(system->time, nullptr);
        EXPECT_EQ(system->systemSolver->system, system.get());
        EXPECT_TRUE(system->parts->empty());
        EXPECT_TRUE(system->jointsMotions->empty());
        EXPECT_TRUE(system->limits->empty());
        EXPECT_TRUE(system->forcesTorques->empty());
        EXPECT_FALSE(system->structureChanged);
        EXPECT_EQ(system->root(), system.get());
        EXPECT_EQ(system->externalSystem->cadSystem, nullptr);
        EXPECT_EQ(system->externalSystem->krdlAssembly, nullptr);
    }
    EXPECT_EQ(System("named").name, "named");
}

TEST(System, InitialisationRepeatsOnlyWhileTheStructureChanges) {
    for (bool creates : {false, true}) {
        auto system = std::make_shared<System>();
        auto probe = std::make_shared<StructureProbe>(creates);
        system->addForceTorque(probe);
        EXPECT_EQ(probe->owner, system.get());
        // A start other than zero shows that initializeAll() takes the system time from tstart; a
        // time merely left at 0 would not pass.
        system->systemSolver->tstart = 0.75;
        system->initializeAll();
        // With true, pass one raises the flag and local and global initialisation both run again;
        // pass two leaves it down, so each count is 2. With false the first pass is the last.
        EXPECT_EQ(probe->localPasses, creates ? 2 : 1);
        EXPECT_EQ(probe->globalPasses, creates ? 2 : 1);
        EXPECT_FALSE(system->structureChanged);
        EXPECT_DOUBLE_EQ(system->qorTimeValue(), 0.75);
    }
}

// An item that reports a change on every pass without ever making anything.
class RestlessProbe : public ForceTorqueItem {
public:
    void initializeGlobally() override {
        passes++;
        root()->structureChanged = true;
    }
    int passes = 0;
};

TEST(System, InitialisationEndsEvenIfAnItemAlwaysReportsAChange) {
    auto system = std::make_shared<System>();
    auto probe = std::make_shared<RestlessProbe>();
    system->addPart(CREATE<Part>::With());
    system->addForceTorque(probe);
    system->initializeAll();
    // The repeat is bounded: with one part and one probe in the system, the third pass is the last
    // although the probe has raised the flag again.
    EXPECT_EQ(probe->passes, 3);
}

TEST(System, ClearEmptiesEveryList) {
    auto system = std::make_shared<System>("model");
    system->addPart(CREATE<Part>::With());
    system->addForceTorque(CREATE<ConstantGravity>::With());
    auto limit = std::make_shared<LimitIJ>();
    system->addLimit(limit);
    EXPECT_EQ(limit->owner, system.get());
    system->clear();
    EXPECT_EQ(system->name, "");
    EXPECT_TRUE(system->parts->empty());
    EXPECT_TRUE(system->jointsMotions->empty());
    EXPECT_TRUE(system->limits->empty());
    EXPECT_TRUE(system->forcesTorques->empty());
}

TEST(System, QueriesAndCollectors) {
    auto system = std::make_shared<System>();
    // An empty system answers 0.0 for both maxima and returns an empty list rather than null, so
    // these queries work before a part is added.
    EXPECT_DOUBLE_EQ(system->maximumMass(), 0.0);
    EXPECT_DOUBLE_EQ(system->maximumMomentOfInertia(), 0.0);
    EXPECT_TRUE(system->limitsSatisfied());
    EXPECT_TRUE(system->discontinuitiesAtIC()->empty());
    auto fixed = CREATE<Part>::With();
    fixed->m = 3.0;
    // The inertia maximum runs over the diagonal entries: 1, 7 and 2 give 7. That value comes from
    // the fixed part, so fixed parts count too.
    fixed->aJ = std::make_shared<DiagonalMatrix<double>>(ListD{1.0, 7.0, 2.0});
    fixed->asFixed();
    auto free = CREATE<Part>::With();
    free->m = 5.0;
    system->addPart(fixed);
    system->addPart(free);
    EXPECT_EQ(fixed->root(), system.get());
    EXPECT_DOUBLE_EQ(system->maximumMass(), 5.0);
    EXPECT_DOUBLE_EQ(system->maximumMomentOfInertia(), 7.0);
    // The fixed and the free part together bring eight constraints, and all eight count as
    // essential. None of them is reported as a displacement, perpendicular or redundant one.
    EXPECT_EQ(system->allConstraints()->size(), 8u);
    EXPECT_EQ(system->essentialConstraints()->size(), 8u);
    EXPECT_TRUE(system->displacementConstraints()->empty());
    EXPECT_TRUE(system->perpendicularConstraints()->empty());
    EXPECT_TRUE(system->allRedundantConstraints()->empty());
    system->qorTimeValue(1.5);
    EXPECT_DOUBLE_EQ(system->time->getValue(), 1.5);

    std::vector<Item*> visited;
    system->partsJointsMotionsLimitsForcesTorquesDo(
        [&](std::shared_ptr<Item> item) { visited.push_back(item.get()); });
    // Parts are visited in the order they were added. Raw pointers suffice for comparing identity,
    // as fixed and free keep both objects alive.
    EXPECT_THAT(visited, ::testing::ElementsAre(fixed.get(), free.get()));
}

TEST(System, RunsNeedAHostLink) {
    auto system = std::make_shared<System>();
    try {
        system->runKINEMATIC(system);
        FAIL();
    } catch (const SimulationStoppingError& e) {
        EXPECT_STREQ(e.what(), "To be implemented.");
    }
    EXPECT_THROW(system->outputFor(AnalysisType::input), SimulationStoppingError);
}

TEST(ExternalSystem, TheThirdLinkSilencesTheHostCallbacks) {
    ExternalSystem channel;
    auto system = std::make_shared<System>();
    // Each callback is tried first without a link and then with one. Clearing thirdLink afterwards
    // gives the next callback an unlinked start and keeps the pointer from outliving host, which
    // is local to the loop body.
    for (auto call : std::vector<std::function<void()>>{
             [&] { channel.preQorrun(system); }, [&] { channel.updateFromQor(); },
             [&] { channel.outputFor(AnalysisType::kinematicStep); }}) {
        EXPECT_THROW(call(), SimulationStoppingError);
        int host = 0;
        channel.thirdLink = &host;
        EXPECT_NO_THROW(call());
        channel.thirdLink = nullptr;
    }
    EXPECT_NO_THROW(channel.preQorrunDragStep(system, nullptr));
    EXPECT_NO_THROW(channel.postQorrun());
    EXPECT_THROW(channel.logString(1.0), SimulationStoppingError);
    EXPECT_THROW(channel.runPiston(), SimulationStoppingError);
    ::testing::internal::CaptureStdout();
    channel.logString("Qor: line");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Qor: line\n");
}

TEST(System, AFixedPartAwayFromTheOriginStaysPutThroughARun) {
    auto system = std::make_shared<System>();
    int host = 0;
    system->externalSystem->thirdLink = &host;
    system->systemSolver->tstart = 0.0;
    system->systemSolver->tend = 0.2;
    system->systemSolver->hout = 0.1;
    auto part = CREATE<Part>::With("ground");
    part->m = 1.0;
    part->setqX(column({1.0, 2.0, 3.0}));
    part->setaAap(testing_support::rotation(0.0, 0.0, 1.0, 0.5));
    part->asFixed();
    system->addPart(part);
    ::testing::internal::CaptureStdout();
    // The captured log is discarded, but the capture still has to be ended by fetching it:
    // googletest allows one stdout capture at a time, and later tests start their own.
    system->runKINEMATIC(system);
    ::testing::internal::GetCapturedStdout();
    EXPECT_THAT(*part->qX(),
                ::testing::ElementsAre(::testing::DoubleNear(1.0, 1e-12), ::testing::DoubleNear(2.0, 1e-12),
                                       ::testing::DoubleNear(3.0, 1e-12)));
    // A turn of 0.5 about z is stored as half angles: element 2 holds sin(0.25) and element 3, the
    // scalar part, cos(0.25).
    EXPECT_NEAR(part->qE()->at(2), std::sin(0.25), 1e-12);
    EXPECT_NEAR(part->qE()->at(3), std::cos(0.25), 1e-12);
    EXPECT_NEAR(part->qXdot()->sumOfSquares(), 0.0, 1e-20);
    EXPECT_NEAR(part->qXddot()->sumOfSquares(), 0.0, 1e-20);
}

// A part moving at a given speed and spin, with the translation and rotation limits per step set.
struct StepCase {
    double h;
    double speed;
    double spin;
    double accepted;
    std::string log;
};

class PartStepLimits : public ::testing::TestWithParam<StepCase> {};

TEST_P(PartStepLimits, LimitTheProposedStep) {
    const StepCase& c = GetParam();
    auto system = std::make_shared<System>();
    system->systemSolver->translationLimitPerStep = 0.5;
    system->systemSolver->rotationLimitPerStep = 0.2;
    auto part = CREATE<Part>::With();
    part->qE(std::make_shared<EulerParameters<double>>(ListD{0, 0, 0, 1}));
    // The factors 0.6 and 0.8 keep the length of the velocity equal to speed: 5 gives (3, 4, 0),
    // of length 5.
    part->qXdot(column({0.6 * c.speed, 0.8 * c.speed, 0.0}));
    part->setomeOpO(column({0.0, 0.0, c.spin}));
    system->addPart(part);
    part->postInput();
    ::testing::internal::CaptureStdout();
    double h = part->suggestSmallerOrAcceptDynStepSize(c.h);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.log);
    EXPECT_NEAR(h, c.accepted, 1e-15);
}

const std::string kTranslationLine = "Qor: Time step limited by translation limit per step.\n";
const std::string kRotationLine = "Qor: Time step limited by rotation limit per step.\n";

// The translation limit acts first, and the rotation limit then sees the step already reduced. In
// the second case 0.25 drops to 0.1, and since the spin alone would allow 0.2 / 1 = 0.2, no
// rotation line appears. In the last case 0.5 / 2.5 = 0.2 and then 0.2 / 4 = 0.05 both cut the
// step, so both lines are printed in that order.
INSTANTIATE_TEST_SUITE_P(Part, PartStepLimits,
                         ::testing::Values(StepCase{0.25, 0.0, 0.0, 0.25, ""}, // at rest: any step
                                           StepCase{0.25, 5.0, 1.0, 0.1, kTranslationLine}, // 0.5 / 5
                                           StepCase{0.1, 5.0, 1.0, 0.1, ""},              // exactly the limit
                                           StepCase{0.25, 1.0, 4.0, 0.05, kRotationLine}, // 0.2 / 4
                                           StepCase{0.25, 2.5, 4.0, 0.05, kTranslationLine + kRotationLine}));

} // namespace
} // namespace Qor
