// Text-model objects called by a host in orders the reader and the run never take: result getters
// and series writers before any run, results taken back without a solver object, items used on
// their own (no assembly above them) or made outside their factory, and the solver's channel back
// with nothing linked. Each call gives a result or a clear exception (the suite also runs under
// the address and undefined-behaviour sanitizers).

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "model/System.h"
#include "model/Units.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/FullRow.h"
#include "textmodel/CADSystem.h"
#include "textmodel/ExternalSystem.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLItemIJ.h"
#include "textmodel/KRDLLimit.h"
#include "textmodel/KRDLMotion.h"
#include "textmodel/KRDLSettings.h"
#include "textmodel/KRDLSpatialItem.h"

namespace {

using namespace Qor;

// One row of the item table. The name serves both as the parameter name in gtest's output and as
// the start of a failure message, while make builds a new object each time it is called, so
// nothing one call does to an item can reach the next.
struct Item {
    const char* name;
    // Held as a maker and not as a finished item, so filling the table during static
    // initialisation constructs no text-model object.
    std::function<std::shared_ptr<KRDLItem>()> make;
};

// The type travels in the template argument, so the lambda captures nothing and the differing
// factories all fit one std::function that returns the base pointer.
template <typename T> Item factoryItem(const char* name) {
    return {name, [] { return std::shared_ptr<KRDLItem>(T::With()); }};
}
// Skips With(), so the object has had its constructor run and nothing that the factory may do
// after it.
template <typename T> Item plainItem(const char* name) {
    return {name, [] { return std::shared_ptr<KRDLItem>(std::make_shared<T>()); }};
}

// Names have to be unique and made of letters, digits or underscores, because gtest registers a
// test under each. The row "RevoluteJoint" runs as
// Items/KRDLItemMisuse.EveryCallOnALoneItemGivesAResultOrAClearError/RevoluteJoint. A type listed
// twice needs a second name, hence the longer ones.
const Item kItems[] = {
    factoryItem<KRDLAssembly>("Assembly"),
    plainItem<KRDLAssembly>("AssemblyOutsideTheFactory"),
    factoryItem<KRDLPart>("Part"),
    plainItem<KRDLPart>("PartOutsideTheFactory"),
    factoryItem<KRDLMarker>("Marker"),
    factoryItem<KRDLRefPoint>("RefPoint"),
    factoryItem<KRDLPrincipalMassMarker>("PrincipalMassMarker"),
    factoryItem<KRDLRevoluteJoint>("RevoluteJoint"),
    plainItem<KRDLRevoluteJoint>("RevoluteJointOutsideTheFactory"),
    factoryItem<KRDLGearJoint>("GearJoint"),
    factoryItem<KRDLRotationalMotion>("RotationalMotion"),
    plainItem<KRDLRotationalMotion>("RotationalMotionOutsideTheFactory"),
    factoryItem<KRDLTranslationalMotion>("TranslationalMotion"),
    factoryItem<KRDLGeneralMotion>("GeneralMotion"),
    plainItem<KRDLGeneralMotion>("GeneralMotionOutsideTheFactory"),
    factoryItem<KRDLAllowRotation>("AllowRotation"),
    factoryItem<KRDLRotationLimit>("RotationLimit"),
    plainItem<KRDLTranslationLimit>("TranslationLimitOutsideTheFactory"),
    factoryItem<KRDLConstantGravity>("ConstantGravity"),
    factoryItem<KRDLSimulationParameters>("SimulationParameters"),
    factoryItem<KRDLAnimationParameters>("AnimationParameters"),
};

// The call takes the base class, so each row can be run on each kind of item in the table above.
struct Call {
    const char* name;
    std::function<void(KRDLItem&)> run;
};

// Each row gets an item of its own, so a row that needs an earlier step has to do that step
// itself; the order of the rows does not matter.
const Call kCalls[] = {
    {"updateFromQor", [](KRDLItem& i) { i.updateFromQor(); }},
    {"updateForFrame", [](KRDLItem& i) { i.updateForFrame(0); }},
    {"updateFromInitiallyAssembledState", [](KRDLItem& i) { i.updateFromInitiallyAssembledState(); }},
    {"updateFromInputState", [](KRDLItem& i) { i.updateFromInputState(); }},
    {"compareResults", [](KRDLItem& i) { i.compareResults(AnalysisType::kinematicStep); }},
    {"outputResults", [](KRDLItem& i) { i.outputResults(AnalysisType::kinematicStep); }},
    {"storeOnLevel",
     [](KRDLItem& i) {
         // The text written is dropped: the row asks only that the writer returns or throws with a
         // message, not what it writes.
         std::ostringstream os;
         i.storeOnLevel(os, 0);
     }},
    {"storeOnTimeSeries",
     [](KRDLItem& i) {
         std::ostringstream os;
         i.storeOnTimeSeries(os);
     }},
    {"createQor", [](KRDLItem& i) { i.createQor(CREATE<System>::With(), std::make_shared<Units>()); }},
    {"createQorWithoutSystemOrUnits", [](KRDLItem& i) { i.createQor(nullptr, nullptr); }},
    {"createQorTwiceThenUpdateFromQor",
     [](KRDLItem& i) {
         auto system = CREATE<System>::With();
         i.createQor(system, std::make_shared<Units>());
         i.updateFromQor();
     }},
    {"deleteQorThenUpdateFromQor",
     [](KRDLItem& i) {
         // The item is new here, so the delete comes with no createQor before it.
         i.deleteQor();
         i.updateFromQor();
     }},
    {"seriesBeforeARun",
     [](KRDLItem& i) {
         // These getters belong to spatial items only. For another kind, such as a joint, the cast
         // gives null and the row passes without calling anything.
         if (auto* spatial = dynamic_cast<KRDLSpatialItem*>(&i)) {
             spatial->getPosition3D(size_t(0));
             spatial->getRotationMatrix(0);
         }
     }},
    {"restorePosRotBeforeARun",
     [](KRDLItem& i) {
         if (auto* spatial = dynamic_cast<KRDLSpatialItem*>(&i)) {
             spatial->restorePosRot();
         }
     }},
    {"qorUnits", [](KRDLItem& i) { i.qorUnits(); }},
    {"fullName", [](KRDLItem& i) { i.fullName(""); }},
};

// A result, or an exception with a message.
void expectResultOrClearError(const std::function<void()>& call, const std::string& where) {
    // Only exceptions derived from std::exception are accepted. Anything else passes through to
    // gtest, which fails the test, and an empty message fails here without ending the caller's
    // loop.
    try {
        call();
    } catch (const std::exception& e) {
        EXPECT_STRNE(e.what(), "") << where;
    }
}

// Holds no state, only the parameter. Its instances are registered as Items/KRDLItemMisuse, so the
// plain tests below can use the bare suite name without a clash of fixture classes.
class KRDLItemMisuse : public ::testing::TestWithParam<Item> {};

TEST_P(KRDLItemMisuse, EveryCallOnALoneItemGivesAResultOrAClearError) {
    for (const auto& call : kCalls) {
        // The item is made inside the guarded call, so an exception from its construction is
        // judged by the same rule. The temporary pointer lives until the call returns, which keeps
        // the item alive throughout.
        expectResultOrClearError([&] { call.run(*GetParam().make()); },
                                 std::string(GetParam().name) + ", " + call.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Items, KRDLItemMisuse, ::testing::ValuesIn(kItems),
                         [](const auto& info) { return std::string(info.param.name); });

// A part on its own (no assembly above it) works in the neutral units: its results come back as
// they went in, and the units it was given stay alive while they are read.
TEST(KRDLItemMisuse, ALonePartTakesBackItsResultsInNeutralUnits) {
    auto part = KRDLPart::With();
    part->setName("P");
    part->setPosition3D(1.5, -2.0, 0.25);
    // Neither the system nor the units is kept in a local, so the next line can rely only on what
    // createQor itself has held on to.
    part->createQor(CREATE<System>::With(), std::make_shared<Units>());
    part->updateFromQor();
    // A single update gives a single entry. This has to be an ASSERT, as the reads below need
    // index 0 to exist.
    ASSERT_EQ(part->xs->size(), 1u);
    // The three coordinates differ in size and sign, so a swapped axis or a lost sign would show.
    EXPECT_DOUBLE_EQ(part->xs->at(0), 1.5);
    EXPECT_DOUBLE_EQ(part->ys->at(0), -2.0);
    EXPECT_DOUBLE_EQ(part->zs->at(0), 0.25);
}

TEST(KRDLItemMisuse, CreateQorWithoutASystemNamesTheItem) {
    auto part = KRDLPart::With();
    part->setName("P");
    try {
        // The units are valid, so the missing system alone must cause the refusal, although the
        // message mentions both.
        part->createQor(nullptr, std::make_shared<Units>());
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        // With no parent, the full name is just a slash and the part's own name.
        EXPECT_STREQ(e.what(), "/P: createQor needs a solver system and units");
    }
    // The refusal must come before a solver item is attached, or the part would be left half made.
    EXPECT_FALSE(part->getQorItem());
}

// The assembly's own entry points, on an assembly with nothing run (and nothing in it).
const std::function<void(KRDLAssembly&)> kAssemblyCalls[] = {
    [](KRDLAssembly& a) { a.numberOfFrames(); },
    [](KRDLAssembly& a) { a.runPreDrag(); },
    [](KRDLAssembly& a) { a.runDragStep(std::make_shared<KRDLAssembly::PartList>()); },
    [](KRDLAssembly& a) { a.runDragStep(nullptr); },
    [](KRDLAssembly& a) { a.runPostDrag(); },
    [](KRDLAssembly& a) { a.restorePosRot(); },
    [](KRDLAssembly& a) { a.preQorrun(nullptr); },
    [](KRDLAssembly& a) { a.preQorrunDragStep(nullptr, nullptr); },
    [](KRDLAssembly& a) { a.calcCharacteristicDimensions(); },
    [](KRDLAssembly& a) { a.initprincipalMassMarker(); },
    [](KRDLAssembly& a) { a.solve(); },
    [](KRDLAssembly& a) { a.runKINEMATIC(); },
    [](KRDLAssembly& a) { a.updateForFrame(0); },
    [](KRDLAssembly& a) { a.updateForFrame(7); },
    [](KRDLAssembly& a) { a.updateFromQor(); },
    [](KRDLAssembly& a) { a.compareResults(AnalysisType::kinematicStep); },
    [](KRDLAssembly& a) {
        std::ostringstream os;
        a.storeOnTimeSeries(os);
    },
    [](KRDLAssembly& a) {
        // A part added in code and a second run over the first one's results.
        a.addPart(KRDLPart::With());
        // If this first run throws, the lines after it are skipped and the entry still passes,
        // provided the exception has a message.
        a.runKINEMATIC();
        a.updateForFrame(0);
        a.runKINEMATIC();
    },
};

// Runs without settings name the call that needs them.
TEST(KRDLAssemblyMisuse, RunsWithoutSettingsAreRefusedByName) {
    // The second message names preQorrun although the host calls runPreDrag: the text names the
    // inner step that refuses.
    const std::pair<const char*, std::function<void(KRDLAssembly&)>> calls[] = {
        {"KRDLAssembly::runKINEMATIC needs simulation parameters.", [](KRDLAssembly& a) { a.runKINEMATIC(); }},
        {"KRDLAssembly::preQorrun needs simulation parameters.", [](KRDLAssembly& a) { a.runPreDrag(); }},
    };
    for (const auto& [message, call] : calls) {
        auto assembly = KRDLAssembly::With();
        assembly->addPart(KRDLPart::With());
        // Cleared by hand, so the test does not depend on what the factory or addPart leaves
        // there.
        assembly->simulationParameters = nullptr;
        try {
            call(*assembly);
            ADD_FAILURE() << "no error: " << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), message);
        }
        // A refused run does not count as a stopped one, so the flag stays false.
        EXPECT_FALSE(assembly->lastRunStopped());
    }
}

TEST(KRDLAssemblyMisuse, EntryPointsBeforeAnyRunGiveAResultOrAClearError) {
    // The entries have no names, so a failure gives the zero-based position: "call 2" is
    // runDragStep with an empty part list.
    size_t n = 0;
    for (const auto& call : kAssemblyCalls) {
        expectResultOrClearError([&] { call(*KRDLAssembly::With()); }, "factory, call " + std::to_string(n));
        expectResultOrClearError([&] { call(*std::make_shared<KRDLAssembly>()); },
                                 "outside the factory, call " + std::to_string(n));
        n++;
    }
}

// The solver's channel back to its host, with nothing linked and with an assembly that has not run.
TEST(ExternalSystemMisuse, CallbacksGiveAResultOrAClearError) {
    const std::function<void(ExternalSystem&)> calls[] = {
        [](ExternalSystem& e) { e.preQorrun(nullptr); },
        [](ExternalSystem& e) { e.preQorrun(CREATE<System>::With()); },
        [](ExternalSystem& e) { e.preQorrunDragStep(nullptr, nullptr); },
        [](ExternalSystem& e) { e.updateFromQor(); },
        [](ExternalSystem& e) { e.outputFor(AnalysisType::input); },
        [](ExternalSystem& e) { e.outputFor(AnalysisType::kinematicStep); },
        [](ExternalSystem& e) { e.postQorrun(); },
        [](ExternalSystem& e) { e.logString(1.0); },
    };
    size_t n = 0;
    for (const auto& call : calls) {
        ExternalSystem alone;
        expectResultOrClearError([&] { call(alone); }, "nothing linked, call " + std::to_string(n));
        auto assembly = KRDLAssembly::With();
        ExternalSystem linked;
        // A plain pointer that owns nothing. The assembly is declared before linked and so is
        // destroyed after it.
        linked.krdlAssembly = assembly.get();
        expectResultOrClearError([&] { call(linked); }, "assembly linked, call " + std::to_string(n));
        n++;
    }
}

// A host that empties the CAD system's solver handle gets a refusal from every call that needs it,
// and the CAD system still goes away cleanly.
TEST(CADSystemMisuse, AnEmptiedSolverHandleIsRefused) {
    // The first string is the operation the message must name, which may differ from the one
    // called: runPiston and runBrisalPiston are both refused under buildPiston.
    const std::pair<const char*, std::function<void(CADSystem&)>> calls[] = {
        {"outputFor", [](CADSystem& c) { c.outputFor(AnalysisType::input); }},
        {"runBrisalSinglePendulum", [](CADSystem& c) { c.runBrisalSinglePendulum(); }},
        {"runBrisalDoublePendulum", [](CADSystem& c) { c.runBrisalDoublePendulum(); }},
        {"buildPiston", [](CADSystem& c) { c.runPiston(); }},
        {"buildPiston", [](CADSystem& c) { c.runBrisalPiston(); }},
        {"appendJointConstraints",
         [](CADSystem& c) {
             std::string text;
             c.appendJointConstraints(text);
         }},
        {"appendJointConstraintSpecs",
         [](CADSystem& c) {
             std::string text;
             c.appendJointConstraintSpecs(text);
         }},
    };
    for (const auto& [operation, call] : calls) {
        // Made anew in each round, so its destructor also runs with the handle empty after every
        // refusal.
        CADSystem cad;
        cad.qorSystem.reset();
        try {
            call(cad);
            ADD_FAILURE() << operation << ": no exception";
        } catch (const std::invalid_argument& e) {
            // For runPiston the whole text has to be "CADSystem::buildPiston needs a solver
            // system."
            EXPECT_EQ(std::string(e.what()), std::string("CADSystem::") + operation + " needs a solver system.");
        }
    }
}

} // namespace
