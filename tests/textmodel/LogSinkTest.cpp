// A host's log sink: every line that an assembly, its items, its reader, its parsers and its solver
// system log reaches the sink with exactly the text standard output would have shown (the line
// ends aside), and nothing reaches standard output; without a sink the log is on standard output.
// Separate assemblies with separate sinks run on separate threads at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "KRDLAssemblyFixture.h"
#include "joints/AtPointJoint.h"
#include "joints/PrescribedMotion.h"
#include "mechanisms/CaptureLog.h"
#include "mechanisms/MechanismFixture.h"
#include "model/LogSink.h"
#include "textmodel/KRDLLineReader.h"

namespace Qor::testing {
namespace {

#if defined(BRISAL_MODELS_DIR)
const std::vector<std::string> kShippedModels = {"pendulum.krdl", "slider-crank.krdl", "four-bar.krdl",
                                                 "gear-pair.krdl"};

std::string shipped(const std::string& leaf) {
    return std::string(BRISAL_MODELS_DIR) + "/" + leaf;
}

// The lines a sink received, as standard output shows them: each followed by a line end.
struct Recorder {
    std::vector<std::string> lines;
    LogSink sink() {
        return LogSink([this](const std::string& line) { lines.push_back(line); });
    }
    std::string asStandardOutput() const {
        std::string text;
        for (const auto& line : lines)
            text += line + "\n";
        return text;
    }
};

// The shipped pendulum with one line edited: `from` (a whole line) becomes `to`.
std::string editedPendulum(const std::string& from, const std::string& to) {
    std::string text = fileText(shipped("pendulum.krdl"));
    const auto at = text.find("\n" + from + "\n");
    if (at == std::string::npos)
        throw std::logic_error("no line " + from);
    text.replace(at + 1, from.size(), to);
    return text;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A host's job, given the sink to use (none: the host gives no sink and uses the calls without
// one). `expected` is a text that the log must hold, so that the path is shown to be taken.
struct Job {
    const char* name;
    const char* expected;
    std::function<void(const LogSink*)> run;
};

// The host's sink, when it gives one, on an assembly built in code.
void logTo(KRDLAssembly& assembly, const LogSink* sink) {
    if (sink != nullptr)
        assembly.setLogSink(*sink);
}

void PrintTo(const Job& job, std::ostream* os) {
    *os << job.name;
}

std::shared_ptr<KRDLAssembly> readModel(const std::string& path, const LogSink* sink) {
    return sink != nullptr ? KRDLAssembly::assemblyFromFile(path, *sink) : KRDLAssembly::assemblyFromFile(path);
}

std::vector<Job> jobs() {
    return {
        {"ShippedModelsRun", "FileName = ",
         [](const LogSink* sink) {
             for (const auto& leaf : kShippedModels)
                 readModel(shipped(leaf), sink)->runKINEMATIC();
         }},
        // The static entries: a run of a file, and a run, a write and a run of what was written.
        {"FileEntries", "FileName = assembly.krdl",
         [](const LogSink* sink) {
             if (sink != nullptr) {
                 KRDLAssembly::runFile(shipped("pendulum.krdl"), *sink);
                 KRDLAssembly::readWriteFile(shipped("slider-crank.krdl"), *sink);
             } else {
                 KRDLAssembly::runFile(shipped("pendulum.krdl"));
                 KRDLAssembly::readWriteFile(shipped("slider-crank.krdl"));
             }
         }},
        // The series read back from a file differ from a faster run's: the compare lines.
        {"ComparedSeries", " != ",
         [](const LogSink* sink) {
             Pendulum pendulum(0, 0, 1.0, 0.0, 1.0, 0.2, 0.1);
             logTo(*pendulum.assembly, sink);
             pendulum.assembly->runKINEMATIC();
             pendulum.assembly->outputFile("with-series.krdl");
             auto again = readModel("with-series.krdl", sink);
             std::dynamic_pointer_cast<KRDLRotationalMotion>(again->motionAt("/Assembly1/Motion1"))
                 ->setRotationZ("2*time");
             again->runKINEMATIC();
         }},
        {"ReaderStops", "a reference curve",
         [](const LogSink* sink) {
             writeText("curve.krdl", editedPendulum("\tRefCurves", "\tRefCurves\n\t\tCurve1"));
             EXPECT_THROW(readModel("curve.krdl", sink), KRDLFormatStop);
         }},
        {"ReaderRefusesAnExpression", "at position",
         [](const LogSink* sink) {
             writeText("expression.krdl", editedPendulum("\t\t\t\t\tpi*time", "\t\t\t\t\tpi*(time"));
             EXPECT_THROW(readModel("expression.krdl", sink), std::invalid_argument);
         }},
        {"WriterRefusesAnExpression", "at position",
         [](const LogSink* sink) {
             Pendulum pendulum(0, 0, 1.0, 0.0, 1.0, 0.2, 0.1);
             logTo(*pendulum.assembly, sink);
             pendulum.motion->setRotationZ("2*(time");
             EXPECT_THROW(pendulum.assembly->outputFile("refused.krdl"), std::invalid_argument);
         }},
        // Runs that stop log their report last: one on an expression that a run cannot
        // differentiate, one on an expression built in code that does not parse (the parser logs
        // through the solver motion it parses for).
        {"RunsStop", "at position",
         [](const LogSink* sink) {
             for (const char* expression : {"abs(time)", "2*(time"}) {
                 Pendulum pendulum(0, 0, 1.0, 0.0, 1.0, 0.2, 0.1);
                 logTo(*pendulum.assembly, sink);
                 pendulum.motion->setRotationZ(expression);
                 pendulum.assembly->runKINEMATIC();
                 EXPECT_TRUE(pendulum.assembly->lastRunStopped()) << expression;
             }
         }},
        // A replayed dragging log that names a part the model does not hold.
        {"DraggingLogReplayed", "its block is skipped",
         [](const LogSink* sink) {
             writeText("drags.log", "runPreDrag\nrunDragStep\n\tName\n\t\tNobody\n\tPosition3D\n\t\t0 0 0\n"
                                    "\tRotationMatrix\n\t\t1 0 0\n\t\t0 1 0\n\t\t0 0 1\nrunPostDrag\n");
             SliderCrank mechanism(0.3, 1.0, 0.0, 0.1);
             logTo(*mechanism.assembly, sink);
             mechanism.assembly->runDraggingLog("drags.log");
         }},
        {"Dragging", "drag step ignored",
         [](const LogSink* sink) {
             SliderCrank mechanism(0.3, 1.0, 0.0, 0.1);
             logTo(*mechanism.assembly, sink);
             mechanism.assembly->runDragStep(nullptr);
             mechanism.assembly->runPreDrag();
             mechanism.assembly->runDragStep(nullptr);
             mechanism.crank->setRotationMatrix(rotationZ(0.5));
             mechanism.assembly->runDragStep(std::make_shared<KRDLAssembly::PartList>(
                 KRDLAssembly::PartList{mechanism.crank}));
             mechanism.assembly->runPostDrag();
         }},
        // A system built in code with a sink of its own; its joints report the constraints they
        // remove (a revolute and a spherical joint on one point hold three equations twice).
        {"SystemBuiltInCode", "has the following constraint(s) removed",
         [](const LogSink* sink) {
             Mechanism mech;
             if (sink != nullptr)
                 mech.system->setLogSink(*sink);
             auto link = mech.addPart("Link", col3(1, 0, 0), FullMatrix<double>::identitysptr(3));
             auto pivot = mech.addMarker(mech.ground, "Pivot", col3(0, 0, 0));
             auto end = mech.addMarker(link, "End", col3(-1, 0, 0));
             mech.addJoint<RevoluteJoint>("Rev", end, pivot);
             mech.addJoint<SphericalJoint>("Ball", end, pivot);
             auto drive = mech.addJoint<ZRotation>("Drive", end, pivot);
             drive->phiBlk = mech.linearInTime(0.0, -1.0);
             setRun(mech.solver(), 0.2, 0.1);
             mech.system->runKINEMATIC(mech.system);
         }},
    };
}

class HostLog : public ::testing::TestWithParam<Job> {};

TEST_P(HostLog, TheSinkTakesWhatStandardOutputWouldShow) {
    ScratchFolder scratch;
    const Job& job = GetParam();
    const std::string plain = capturedLog([&] { job.run(nullptr); });
    Recorder recorder;
    const LogSink sink = recorder.sink();
    const std::string leaked = capturedLog([&] { job.run(&sink); });
    EXPECT_EQ(leaked, "");
    EXPECT_EQ(recorder.asStandardOutput(), plain);
    EXPECT_NE(plain.find(job.expected), std::string::npos) << plain;
}

INSTANTIATE_TEST_SUITE_P(Jobs, HostLog, ::testing::ValuesIn(jobs()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostLogLines, TheFileNameLineKeepsItsEmptyLine) {
    Recorder recorder;
    auto assembly = KRDLAssembly::assemblyFromFile(shipped("pendulum.krdl"), recorder.sink());
    ASSERT_FALSE(recorder.lines.empty());
    EXPECT_EQ(recorder.lines.front(), "FileName = " + shipped("pendulum.krdl") + "\n");
    // The assembly's system gets the sink at each run, so the solver's lines follow.
    recorder.lines.clear();
    assembly->runKINEMATIC();
    for (const char* line : {"Qor: Assembling system. ", "Time = 1"})
        EXPECT_NE(std::find(recorder.lines.begin(), recorder.lines.end(), line), recorder.lines.end()) << line;
}

TEST(HostLogLines, ItemsOutsideAnyAssemblyOrSystemWriteToStandardOutput) {
    Recorder recorder;
    auto assembly = KRDLAssembly::With();
    assembly->setLogSink(recorder.sink());
    auto loose = newPart("Loose", 0, 0, 0);
    auto looseItem = std::make_shared<RevoluteJoint>("Loose");
    const std::string text = capturedLog([&] {
        loose->logString("text item");
        looseItem->logString("solver item");
        assembly->addPart(loose);
        loose->logString("in the assembly");
    });
    EXPECT_EQ(text, "text item\nsolver item\n");
    EXPECT_EQ(recorder.lines, std::vector<std::string>{"in the assembly"});
}

// A drag runs on the system that runPreDrag made: a sink set between the steps takes the next
// step's solver lines too.
TEST(HostLogLines, ASinkSetBetweenDragStepsTakesTheNextStep) {
    SliderCrank mechanism(0.3, 1.0, 0.0, 0.1);
    Recorder before, after;
    mechanism.assembly->setLogSink(before.sink());
    mechanism.assembly->runPreDrag();
    const size_t linesBefore = before.lines.size();
    mechanism.assembly->setLogSink(after.sink());
    mechanism.crank->setRotationMatrix(rotationZ(0.5));
    mechanism.assembly->runDragStep(std::make_shared<KRDLAssembly::PartList>(1, mechanism.crank));
    EXPECT_EQ(before.lines.size(), linesBefore);
    EXPECT_NE(std::find(after.lines.begin(), after.lines.end(), "Qor: Assembling system with limits. "),
              after.lines.end());
}

// Four assemblies run at once on four threads, each with its own sink, log what each logs alone.
TEST(HostLogThreads, FourAssembliesOnFourThreadsKeepTheirLogsApart) {
    std::vector<Recorder> alone(kShippedModels.size());
    for (size_t i = 0; i < kShippedModels.size(); i++)
        KRDLAssembly::assemblyFromFile(shipped(kShippedModels[i]), alone[i].sink())->runKINEMATIC();

    std::vector<Recorder> together(kShippedModels.size());
    const std::string leaked = capturedLog([&] {
        std::vector<std::thread> threads;
        for (size_t i = 0; i < kShippedModels.size(); i++) {
            threads.emplace_back([&, i] {
                auto assembly = KRDLAssembly::assemblyFromFile(shipped(kShippedModels[i]), together[i].sink());
                assembly->runKINEMATIC();
            });
        }
        for (auto& thread : threads)
            thread.join();
    });
    EXPECT_EQ(leaked, "");
    for (size_t i = 0; i < kShippedModels.size(); i++) {
        SCOPED_TRACE(kShippedModels[i]);
        ASSERT_FALSE(alone[i].lines.empty());
        EXPECT_EQ(together[i].lines, alone[i].lines);
    }
}
#endif

} // namespace
} // namespace Qor::testing
