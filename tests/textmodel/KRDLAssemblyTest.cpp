// The assembly: running a mechanism built as text-model items, the order in which it is built, the
// settings it hands the solver, and its files.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "KRDLAssemblyFixture.h"
#include "joints/Joint.h"
#include "mechanisms/CaptureLog.h"
#include "model/Part.h"
#include "model/System.h"
#include "numerics/DiagonalMatrix.h"
#include "solvers/SystemSolver.h"
#include "textmodel/CADSystem.h"
#include "textmodel/ExternalSystem.h"
#include "textmodel/KRDLLineReader.h"

namespace Qor::testing {
namespace {

size_t countOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        count++;
    }
    return count;
}

// A pendulum of length 1 and mass m turning at ω about the pivot p = (2, 3, 0), away from the
// origin. With θ = -ω·t (the motion turns the ground marker J positively relative to the bob's
// marker I), the bob sits at r = p + (cos θ, sin θ, 0) with a = -ω²·(cos θ, sin θ, 0). The
// constraint forces on the bob sum to m·(a - g); the drive holds it against gravity with the
// torque m·g·cos θ about the pivot; the revolute joint takes no torque about z, so its torque
// about the origin is p × F.
TEST(KRDLAssemblyRun, PendulumReactionsAboutTheOrigin) {
    const double w = 1.5, g = 9.81, m = 2.0, px = 2.0, py = 3.0;
    Pendulum p(px, py, w, g, m, 1.0, 0.25);
    // Run from the file the model writes, through the reader.
    ScratchFolder scratch;
    p.assembly->outputFile("pendulum.krdl");
    capturedLog([&] { p.assembly = KRDLAssembly::assemblyFromFile("pendulum.krdl"); });
    p.part = p.assembly->partAt("/Assembly1/Part1");
    p.joint = std::dynamic_pointer_cast<KRDLRevoluteJoint>(p.assembly->jointAt("/Assembly1/Joint1"));
    p.motion = std::dynamic_pointer_cast<KRDLRotationalMotion>(p.assembly->motionAt("/Assembly1/Motion1"));
    ASSERT_TRUE(p.part && p.joint && p.motion);
    std::string log = capturedLog([&] { p.assembly->runKINEMATIC(); });
    ASSERT_FALSE(p.assembly->lastRunStopped()) << p.assembly->lastRunMessage();

    // The input state, the initial conditions, then the four outputs.
    const size_t n = p.assembly->times->size();
    ASSERT_EQ(n, 6u);
    EXPECT_EQ(countOf(log, "Time = "), n);
    for (const auto* series : {p.part->xs.get(), p.part->vys.get(), p.part->alpzs.get(), p.joint->fxs.get(),
                               p.joint->tzs.get(), p.motion->tzs.get(), p.assembly->xs.get()}) {
        EXPECT_EQ(series->size(), n);
    }
    EXPECT_EQ(p.assembly->times->at(0), 0.0);
    EXPECT_EQ(p.part->xs->at(0), px + 1.0);

    for (size_t i = 1; i < n; i++) {
        const double t = p.assembly->times->at(i);
        const double th = -w * t, c = std::cos(th), s = std::sin(th);
        EXPECT_NEAR(t, 0.25 * static_cast<double>(i - 1), 1e-12);
        EXPECT_NEAR(p.part->xs->at(i), px + c, 1e-9) << t;
        EXPECT_NEAR(p.part->ys->at(i), py + s, 1e-9) << t;
        EXPECT_NEAR(p.part->bryzs->at(i), th, 1e-9) << t;
        EXPECT_NEAR(p.part->vxs->at(i), w * s, 1e-9) << t;
        EXPECT_NEAR(p.part->vys->at(i), -w * c, 1e-9) << t;
        EXPECT_NEAR(p.part->omezs->at(i), -w, 1e-9) << t;
        EXPECT_NEAR(p.part->axs->at(i), -w * w * c, 1e-8) << t;

        const double fx = m * (-w * w * c), fy = m * (-w * w * s + g);
        EXPECT_NEAR(p.joint->fxs->at(i) + p.motion->fxs->at(i), fx, 1e-8) << t;
        EXPECT_NEAR(p.joint->fys->at(i) + p.motion->fys->at(i), fy, 1e-8) << t;
        EXPECT_NEAR(p.motion->fxs->at(i), 0.0, 1e-8);
        EXPECT_NEAR(p.motion->tzs->at(i), m * g * c, 1e-8) << t;
        EXPECT_NEAR(p.joint->tzs->at(i), px * p.joint->fys->at(i) - py * p.joint->fxs->at(i), 1e-8) << t;
        EXPECT_NEAR(p.joint->tzs->at(i), px * fy - py * fx, 1e-8) << t;
    }
    // The ground stays where it is.
    EXPECT_EQ(p.assembly->xs->at(n - 1), 0.0);
}

// A tolerance of zero or below asks for the iteration's own stopping rule and the run is right; a
// tolerance above the bound would end every Newton iteration on the predictor's guess and is
// refused before anything runs.
TEST(KRDLAssemblyRun, ToleranceBoundAtTheRun) {
    const double w = 1.5;
    for (const double tol : {0.0, -1.0e-6, 0.01}) {
        SCOPED_TRACE(tol);
        Pendulum p(0.0, 0.0, w, 9.81, 1.0, 1.0, 0.25);
        p.assembly->simulationParameters->seterrorTol(tol);
        capturedLog([&] { p.assembly->runKINEMATIC(); });
        ASSERT_FALSE(p.assembly->lastRunStopped()) << p.assembly->lastRunMessage();
        const size_t n = p.assembly->times->size();
        ASSERT_EQ(n, 6u);
        const double th = -w * p.assembly->times->at(n - 1);
        EXPECT_NEAR(p.part->xs->at(n - 1), std::cos(th), tol > 0.0 ? 1e-3 : 1e-9);
        EXPECT_NEAR(p.part->ys->at(n - 1), std::sin(th), tol > 0.0 ? 1e-3 : 1e-9);
    }
    for (const double tol : {0.0100001, 1.0e308}) {
        Pendulum p(0.0, 0.0, w, 9.81, 1.0, 1.0, 0.25);
        p.assembly->simulationParameters->seterrorTol(tol);
        try {
            capturedLog([&] { p.assembly->runKINEMATIC(); });
            ADD_FAILURE() << "no error for " << tol;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()),
                      "the setting \"errorTol\" = " + krdlFormatDouble(tol) + " must not exceed 0.01");
        }
        EXPECT_TRUE(p.assembly->times->empty());
    }
}

TEST(KRDLAssemblyRun, SliderCrankFollowsTheClosedForm) {
    const double th0 = 0.2, w = 2.0 * kPi;
    SliderCrank sc(th0, w, 1.0, 0.125);
    const double r = sc.r, l = sc.l;
    ScratchFolder scratch;
    sc.assembly->outputFile("slider-crank.krdl");
    capturedLog([&] { sc.assembly = KRDLAssembly::assemblyFromFile("slider-crank.krdl"); });
    sc.crank = sc.assembly->partAt("/Assembly1/Crank");
    sc.slider = sc.assembly->partAt("/Assembly1/Slider");
    ASSERT_TRUE(sc.crank && sc.slider);
    capturedLog([&] { sc.assembly->runKINEMATIC(); });
    ASSERT_FALSE(sc.assembly->lastRunStopped()) << sc.assembly->lastRunMessage();
    const size_t n = sc.assembly->times->size();
    ASSERT_EQ(n, 10u);
    for (size_t i = 1; i < n; i++) {
        const double t = sc.assembly->times->at(i);
        const double th = th0 + w * t, s = std::sin(th), c = std::cos(th);
        const double d = std::sqrt(l * l - r * r * s * s);
        const double dx = -r * s - r * r * s * c / d;
        const double ddx =
            -r * c - r * r * (c * c - s * s) / d - std::pow(r, 4) * s * s * c * c / std::pow(d, 3);
        EXPECT_NEAR(sc.slider->xs->at(i), sc.sliderX(th), 1e-9) << t;
        EXPECT_NEAR(sc.slider->vxs->at(i), w * dx, 1e-8) << t;
        EXPECT_NEAR(sc.slider->axs->at(i), w * w * ddx, 1e-6) << t;
        EXPECT_NEAR(sc.slider->ys->at(i), 0.0, 1e-12) << t;
        EXPECT_NEAR(std::remainder(sc.crank->bryzs->at(i) - th, 2 * kPi), 0.0, 1e-9) << t;
    }
}

// ---- Building ----

TEST(KRDLAssemblyBuild, SortsByNameAndCopiesTheSettings) {
    Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.0, 0.1);
    for (const char* name : {"b", "a10", "a2"}) {
        auto part = newPart(name, 5, 0, 0);
        part->addMarker(newMarker("M", 0, 0, 0));
        p.assembly->addPart(part);
    }
    // A joint named "m" and a motion named "j" on part "b": the motion is built first.
    p.joint->setName("m");
    p.motion->setName("j");
    p.motion->setMotionJoint("");
    auto parameters = KRDLSimulationParameters::With();
    parameters->settstart(0.5);
    parameters->settend(2.5);
    parameters->sethmin(1e-7);
    parameters->sethmax(0.3);
    parameters->sethout(0.2);
    parameters->setmaxIter(40);
    parameters->errorTolAccKine = 3e-9;
    parameters->corAbsTol = 4e-9;
    parameters->intRelTol = 5e-9;
    parameters->translationLimit = 7.0;
    parameters->rotationLimit = 8.0;
    p.assembly->setSimulationParameters(parameters);

    auto system = std::make_shared<System>();
    system->externalSystem->krdlAssembly = p.assembly.get();
    capturedLog([&] { p.assembly->preQorrun(system); });
    std::vector<std::string> partOrder;
    for (const auto& part : *system->parts) {
        partOrder.push_back(part->name);
    }
    EXPECT_EQ(partOrder, (std::vector<std::string>{"/Assembly1", "/Assembly1/Part1", "/Assembly1/a10",
                                                   "/Assembly1/a2", "/Assembly1/b"}));
    EXPECT_EQ(p.assembly->parts->at(1)->name, "a10");
    ASSERT_EQ(system->jointsMotions->size(), 2u);
    EXPECT_EQ(system->jointsMotions->at(0)->name, "/Assembly1/j");
    EXPECT_EQ(system->jointsMotions->at(1)->name, "/Assembly1/m");
    EXPECT_EQ(std::dynamic_pointer_cast<Part>(p.assembly->qorItem), system->parts->at(0));

    const SystemSolver& solver = *system->systemSolver;
    EXPECT_EQ(solver.tstart, 0.5);
    EXPECT_EQ(solver.tend, 2.5);
    EXPECT_EQ(solver.hmin, 1e-7);
    EXPECT_EQ(solver.hmax, 0.3);
    EXPECT_EQ(solver.hout, 0.2);
    EXPECT_EQ(solver.iterMaxPosKine, 40u);
    EXPECT_EQ(solver.iterMaxAccKine, 40u);
    EXPECT_EQ(solver.errorTolPosKine, 1e-6);
    EXPECT_EQ(solver.errorTolAccKine, 3e-9);
    EXPECT_EQ(solver.corAbsTol, 4e-9);
    EXPECT_EQ(solver.intRelTol, 5e-9);
    EXPECT_EQ(solver.iterMaxDyn, 4u);
    EXPECT_EQ(solver.orderMax, 5u);
    EXPECT_EQ(system->translationLimit(), 7.0);
    EXPECT_EQ(system->rotationLimit(), 8.0);

    // An errorTol set explicitly becomes the position-kinematics tolerance as well.
    parameters->seterrorTol(1e-8);
    capturedLog([&] { p.assembly->preQorrun(system); });
    EXPECT_EQ(system->systemSolver->errorTolPosKine, 1e-8);
    EXPECT_EQ(system->systemSolver->errorTolAccKine, 1e-8);
}

TEST(KRDLAssemblyBuild, GroundCarriesNoMassBuiltInCodeOrRead) {
    ScratchFolder scratch;
    Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.0, 0.1);
    capturedLog([&] { p.assembly->runKINEMATIC(); });
    auto ground = std::dynamic_pointer_cast<Part>(p.assembly->qorItem);
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->m, 0.0);
    EXPECT_EQ(ground->aJ->at(2), 0.0);

    p.assembly->outputFile("pendulum.krdl");
    std::shared_ptr<KRDLAssembly> read;
    capturedLog([&] { read = KRDLAssembly::assemblyFromFile("pendulum.krdl"); });
    capturedLog([&] { read->runKINEMATIC(); });
    ASSERT_FALSE(read->lastRunStopped()) << read->lastRunMessage();
    EXPECT_EQ(std::dynamic_pointer_cast<Part>(read->qorItem)->m, 0.0);
    // The two assemble alike.
    EXPECT_NEAR(read->parts->at(0)->xs->back(), p.part->xs->back(), 1e-12);
}

TEST(KRDLAssemblyRun, SolveRunsOnlyTheInitialConditions) {
    Pendulum p(0, 0, 1.0, 9.81, 1.0, 5.0, 0.1);
    std::string log = capturedLog([&] { p.assembly->solve(); });
    EXPECT_EQ(p.assembly->numberOfFrames(), 2u);
    EXPECT_EQ(countOf(log, "Time = "), 2u);
    EXPECT_EQ(p.assembly->simulationParameters->tend, 0.0);
    EXPECT_EQ(p.assembly->simulationParameters->owner, p.assembly.get());
}

// ---- Files ----

TEST(KRDLAssemblyFiles, ReadThenRunKeepsTimesAndSeriesInStep) {
    ScratchFolder scratch;
    Pendulum p(1, 0, 1.0, 9.81, 1.0, 0.5, 0.25);
    capturedLog([&] { p.assembly->runKINEMATIC(); });
    p.assembly->outputFile("run.krdl");
    std::shared_ptr<KRDLAssembly> read;
    std::string log = capturedLog([&] { read = KRDLAssembly::assemblyFromFile("run.krdl"); });
    EXPECT_EQ(log.find("FileName = run.krdl\n\n"), 0u) << log;
    log = capturedLog([&] { read->runKINEMATIC(); });
    ASSERT_FALSE(read->lastRunStopped()) << read->lastRunMessage();
    // The run repeats the series the file holds: nothing to report.
    EXPECT_EQ(log.find(" != "), std::string::npos) << log;
    EXPECT_EQ(read->times->size(), read->parts->at(0)->xs->size());
    EXPECT_EQ(read->times->size(), 4u);
    read->updateForFrame(read->numberOfFrames() - 1);
    EXPECT_NEAR((*read->parts->at(0)->position3D)[0], p.part->xs->at(3), 1e-12);
    // What the run wrote reads back.
    read->outputFile("again.krdl");
    std::shared_ptr<KRDLAssembly> again;
    capturedLog([&] { again = KRDLAssembly::assemblyFromFile("again.krdl"); });
    EXPECT_EQ(again->times->size(), 4u);

}

// A stored pendulum re-run with its drive changed from 1·time to 2·time reports, at each output
// as it is made, every compared value that departs from the file: from the initial conditions
// on (the input state is the file's own). The part turns by θ = -ω t about the pivot (1, 0, 0) at
// unit distance, so x = 1 + cos θ, y = sin θ, v = ω (sin θ, -cos θ), ω_z = -ω,
// a = -ω² (cos θ, sin θ).
TEST(KRDLAssemblyFiles, AChangedModelReportsEveryOutputThatDepartsFromTheFile) {
    ScratchFolder scratch;
    Pendulum p(1, 0, 1.0, 9.81, 1.0, 0.5, 0.25);
    capturedLog([&] { p.assembly->runKINEMATIC(); });
    p.assembly->outputFile("run.krdl");
    std::shared_ptr<KRDLAssembly> changed;
    capturedLog([&] { changed = KRDLAssembly::assemblyFromFile("run.krdl"); });
    std::dynamic_pointer_cast<KRDLRotationalMotion>(changed->motions->at(0))->setRotationZ("2*time");
    std::vector<std::string> reported;
    for (const auto& line : linesOf(capturedLog([&] { changed->runKINEMATIC(); }))) {
        if (line.find(" != ") != std::string::npos) {
            reported.push_back(line);
        }
    }

    struct Value {
        const char* label;
        std::function<double(double w, double t)> at;
    };
    const Value values[] = {
        {" xs ", [](double w, double t) { return 1.0 + std::cos(-w * t); }},
        {" ys ", [](double w, double t) { return std::sin(-w * t); }},
        {" bryzs ", [](double w, double t) { return -w * t; }},
        {" vxs ", [](double w, double t) { return w * std::sin(-w * t); }},
        {" vys ", [](double w, double t) { return -w * std::cos(-w * t); }},
        {" omezs ", [](double w, double) { return -w; }},
        {" axs ", [](double w, double t) { return -w * w * std::cos(-w * t); }},
        {" ays ", [](double w, double t) { return -w * w * std::sin(-w * t); }},
    };
    std::vector<std::string> expected;
    const double times[] = {0.0, 0.25, 0.5};
    for (size_t k = 0; k < 3; k++) {
        for (const auto& value : values) {
            double now = value.at(2.0, times[k]), stored = value.at(1.0, times[k]);
            if (std::abs(now - stored) > 1.0e-6) {
                std::ostringstream line;
                line << k + 1 << value.label << now << " != " << stored << " tol = " << 1.0e-6;
                expected.push_back(line.str());
            }
        }
    }
    EXPECT_EQ(reported, expected);
}

TEST(KRDLAssemblyFiles, ReadWriteFileLeavesACopyThatReadsBackEqual) {
    ScratchFolder scratch;
    SliderCrank sc(0.2, 2.0 * kPi, 0.25, 0.125);
    sc.assembly->outputFile("slider-crank.krdl");
    std::string log = capturedLog([] { KRDLAssembly::readWriteFile("slider-crank.krdl"); });
    EXPECT_EQ(countOf(log, "FileName = "), 1u);
    EXPECT_NE(log.find("FileName = assembly.krdl\n\n"), std::string::npos);
    ASSERT_TRUE(fs::exists("assembly.krdl"));
    std::shared_ptr<KRDLAssembly> copy;
    capturedLog([&] { copy = KRDLAssembly::assemblyFromFile("assembly.krdl"); });
    copy->outputFile("rewritten.krdl");
    EXPECT_EQ(fileText("rewritten.krdl"), fileText("assembly.krdl"));
    EXPECT_NE(fileText("assembly.krdl").find("TimeSeries"), std::string::npos);
    // The round trip never writes over the file it reads.
    EXPECT_THROW(KRDLAssembly::readWriteFile("assembly.krdl"), std::invalid_argument);
}

TEST(KRDLAssemblyFiles, EntryPointsOnMissingOrForeignFiles) {
    ScratchFolder scratch;
    try {
        KRDLAssembly::runFile("absent.krdl");
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "File not found.");
    }
    for (const char* second : {"assembly", "Assembly "}) {
        std::ofstream("other.krdl") << "BrisalSolver\n" << second << "\n\tNotes\n";
        std::string log = capturedLog([] {
            KRDLAssembly::runFile("other.krdl");
            KRDLAssembly::readWriteFile("other.krdl");
        });
        EXPECT_EQ(log, "");
        EXPECT_FALSE(fs::exists("assembly.krdl"));
        try {
            KRDLAssembly::assemblyFromFile("other.krdl");
            FAIL() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("other.krdl"), std::string::npos) << e.what();
        }
    }
}

TEST(KRDLAssemblyFiles, FailedWritesKeepTheGoodFile) {
    ScratchFolder scratch;
    Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.0, 0.1);
    p.assembly->outputFile("model.krdl");
    const std::string good = fileText("model.krdl");
    ASSERT_FALSE(good.empty());
    // A value the writer refuses halfway through the model.
    p.part->setPosition3D(std::nan(""), 0, 0);
    EXPECT_THROW(p.assembly->outputFile("model.krdl"), std::invalid_argument);
    EXPECT_EQ(fileText("model.krdl"), good);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(scratch.folder)) {
        (void)entry;
        files++;
    }
    EXPECT_EQ(files, 1u);
    // A place that cannot be written.
    p.part->setPosition3D(1, 0, 0);
    try {
        p.assembly->outputFile("no-such-folder/model.krdl");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-folder/model.krdl"), std::string::npos) << e.what();
    }
}

// A global locale whose decimal separator is a comma.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(KRDLAssemblyFiles, AHostLocaleDoesNotChangeTheNumbers) {
    ScratchFolder scratch;
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    struct Restore {
        std::locale locale;
        ~Restore() { std::locale::global(locale); }
    } restore{previous};
    Pendulum p(0.5, 0, 1.0, 9.81, 1.0, 0.5, 0.25);
    std::string log = capturedLog([&] { p.assembly->runKINEMATIC(); });
    EXPECT_NE(log.find("Time = 0.25"), std::string::npos);
    p.assembly->outputFile("model.krdl");
    const std::string text = fileText("model.krdl");
    EXPECT_NE(text.find("0.25"), std::string::npos);
    EXPECT_EQ(text.find("0,25"), std::string::npos);
    std::shared_ptr<KRDLAssembly> read;
    capturedLog([&] { read = KRDLAssembly::assemblyFromFile("model.krdl"); });
    EXPECT_EQ(read->simulationParameters->hout, 0.25);
    EXPECT_EQ((*read->markerList()->at(0)->position3D)[0], 0.5);
}

// ---- Lookups and the host channel ----

TEST(KRDLAssemblyLookups, FindByFullNameFirstMatchWins) {
    auto assembly = KRDLAssembly::With();
    assembly->setName("Assembly1");
    EXPECT_EQ(assembly->calcCharacteristicMass(), 1.0);
    auto part10 = newPart("Part10", 0, 0, 0);
    auto part1 = newPart("Part1", 0, 0, 0);
    part10->principalMassMarker->setMass(3.0);
    part1->principalMassMarker->setMass(4.0);
    // Two markers with one full name, on two reference points of one part: the first one counts.
    auto first = newMarker("M", 1, 0, 0);
    auto second = newMarker("M", 2, 0, 0);
    part10->addMarker(first);
    part10->addMarker(second);
    assembly->addPart(part10);
    assembly->addPart(part1);
    EXPECT_DOUBLE_EQ(assembly->calcCharacteristicMass(), std::sqrt(12.5));
    EXPECT_EQ(assembly->partPartialNamed("Part1"), part10);
    EXPECT_EQ(assembly->partAt("/Assembly1/Part1"), part1);
    EXPECT_EQ(assembly->partNamed("/Assembly1/Part2"), nullptr);
    EXPECT_EQ(assembly->markerAt("/Assembly1/Part10/M"), first);
    EXPECT_EQ(assembly->markerMap()->at("/Assembly1/Part10/M"), first);
    EXPECT_EQ(KRDLAssembly::spatialContainerAt(assembly, "/Assembly1"), assembly);
    EXPECT_EQ(KRDLAssembly::spatialContainerAt(assembly, "/Assembly1/Part1"), part1);
    EXPECT_EQ(KRDLAssembly::spatialContainerAt(assembly, "/Assembly2"), nullptr);
}

TEST(KRDLAssemblyChannel, DispatchesToTheFirstLinkThatIsSet) {
    // No link: the first callback of a run stops it.
    auto unlinked = std::make_shared<System>();
    try {
        unlinked->runKINEMATIC(unlinked);
        FAIL() << "no error";
    } catch (const SimulationStoppingError& e) {
        EXPECT_STREQ(e.what(), "To be implemented.");
    }

    Pendulum p(0, 0, 1.0, 9.81, 1.0, 0.0, 0.1);
    CADSystem cad;
    auto system = std::make_shared<System>();
    ExternalSystem& channel = *system->externalSystem;
    channel.cadSystem = &cad;
    channel.krdlAssembly = p.assembly.get();
    channel.preQorrun(system);
    channel.outputFor(AnalysisType::input);
    EXPECT_EQ(p.assembly->qorItem, nullptr);
    EXPECT_TRUE(p.assembly->times->empty());

    // The drag path still reaches the assembly: the solver part starts from the text pose.
    capturedLog([&] { p.assembly->runPreDrag(); });
    p.part->setPosition3D(0, 1, 0);
    ExternalSystem& dragChannel = *p.assembly->system->externalSystem;
    dragChannel.cadSystem = &cad;
    dragChannel.preQorrunDragStep(p.assembly->system, std::make_shared<System::PartList>());
    EXPECT_EQ(p.part->qorPart()->qX()->at(1), 1.0);
    // Without a text assembly there is nothing to forward to.
    channel.krdlAssembly = nullptr;
    EXPECT_NO_THROW(channel.preQorrunDragStep(system, std::make_shared<System::PartList>()));
}

} // namespace
} // namespace Qor::testing
