/*
 * Fixes what Item does by default for the protocol calls listed here: nothing, raise an error, or
 * refresh its derived state. A table holds one row per call with its arguments, and a single
 * parameterized test runs each row on a fresh probe whose counters show where the default led. The
 * tests after it cover calls that forward to another step or hand back an argument, item names and
 * printing, the owner chain up to the system, and the frame pair of ItemIJ. A change to one of the
 * listed defaults therefore needs a change to its row.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/EndFramec.h"
#include "model/Item.h"
#include "model/Part.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/SparseMatrix.h"

namespace Qor {
namespace {

// Counts the derived-state refreshes and the prePosIC calls that the defaults route to.
class ProbeItem : public Item {
public:
    // The overrides only count and do not call Item's versions, so a count shows that the default
    // under test arrived here and nothing more.
    void calcPostDynCorrectorIteration() override { calcs++; }
    void prePosIC() override { prePosICs++; }
    void preDynStep() override { preDynSteps++; }
    void postDynStep() override { postDynSteps++; }

    int calcs = 0;
    int prePosICs = 0;
    int preDynSteps = 0;
    int postDynSteps = 0;
};

// The expected outcomes: no exception and no refresh, a SimulationStoppingError with a fixed
// message, or exactly one calcPostDynCorrectorIteration.
enum class Default { nothing, raises, refreshes };

// The call receives the item as an argument, so the table can be built once while every run gets
// an item of its own.
struct ProtocolCase {
    const char* name;
    Default expected;
    std::function<void(Item&)> call;
};

// The argument makers return a new object each time. PROTO puts them inside the lambda, so they
// run with the case and no case sees what another wrote.
std::shared_ptr<FullColumn<double>> col() {
    return std::make_shared<FullColumn<double>>(ListD{1.0, 2.0, 3.0});
}
std::shared_ptr<SparseMatrix<double>> spmat() {
    return std::make_shared<SparseMatrix<double>>(3, 3);
}
std::shared_ptr<FullMatrix<double>> fullmat() {
    return std::make_shared<FullMatrix<double>>(3, 3);
}
std::shared_ptr<DiagonalMatrix<double>> diag() {
    return std::make_shared<DiagonalMatrix<double>>(size_t(3));
}
Item::ConstraintListPtr list() {
    return std::make_shared<Item::ConstraintList>();
}
Item::DiscontinuityTypes types() {
    return std::make_shared<std::vector<DiscontinuityType>>();
}

// PROTO(fillPosICError, nothing, col()) becomes a case named "fillPosICError" that expects
// Default::nothing and calls item.fillPosICError(col()). Without further arguments the call is
// item.op(). As the call is written out with its arguments, overloads such as the sparse and the
// full fillPosICJacob are told apart by the argument type.
#define PROTO(op, kind, ...)                                                                                 \
    ProtocolCase {                                                                                           \
#op, Default::kind, [](Item & item) { item.op(__VA_ARGS__); }                                        \
    }

// A row's position becomes part of its test name, so inserting a row in the middle renumbers the
// tests after it.
const std::vector<ProtocolCase> kProtocolCases = {
    PROTO(constraintsReport, nothing),
    PROTO(discontinuityAtaddTypeTo, nothing, 1.0, types()),
    PROTO(fillAccICIterError, nothing, col()),
    PROTO(fillAccICIterJacob, nothing, spmat()),
    PROTO(fillPosICError, nothing, col()),
    PROTO(fillPosICJacob, nothing, spmat()),
    PROTO(fillPosICJacob, nothing, fullmat()),
    PROTO(fillPosKineError, nothing, col()),
    PROTO(fillPosKineJacob, nothing, spmat()),
    PROTO(fillqsu, nothing, col()),
    PROTO(fillqsuddotlam, nothing, col()),
    PROTO(fillqsudot, nothing, col()),
    PROTO(fillqsudotWeights, nothing, diag()),
    PROTO(fillqsulam, nothing, col()),
    PROTO(fillqsuWeights, nothing, diag()),
    PROTO(fillRedundantConstraints, nothing, list()),
    PROTO(fillVelICError, nothing, col()),
    PROTO(fillVelICJacob, nothing, spmat()),
    PROTO(initialize, nothing),
    PROTO(initializeGlobally, nothing),
    PROTO(initializeLocally, nothing),
    PROTO(postAccIC, nothing),
    PROTO(postAccICIteration, nothing),
    PROTO(postDyn, nothing),
    PROTO(postPosIC, nothing),
    PROTO(postVelIC, nothing),
    PROTO(preDyn, nothing),
    PROTO(reactivateRedundantConstraints, nothing),
    PROTO(removeRedundantConstraints, nothing, std::make_shared<std::vector<size_t>>(1, 0)),
    PROTO(setqsu, nothing, col()),
    PROTO(setqsuddotlam, nothing, col()),
    PROTO(setqsudot, nothing, col()),
    PROTO(setqsudotlam, nothing, col()),
    PROTO(setqsulam, nothing, col()),
    PROTO(storeDynState, nothing),
    PROTO(useEquationNumbers, nothing),
    PROTO(checkForCollisionDiscontinuityBetweenand, raises, 0.0, 1.0),
    PROTO(discontinuityAtICAddTo, raises, types()),
    PROTO(fillCollisionDerivativeICError, raises, col()),
    PROTO(fillCollisionDerivativeICJacob, raises, spmat()),
    PROTO(fillCollisionError, raises, col()),
    PROTO(fillCollisionpFpy, raises, spmat()),
    PROTO(fillCollisionpFpydot, raises, spmat()),
    PROTO(fillConstraints, raises, list()),
    PROTO(fillDispConstraints, raises, list()),
    PROTO(fillDynError, raises, col()),
    PROTO(fillEssenConstraints, raises, list()),
    PROTO(fillPerpenConstraints, raises, list()),
    PROTO(fillpFpy, raises, spmat()),
    PROTO(fillpFpydot, raises, spmat()),
    PROTO(fillpqsumu, raises, col()),
    PROTO(fillpqsumudot, raises, col()),
    PROTO(fillqsudotPlam, raises, col()),
    PROTO(fillqsudotPlamDeriv, raises, col()),
    PROTO(fillStaticError, raises, col()),
    PROTO(fillStaticJacob, raises, fullmat()),
    PROTO(isJointForce, raises),
    PROTO(isJointTorque, raises),
    PROTO(isKinedotIJ, raises),
    PROTO(logStringwithArgument, raises, "a", "b"),
    PROTO(logStringwithArguments, raises, "a", std::make_shared<std::vector<std::string>>()),
    PROTO(normalImpulse, raises, 1.0),
    PROTO(postCollisionCorrector, raises),
    PROTO(postCollisionCorrectorIteration, raises),
    PROTO(postCollisionDerivativeIC, raises),
    PROTO(postCollisionPredictor, raises),
    PROTO(postCollisionStep, raises),
    PROTO(preCollision, raises),
    PROTO(preCollisionCorrector, raises),
    PROTO(preCollisionCorrectorIteration, raises),
    PROTO(preCollisionDerivativeIC, raises),
    PROTO(preCollisionPredictor, raises),
    PROTO(preCollisionStep, raises),
    PROTO(postDynCorrector, raises),
    PROTO(postDynCorrectorIteration, raises),
    PROTO(postDynOutput, raises),
    PROTO(postDynPredictor, raises),
    PROTO(postStatic, raises),
    PROTO(postStaticIteration, raises),
    PROTO(preDynCorrector, raises),
    PROTO(preDynCorrectorIteration, raises),
    PROTO(preDynOutput, raises),
    PROTO(preDynPredictor, raises),
    PROTO(preICRestart, raises),
    PROTO(preStatic, raises),
    PROTO(registerName, raises),
    PROTO(setpqsumu, raises, col()),
    PROTO(setpqsumuddot, raises, col()),
    PROTO(setpqsumudot, raises, col()),
    PROTO(setqsudotPlam, raises, col()),
    PROTO(setqsudotPlamDeriv, raises, col()),
    PROTO(simUpdateAll, raises),
    PROTO(stateData, raises),
    PROTO(storeCollisionState, raises),
    PROTO(suggestSmallerOrAcceptCollisionFirstStepSize, raises, 0.5),
    PROTO(suggestSmallerOrAcceptCollisionStepSize, raises, 0.5),
    PROTO(postInput, refreshes),
    PROTO(postPosICIteration, refreshes),
    PROTO(preAccIC, refreshes),
    PROTO(preVelIC, refreshes),
};

#undef PROTO

class ItemProtocolDefaults : public ::testing::TestWithParam<ProtocolCase> {};

TEST_P(ItemProtocolDefaults, BehaveAsDeclared) {
    const ProtocolCase& c = GetParam();
    ProbeItem item;
    switch (c.expected) {
    case Default::nothing:
        EXPECT_NO_THROW(c.call(item));
        // Separates this kind from the refreshing one, which does not throw either.
        EXPECT_EQ(item.calcs, 0);
        break;
    case Default::raises:
        try {
            c.call(item);
            // FAIL raises no SimulationStoppingError, so it cannot be mistaken for the expected
            // error. An exception of another type passes the handler and GoogleTest reports it as
            // a failure.
            FAIL() << c.name << " did not raise";
        } catch (const SimulationStoppingError& e) {
            EXPECT_STREQ(e.what(), "To be implemented.");
        }
        break;
    case Default::refreshes:
        c.call(item);
        // Exactly one refresh: a default that routed here twice would fail as well.
        EXPECT_EQ(item.calcs, 1);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Item, ItemProtocolDefaults, ::testing::ValuesIn(kProtocolCases),
                         [](const ::testing::TestParamInfo<ProtocolCase>& info) {
                             // GoogleTest needs unique test names, and fillPosICJacob is in the
                             // table twice; the index makes them fillPosICJacob_5 and
                             // fillPosICJacob_6.
                             return std::string(info.param.name) + "_" + std::to_string(info.index);
                         });

TEST(ItemProtocol, ForwardingAndReturnedArguments) {
    ProbeItem item;
    // The default forwards, so a subclass that overrides only prePosIC also gets the kinematic
    // call. The first-step calls below reach the ordinary step in the same way.
    item.prePosKine();
    EXPECT_EQ(item.prePosICs, 1);
    item.preDynFirstStep();
    EXPECT_EQ(item.preDynSteps, 1);
    item.postDynFirstStep();
    EXPECT_EQ(item.postDynSteps, 1);
    // An item without an objection hands the proposed step back unchanged, so 0.25 stays 0.25.
    EXPECT_DOUBLE_EQ(item.suggestSmallerOrAcceptDynStepSize(0.25), 0.25);
    EXPECT_DOUBLE_EQ(item.suggestSmallerOrAcceptDynFirstStepSize(0.25), 0.25);
    // With no discontinuity to report the default returns its second argument, not the first and
    // not zero.
    EXPECT_DOUBLE_EQ(item.checkForDynDiscontinuityBetweenand(1.0, 2.0), 2.0);
    EXPECT_FALSE(item.isKineIJ());
}

TEST(ItemProtocol, ADefaultThatDoesNothingLeavesTheColumnAlone) {
    Item item;
    // The table can only show that such a call does not throw, since each row drops its argument.
    // Here the column is kept, so a write into it would be seen.
    auto c = col();
    item.fillPosICError(c);
    EXPECT_THAT(*c, ::testing::ElementsAre(1.0, 2.0, 3.0));
}

TEST(ItemNaming, ClockNamesAreDecimalIntegers) {
    Item a;
    Item b;
    // The two names are not compared with each other, so this test does not promise that default
    // names are unique.
    for (const std::string& n : {a.name, b.name}) {
        ASSERT_FALSE(n.empty());
        EXPECT_THAT(n, ::testing::MatchesRegex("-?[0-9]+"));
    }
    EXPECT_EQ(Item("named").name, "named");
    EXPECT_EQ(Item().owner, nullptr);
}

TEST(ItemNaming, ClassnameAndPrinting) {
    auto part = CREATE<Part>::With();
    EXPECT_EQ(part->classname(), "Part");
    std::ostringstream s;
    s << *part;
    // Printing gives the class name without its namespace and a line end; the item's own name does
    // not appear.
    EXPECT_EQ(s.str(), "Part\n");
}

TEST(ItemRoot, AnItemWithoutOwnerHasNoRoot) {
    Item item;
    EXPECT_EQ(item.root(), nullptr);
    Item child;
    // The owner is a plain pointer and keeps nothing alive, so the owner has to outlive the child,
    // as the order of declaration ensures here.
    child.owner = &item;
    // The chain child, item, none does not end in a system, so the result is null and not the
    // topmost item; callers have to allow for that.
    EXPECT_EQ(child.root(), nullptr);
}

TEST(ItemLogging, ALineThroughTheSystemIsWrittenOnce) {
    auto system = std::make_shared<System>();
    Item child;
    child.owner = system.get();
    // A system ends the search and counts as the root.
    EXPECT_EQ(child.root(), system.get());
    ::testing::internal::CaptureStdout();
    // The child's line goes up to the system. It must come out once, with one line end added; if
    // both child and system printed it, the captured text would hold it twice.
    child.logString("Qor: hello");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Qor: hello\n");
}

TEST(ItemIJ, HoldsItsTwoFrames) {
    ItemIJ item;
    EXPECT_EQ(item.frmI, nullptr);
    EXPECT_EQ(item.frmJ, nullptr);
    auto frmI = CREATE<EndFramec>::With();
    auto frmJ = CREATE<EndFramec>::With();
    item.connectsItoJ(frmI, frmJ);
    // The item keeps the very frames it was given, not copies of them.
    EXPECT_EQ(item.frmI, frmI);
    EXPECT_EQ(item.frmJ, frmJ);
    ItemIJ other(frmJ, frmI);
    EXPECT_EQ(other.frmI, frmJ);
}

} // namespace
} // namespace Qor
