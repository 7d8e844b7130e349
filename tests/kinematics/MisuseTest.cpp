// Measures used out of protocol order: made without end frames, made with end frames but outside
// the factory, or recomputed before the global initialisation that binds the frames' constant
// second partials. Every phase call either gives its result or raises std::invalid_argument
// naming the measure's class and the operation, never follows an empty handle (the suite also
// runs under the address and undefined-behaviour sanitizers).

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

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
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"

namespace {

using namespace Qor;
using kinetest::Kind;
using kinetest::PoseFrame;

// Frames of the kinds a measure level needs, posed at a generic configuration.
struct Frames {
    // Each PoseFrame owns one end frame of the kind asked for; with Kind::none its frame pointer
    // stays empty and apply() returns at once, so two-frame measures simply leave k unused.
    PoseFrame i, j, k;
    Frames(Kind ki, Kind kj, Kind kk) : i(ki), j(kj), k(kk) {
        // None of the three E is of unit length: the squared lengths are 0.95 for i, 0.85 for j
        // and 0.95 for k. The rotation matrix is quadratic in E, so the axes of an undriven i have
        // length 0.95, not 1.
        i.X = {0.3, -0.2, 0.5};
        i.E = {0.1, 0.2, -0.3, 0.9};
        j.X = {1.1, 0.7, -0.4};
        j.E = {-0.2, 0.1, 0.4, 0.8};
        k.X = {-0.5, 0.2, 0.9};
        k.E = {0.3, -0.1, 0.2, 0.9};
        // The rates matter only for kind qct, since apply() skips the time drive for the other
        // kinds. At t = 0.2 a driven i is turned about its marker z axis by 0.7 · 0.2 = 0.14 rad
        // and a driven k by -0.08 rad.
        i.w1 = 0.7;
        k.w1 = -0.4;
        // apply() computes the frame's matrices and partials from the fields as they are at that
        // moment, so it has to follow every assignment above; a field changed later has no effect
        // until the next apply().
        i.apply(0.2);
        j.apply(0.2);
        k.apply(0.2);
    }
};

using Made = std::shared_ptr<KinematicIeJe>;

// One row of the parameter table: the end frame kinds a measure level works on and three ways to
// make it, each at a different stage of set-up. The makers build a new measure per call, so no
// test inherits state from another.
struct Measure {
    const char* name;
    Kind i, j, k;
    // Through the factory with no end frames; through the factory on the frames; with the plain
    // constructor on the frames (its initialize() not run).
    std::function<Made()> bare;
    std::function<Made(Frames&)> framed;
    std::function<Made(Frames&)> unfactored;
};

// Builds a table row for measure class T; args are the axis indices that follow the frames in T's
// constructor, empty for the distances and angles.
template <typename T, typename... A> Measure row(const char* name, Kind ki, Kind kj, Kind kk, A... args) {
    Measure m{name, ki, kj, kk, nullptr, nullptr, nullptr};
    m.bare = [] { return Made(CREATE<T>::With()); };
    // Tells measures with a frame K from those without by asking whether T accepts three frames
    // before args. DispCompIecJecKec with one axis does; DistIecJec does not. An axis parameter
    // can't pass for a frame, as a shared_ptr does not convert implicitly to size_t. The branch
    // not taken is never instantiated, so its call need not compile for T.
    if constexpr (!std::is_constructible_v<T, std::shared_ptr<EndFramec>, std::shared_ptr<EndFramec>,
                                            std::shared_ptr<EndFramec>, A...>) {
        // The capture is by value because the stored function outlives row() and its parameters;
        // the frames arrive only when it is called.
        m.framed = [=](Frames& f) { return Made(CREATE<T>::With(f.i.frame, f.j.frame, args...)); };
        m.unfactored = [=](Frames& f) { return Made(std::make_shared<T>(f.i.frame, f.j.frame, args...)); };
    } else {
        m.framed = [=](Frames& f) { return Made(CREATE<T>::With(f.i.frame, f.j.frame, f.k.frame, args...)); };
        m.unfactored = [=](Frames& f) {
            return Made(std::make_shared<T>(f.i.frame, f.j.frame, f.k.frame, args...));
        };
    }
    return m;
}

constexpr Kind c = Kind::c, qc = Kind::qc, qct = Kind::qct, none = Kind::none;

// The kinds in a row stand in the order I, J, K and have to agree with the class, for they decide
// which frame type each measure receives. The string doubles as the test name suffix, so it must
// be unique and hold only letters, digits and underscores.
const Measure kMeasures[] = {
    row<DirectionCosineIecJec>("DirectionCosineIecJec", c, c, none, size_t(2), size_t(1)),
    row<DirectionCosineIeqcJec>("DirectionCosineIeqcJec", qc, c, none, size_t(2), size_t(1)),
    row<DirectionCosineIeqcJeqc>("DirectionCosineIeqcJeqc", qc, qc, none, size_t(2), size_t(1)),
    row<DirectionCosineIeqctJeqc>("DirectionCosineIeqctJeqc", qct, qc, none, size_t(2), size_t(1)),
    row<DispCompIecJecIe>("DispCompIecJecIe", c, c, none, size_t(1)),
    row<DispCompIeqcJecIe>("DispCompIeqcJecIe", qc, c, none, size_t(1)),
    row<DispCompIeqcJeqcIe>("DispCompIeqcJeqcIe", qc, qc, none, size_t(1)),
    row<DispCompIeqctJeqcIe>("DispCompIeqctJeqcIe", qct, qc, none, size_t(1)),
    row<DispCompIecJecKec>("DispCompIecJecKec", c, c, c, size_t(0)),
    row<DispCompIecJecKeqc>("DispCompIecJecKeqc", c, c, qc, size_t(0)),
    row<DispCompIeqcJecKeqc>("DispCompIeqcJecKeqc", qc, c, qc, size_t(0)),
    row<DispCompIeqcJeqcKeqc>("DispCompIeqcJeqcKeqc", qc, qc, qc, size_t(0)),
    row<DispCompIeqcJeqcKeqct>("DispCompIeqcJeqcKeqct", qc, qc, qct, size_t(0)),
    row<DispCompIeqctJeqcKeqct>("DispCompIeqctJeqcKeqct", qct, qc, qct, size_t(0)),
    row<DispCompIecJecO>("DispCompIecJecO", c, c, none, size_t(2)),
    row<DispCompIeqcJecO>("DispCompIeqcJecO", qc, c, none, size_t(2)),
    row<DispCompIeqcJeqcO>("DispCompIeqcJeqcO", qc, qc, none, size_t(2)),
    row<DispCompIeqctJeqcO>("DispCompIeqctJeqcO", qct, qc, none, size_t(2)),
    row<DistIecJec>("DistIecJec", c, c, none),
    row<DistIeqcJec>("DistIeqcJec", qc, c, none),
    row<DistIeqcJeqc>("DistIeqcJeqc", qc, qc, none),
    row<DistxyIecJec>("DistxyIecJec", c, c, none),
    row<DistxyIeqcJec>("DistxyIeqcJec", qc, c, none),
    row<DistxyIeqcJeqc>("DistxyIeqcJeqc", qc, qc, none),
    row<AngleZIeqcJec>("AngleZIeqcJec", qc, c, none),
    row<AngleZIeqcJeqc>("AngleZIeqcJeqc", qc, qc, none),
    row<OrbitAngleZIeqcJec>("OrbitAngleZIeqcJec", qc, c, none),
    row<OrbitAngleZIeqcJeqc>("OrbitAngleZIeqcJeqc", qc, qc, none),
};

// A named operation on the base class, so one table serves measures of every level; the name
// appears only in failure messages.
struct Call {
    const char* name;
    std::function<void(KinematicIeJe&)> run;
};

// The phase operations that read the end frames and the measure's own partials.
const Call kPhases[] = {
    {"initializeLocally", [](KinematicIeJe& m) { m.initializeLocally(); }},
    {"initializeGlobally", [](KinematicIeJe& m) { m.initializeGlobally(); }},
    {"postInput", [](KinematicIeJe& m) { m.postInput(); }},
    {"prePosIC", [](KinematicIeJe& m) { m.prePosIC(); }},
    {"postPosICIteration", [](KinematicIeJe& m) { m.postPosICIteration(); }},
    {"calcPostDynCorrectorIteration", [](KinematicIeJe& m) { m.calcPostDynCorrectorIteration(); }},
    {"preVelIC", [](KinematicIeJe& m) { m.preVelIC(); }},
    {"preAccIC", [](KinematicIeJe& m) { m.preAccIC(); }},
    {"simUpdateAll", [](KinematicIeJe& m) { m.simUpdateAll(); }},
};

// Runs a call, making the measure inside it (a measure level that cannot stand alone refuses to
// be made), and checks that it gives a result or a clear refusal: std::invalid_argument
// "<class>::<operation> needs <what>." or "To be implemented." for a phase the level lacks.
void expectResultOrRefusal(const std::function<void()>& call, const std::string& where) {
    // A normal return passes without a look at the value. An exception of any other type escapes
    // this function and fails the test through GoogleTest.
    try {
        call();
    } catch (const std::invalid_argument& e) {
        std::string message = e.what();
        // Only the shape of the message is checked here, as in "DistIeqcJeqc::... needs ..."; the
        // exact wording is compared for the chosen cases in kRefusals.
        EXPECT_NE(message.find("::"), std::string::npos) << where << ": " << message;
        EXPECT_NE(message.find(" needs "), std::string::npos) << where << ": " << message;
    } catch (const SimulationStoppingError& e) {
        EXPECT_STREQ(e.what(), "To be implemented.") << where;
    }
}

// Both parameterised tests on this fixture, the phases and the calculators, run once for every row
// of kMeasures.
class MeasureMisuse : public ::testing::TestWithParam<Measure> {};

TEST_P(MeasureMisuse, EveryPhaseInTheWrongOrderGivesAResultOrARefusal) {
    const Measure& m = GetParam();
    for (const auto& phase : kPhases) {
        // The measure is made inside the lambda so that a refusal by the factory itself is caught
        // too. The temporary pointer lives until the full expression ends, hence through the whole
        // phase call.
        expectResultOrRefusal([&] { phase.run(*m.bare()); }, std::string("no end frames, ") + phase.name);
        expectResultOrRefusal(
            [&] {
                // New frames for every call keep whatever one phase leaves in them from helping
                // the next. The phase is the first call on its measure, which is what puts it out
                // of order.
                Frames f(m.i, m.j, m.k);
                phase.run(*m.unfactored(f));
            },
            std::string("outside the factory, ") + phase.name);
        // Here the factory has run initialize(), so this case differs from the previous one by
        // that step alone. For initializeGlobally itself it is a call with its frames in place.
        expectResultOrRefusal(
            [&] {
                Frames f(m.i, m.j, m.k);
                phase.run(*m.framed(f));
            },
            std::string("before initializeGlobally, ") + phase.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Measures, MeasureMisuse, ::testing::ValuesIn(kMeasures),
                         [](const auto& info) { return std::string(info.param.name); });

struct Refusal {
    const char* name;
    std::function<void()> call;
    const char* message;
};

// The operation in the message is the one that found the gap, not necessarily the one called:
// postInput, prePosIC and preVelIC are reported below as calcPostDynCorrectorIteration, while
// postPosICIteration of the angle reports itself.
const Refusal kRefusals[] = {
    {"DirectionCosineWithoutFrames", [] { CREATE<DirectionCosineIecJec>::With()->postInput(); },
     "DirectionCosineIecJec::calcPostDynCorrectorIteration needs end frames I and J."},
    {"DirectionCosineGlobalWithoutFrames", [] { CREATE<DirectionCosineIeqcJeqc>::With()->initializeGlobally(); },
     "DirectionCosineIeqcJeqc::initializeGlobally needs end frames I and J."},
    {"DirectionCosineBeforeGlobalInit",
     [] {
         Frames f(qc, qc, none);
         CREATE<DirectionCosineIeqcJeqc>::With(f.i.frame, f.j.frame, size_t(0), size_t(1))->prePosIC();
     },
     "DirectionCosineIeqcJeqc::calcPostDynCorrectorIteration needs the measure initialised globally."},
    {"DistanceOutsideTheFactory",
     [] {
         // Both frames are given, so the message asks for initialisation and not for end frames;
         // the plain constructor leaves initialize() undone.
         Frames f(qc, qc, none);
         std::make_shared<DistIeqcJeqc>(f.i.frame, f.j.frame)->postInput();
     },
     "DistIeqcJeqc::calcPostDynCorrectorIteration needs the measure initialised."},
    {"DisplacementWithoutK",
     [] {
         Frames f(qc, qc, none);
         CREATE<DispCompIeqcJeqcKeqc>::With(f.i.frame, f.j.frame, nullptr, size_t(0))->preVelIC();
     },
     "DispCompIeqcJeqcKeqc::calcPostDynCorrectorIteration needs end frames I, J and K."},
    {"AngleWithoutFrames", [] { CREATE<AngleZIeqcJeqc>::With()->postPosICIteration(); },
     "AngleZIeqcJeqc::postPosICIteration needs end frames I and J."},
    {"OrbitAngleOutsideTheFactory",
     [] {
         Frames f(qc, qc, none);
         std::make_shared<OrbitAngleZIeqcJeqc>(f.i.frame, f.j.frame)->initializeLocally();
     },
     "OrbitAngleZIeqcJeqc::initializeLocally needs the measure initialised."},
};

class MeasureRefusal : public ::testing::TestWithParam<Refusal> {};

// The refusal names the measure's own class, the operation that found the gap and what it needs.
TEST_P(MeasureRefusal, NamesTheClassTheOperationAndTheMissingStep) {
    // FAIL() is reached only if the call returns, and ends the test there. Only
    // std::invalid_argument is accepted, so "To be implemented." does not count as a refusal in
    // this suite.
    try {
        GetParam().call();
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// The prefix may repeat the earlier one because the suite differs. It also keeps these tests,
// under Measures/MeasureRefusal, apart from the plain TEST that uses the bare suite name.
INSTANTIATE_TEST_SUITE_P(Measures, MeasureRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The calculators of the protocol, each called first on a fresh measure of every level: the steps
// that need an earlier one say which.
TEST_P(MeasureMisuse, EveryCalculatorCalledFirstGivesAResultOrARefusal) {
    // Failure messages give only an index into this list, counted from 0 left to right and then
    // down: calculator 3 is calc_ppvaluepXIpEI and calculator 8 is calc_ppvaluepEIpEJ. Inserting
    // an entry shifts the numbers after it.
    const std::function<void(KinematicIeJe&)> calculators[] = {
        [](KinematicIeJe& m) { m.calc_value(); },          [](KinematicIeJe& m) { m.calc_pvaluepXI(); },
        [](KinematicIeJe& m) { m.calc_pvaluepEI(); },      [](KinematicIeJe& m) { m.calc_ppvaluepXIpEI(); },
        [](KinematicIeJe& m) { m.calc_ppvaluepEIpEI(); },  [](KinematicIeJe& m) { m.calc_pvaluepXJ(); },
        [](KinematicIeJe& m) { m.calc_pvaluepEJ(); },      [](KinematicIeJe& m) { m.calc_ppvaluepEIpXJ(); },
        [](KinematicIeJe& m) { m.calc_ppvaluepEIpEJ(); },  [](KinematicIeJe& m) { m.calc_ppvaluepEJpEJ(); },
        [](KinematicIeJe& m) { m.calc_pvaluept(); },       [](KinematicIeJe& m) { m.calc_ppvaluepXIpt(); },
        [](KinematicIeJe& m) { m.calc_ppvaluepEIpt(); },   [](KinematicIeJe& m) { m.calc_ppvaluepXJpt(); },
        [](KinematicIeJe& m) { m.calc_ppvaluepEJpt(); },   [](KinematicIeJe& m) { m.calc_ppvalueptpt(); },
    };
    const Measure& m = GetParam();
    size_t n = 0;
    for (const auto& calculator : calculators) {
        const std::string where = std::string("calculator ") + std::to_string(n++);
        expectResultOrRefusal([&] { calculator(*m.bare()); }, where + ", no end frames");
        expectResultOrRefusal(
            [&] {
                Frames f(m.i, m.j, m.k);
                calculator(*m.framed(f));
            },
            where + ", before initializeGlobally");
        // The third stage binds the global data but computes no value first, so a partial that
        // builds on the value has to say so. For calc_value this is simply the first computation.
        expectResultOrRefusal(
            [&] {
                Frames f(m.i, m.j, m.k);
                auto measure = m.framed(f);
                // A refusal raised here is accepted as well, and the calculator is then not
                // reached. The measure is held in a variable because both calls must act on the
                // same object.
                measure->initializeGlobally();
                calculator(*measure);
            },
            where + ", before the value");
    }
}

// After the refusal the same measure, given the missing step, gives its value.
TEST(MeasureRefusal, TheMissingStepMendsTheMeasure) {
    Frames f(qc, qc, none);
    auto m = CREATE<DirectionCosineIeqcJeqc>::With(f.i.frame, f.j.frame, size_t(0), size_t(1));
    // The frames are present and only the global initialisation is lacking. The throw must leave
    // the measure usable, as the same object goes on below without being made again.
    EXPECT_THROW(m->postInput(), std::invalid_argument);
    m->initializeGlobally();
    m->postInput();
    auto a = f.i.frame->aAjOe(0);
    auto b = f.j.frame->aAjOe(1);
    EXPECT_NEAR(m->value(), a->at(0) * b->at(0) + a->at(1) * b->at(1) + a->at(2) * b->at(2), 1e-14);
}

} // namespace
