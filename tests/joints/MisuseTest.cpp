// Joints used before connectsItoJ, or connected to empty handles: every call that needs the end
// frames says so instead of following an empty handle.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "joints/AtPointJoint.h"
#include "joints/CompoundJoint.h"
#include "joints/GearJoint.h"
#include "joints/InLineJoint.h"
#include "joints/PrescribedMotion.h"
#include "model/EndFrameqc.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"

using namespace Qor;

namespace {

struct Unconnected {
    const char* name;
    std::function<std::shared_ptr<Joint>()> make;
};

const Unconnected kJoints[] = {
    {"RevoluteJoint", [] { return std::static_pointer_cast<Joint>(CREATE<RevoluteJoint>::With("j")); }},
    {"SphSphJoint", [] { return std::static_pointer_cast<Joint>(CREATE<SphSphJoint>::With("j")); }},
    {"GearJoint", [] { return std::static_pointer_cast<Joint>(CREATE<GearJoint>::With("j")); }},
    {"ScrewJoint", [] { return std::static_pointer_cast<Joint>(CREATE<ScrewJoint>::With("j")); }},
    {"ZRotation", [] { return std::static_pointer_cast<Joint>(CREATE<ZRotation>::With("j")); }},
};

class UnconnectedJoint : public ::testing::TestWithParam<Unconnected> {};

TEST_P(UnconnectedJoint, SaysItIsNotConnected) {
    const std::string expected = std::string(GetParam().name) + " j is not connected to two end frames.";
    const std::function<void(Joint&)> uses[] = {
        [](Joint& j) { j.stateData(); },
        [](Joint& j) { j.aFIeJtIe(); },
        [](Joint& j) { j.aTIeJtIe(); },
        [](Joint& j) { j.initializeGlobally(); },
    };
    for (const auto& use : uses) {
        auto joint = GetParam().make();
        try {
            use(*joint);
            FAIL() << "no exception";
        } catch (const SimulationStoppingError& e) {
            EXPECT_EQ(e.what(), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Joints, UnconnectedJoint, ::testing::ValuesIn(kJoints),
                         [](const auto& info) { return std::string(info.param.name); });

// The joints that connect copies of the given frames need the frames themselves.
TEST(UnconnectedJoint, CopiesOfEmptyEndFramesAreRefused) {
    auto frame = CREATE<EndFrameqc>::With();
    for (auto joint : {std::static_pointer_cast<Joint>(CREATE<ScrewJoint>::With("s")),
                       std::static_pointer_cast<Joint>(CREATE<RackPinJoint>::With("s"))}) {
        try {
            joint->connectsItoJ(frame, nullptr);
            FAIL() << "connected";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), joint->classname() + " s: an end frame handle is empty.");
        }
    }
}

} // namespace

// ---- Constraints between two end frames, out of protocol order ----

#include "ConstraintFixture.h"
#include "joints/AngleZConstraintIJ.h"
#include "joints/AtPointConstraintIJ.h"
#include "joints/ConstVelConstraintIJ.h"
#include "joints/DirectionCosineConstraintIJ.h"
#include "joints/DistanceConstraintIJ.h"
#include "joints/DistancexyConstraintIJ.h"
#include "joints/GearConstraintIJ.h"
#include "joints/RackPinConstraintIJ.h"
#include "joints/ScrewConstraintIJ.h"
#include "joints/TranslationConstraintIJ.h"

namespace {

using constrainttest::Carrier;
using kinetest::Kind;
using FramePtr = std::shared_ptr<EndFramec>;

struct ConstraintRow {
    const char* name;
    bool driven;
    // Through the family's initialisation, and with the plain constructor (initialize() not run).
    std::function<std::shared_ptr<Constraint>(FramePtr, FramePtr)> made;
    std::function<std::shared_ptr<Constraint>(FramePtr, FramePtr)> unfactored;
};

template <typename T, typename... A> ConstraintRow constraintRow(const char* name, bool driven, A... args) {
    return {name, driven,
            [=](FramePtr i, FramePtr j) {
                std::shared_ptr<Constraint> c = std::make_shared<T>(i, j, args...);
                c->initialize();
                return c;
            },
            [=](FramePtr i, FramePtr j) { return std::shared_ptr<Constraint>(std::make_shared<T>(i, j, args...)); }};
}

const ConstraintRow kConstraints[] = {
    constraintRow<AngleZConstraintIqcJqc>("AngleZConstraintIqcJqc", false),
    constraintRow<AtPointConstraintIqcJqc>("AtPointConstraintIqcJqc", false, size_t(1)),
    constraintRow<AtPointConstraintIqctJqc>("AtPointConstraintIqctJqc", true, size_t(1)),
    constraintRow<ConstVelConstraintIqcJqc>("ConstVelConstraintIqcJqc", false),
    constraintRow<DirectionCosineConstraintIqcJqc>("DirectionCosineConstraintIqcJqc", false, size_t(2), size_t(0)),
    constraintRow<DirectionCosineConstraintIqctJqc>("DirectionCosineConstraintIqctJqc", true, size_t(2), size_t(0)),
    constraintRow<DistanceConstraintIqcJqc>("DistanceConstraintIqcJqc", false),
    constraintRow<DistanceConstraintIqctJqc>("DistanceConstraintIqctJqc", true),
    constraintRow<DistancexyConstraintIqcJqc>("DistancexyConstraintIqcJqc", false),
    constraintRow<GearConstraintIqcJqc>("GearConstraintIqcJqc", false),
    constraintRow<RackPinConstraintIqcJqc>("RackPinConstraintIqcJqc", false),
    constraintRow<ScrewConstraintIqcJqc>("ScrewConstraintIqcJqc", false),
    constraintRow<TranslationConstraintIqcJqc>("TranslationConstraintIqcJqc", false, size_t(0)),
    constraintRow<TranslationConstraintIqctJqc>("TranslationConstraintIqctJqc", true, size_t(0)),
};

struct ConstraintCall {
    const char* name;
    std::function<void(Constraint&)> run;
};

const ConstraintCall kConstraintCalls[] = {
    {"initializeLocally", [](Constraint& c) { c.initializeLocally(); }},
    {"initializeGlobally", [](Constraint& c) { c.initializeGlobally(); }},
    {"postInput", [](Constraint& c) { c.postInput(); }},
    {"prePosIC", [](Constraint& c) { c.prePosIC(); }},
    {"postPosICIteration", [](Constraint& c) { c.postPosICIteration(); }},
    {"calcPostDynCorrectorIteration", [](Constraint& c) { c.calcPostDynCorrectorIteration(); }},
    {"preVelIC", [](Constraint& c) { c.preVelIC(); }},
    {"preAccIC", [](Constraint& c) { c.preAccIC(); }},
    {"simUpdateAll", [](Constraint& c) { c.simUpdateAll(); }},
    {"useEquationNumbers", [](Constraint& c) { c.useEquationNumbers(); }},
    {"fillPosICError", [](Constraint& c) { c.fillPosICError(std::make_shared<FullColumn<double>>(15)); }},
    {"fillPosICJacob", [](Constraint& c) { c.fillPosICJacob(std::make_shared<SparseMatrix<double>>(15, 15)); }},
    {"fillVelICError", [](Constraint& c) { c.fillVelICError(std::make_shared<FullColumn<double>>(15)); }},
    {"fillAccICIterError", [](Constraint& c) { c.fillAccICIterError(std::make_shared<FullColumn<double>>(15)); }},
};

// A result, or one of the system's clear refusals; never an empty handle followed.
void expectResultOrClearError(const std::function<void()>& call, const std::string& where) {
    try {
        call();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(" needs "), std::string::npos) << where << ": " << e.what();
    } catch (const std::out_of_range&) {
        // An equation number not yet assigned.
    } catch (const SimulationStoppingError& e) {
        EXPECT_NE(std::string(e.what()), "") << where;
    }
}

class ConstraintMisuse : public ::testing::TestWithParam<ConstraintRow> {};

TEST_P(ConstraintMisuse, EveryCallInTheWrongOrderGivesAResultOrAClearError) {
    const ConstraintRow& row = GetParam();
    for (const auto& call : kConstraintCalls) {
        expectResultOrClearError([&] { call.run(*row.made(nullptr, nullptr)); },
                                 std::string("no end frames, ") + call.name);
        expectResultOrClearError(
            [&] {
                Carrier i(row.driven ? Kind::qct : Kind::qc, "PartI", 0);
                Carrier j(Kind::qc, "PartJ", 7);
                i.apply(0.1);
                j.apply(0.1);
                call.run(*row.unfactored(i.pose.frame, j.pose.frame));
            },
            std::string("outside the factory, ") + call.name);
        expectResultOrClearError(
            [&] {
                Carrier i(row.driven ? Kind::qct : Kind::qc, "PartI", 0);
                Carrier j(Kind::qc, "PartJ", 7);
                i.apply(0.1);
                j.apply(0.1);
                call.run(*row.made(i.pose.frame, j.pose.frame));
            },
            std::string("before initializeGlobally, ") + call.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Constraints, ConstraintMisuse, ::testing::ValuesIn(kConstraints),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// ---- Limits and prescribed motions, out of protocol order ----

#include "joints/LimitIJ.h"

namespace {

struct SetRow {
    const char* name;
    std::function<std::shared_ptr<ConstraintSet>()> made;
    std::function<std::shared_ptr<ConstraintSet>()> unfactored;
};

template <typename T> SetRow setRow(const char* name) {
    return {name, [] { return std::shared_ptr<ConstraintSet>(CREATE<T>::With()); },
            [] { return std::shared_ptr<ConstraintSet>(std::make_shared<T>()); }};
}

const SetRow kSets[] = {
    setRow<RotationLimitIJ>("RotationLimitIJ"), setRow<TranslationLimitIJ>("TranslationLimitIJ"),
    setRow<ZRotation>("ZRotation"),             setRow<ZTranslation>("ZTranslation"),
    setRow<Translation>("Translation"),         setRow<Orientation>("Orientation"),
    setRow<FullMotion>("FullMotion"),           setRow<AllowZRotation>("AllowZRotation"),
    setRow<RevoluteJoint>("RevoluteJoint"),     setRow<GearJoint>("GearJoint"),
};

const std::function<void(ConstraintSet&)> kSetCalls[] = {
    [](ConstraintSet& s) { s.initializeLocally(); },
    [](ConstraintSet& s) { s.initializeGlobally(); },
    [](ConstraintSet& s) { s.postInput(); },
    [](ConstraintSet& s) { s.prePosIC(); },
    [](ConstraintSet& s) { s.preVelIC(); },
    [](ConstraintSet& s) { s.preAccIC(); },
    [](ConstraintSet& s) { s.useEquationNumbers(); },
    [](ConstraintSet& s) { s.fillPosICError(std::make_shared<FullColumn<double>>(15)); },
    [](ConstraintSet& s) {
        if (auto* limit = dynamic_cast<LimitIJ*>(&s)) {
            limit->satisfied();
        }
    },
    [](ConstraintSet& s) {
        if (auto* joint = dynamic_cast<Joint*>(&s)) {
            joint->aFX();
        }
    },
};

class SetMisuse : public ::testing::TestWithParam<SetRow> {};

// Unconnected, made outside the factory, or connected and used before the global
// initialisation: a result or a clear error.
TEST_P(SetMisuse, EveryCallInTheWrongOrderGivesAResultOrAClearError) {
    size_t n = 0;
    for (const auto& call : kSetCalls) {
        std::string where = std::string(GetParam().name) + " call " + std::to_string(n++);
        expectResultOrClearError([&] { call(*GetParam().made()); }, where + ", unconnected");
        expectResultOrClearError([&] { call(*GetParam().unfactored()); }, where + ", outside the factory");
        expectResultOrClearError(
            [&] {
                Carrier i(Kind::qc, "PartI", 0);
                Carrier j(Kind::qc, "PartJ", 7);
                i.apply(0.1);
                j.apply(0.1);
                auto set = GetParam().unfactored();
                set->connectsItoJ(i.pose.frame, j.pose.frame);
                call(*set);
            },
            where + ", outside the factory and connected");
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, SetMisuse, ::testing::ValuesIn(kSets),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Frames that do not move with a part (constant frames) cannot carry a joint's or a limit's
// constraints, which read them as moving frames: the set says so when it makes them.
TEST(SetMisuse, ConstantEndFramesAreRefusedWhenTheConstraintsAreMade) {
    const std::pair<std::shared_ptr<ConstraintSet>, std::string> sets[] = {
        {CREATE<RevoluteJoint>::With("r"), "RevoluteJoint r"},
        {CREATE<SphSphJoint>::With("s"), "SphSphJoint s"},
        {CREATE<CylindricalJoint>::With("c"), "CylindricalJoint c"},
        {CREATE<RotationLimitIJ>::With(), "RotationLimitIJ l"},
    };
    sets[3].first->setName("l");
    for (const auto& [set, label] : sets) {
        set->connectsItoJ(CREATE<EndFramec>::With(), CREATE<EndFramec>::With());
        try {
            set->initializeGlobally();
            ADD_FAILURE() << label << ": no exception";
        } catch (const SimulationStoppingError& e) {
            EXPECT_EQ(std::string(e.what()), label + " needs end frames that move with their parts.");
        }
    }
}

} // namespace

#include "joints/AllowZRotationConstraintIqctJqc.h"

namespace {

// The wrapper that frees the rotation about z reads frame J's axes when the input is taken.
TEST(ConstraintMisuse, TheZRotationWrapperWithoutFrameJSaysSo) {
    Carrier i(Kind::qct, "PartI", 0);
    i.apply(0.0);
    auto con = AllowZRotationConstraintIqctJqc::With(i.pose.frame, nullptr, 2, 0);
    con->setName("w");
    try {
        con->postInput();
        FAIL() << "no exception";
    } catch (const SimulationStoppingError& e) {
        EXPECT_STREQ(e.what(), "Qor: AllowZRotationConstraintIqctJqc w needs an end frame J.");
    }
}

} // namespace
