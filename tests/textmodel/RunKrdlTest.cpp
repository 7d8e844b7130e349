// The example host brisal_run on every shipped model, and on files it must refuse.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "KRDLAssemblyFixture.h"
#include "mechanisms/CaptureLog.h"

#if defined(BRISAL_RUN_PATH) && defined(BRISAL_MODELS_DIR)

namespace Qor::testing {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs brisal_run with the arguments (each quoted) in the scratch folder.
Outcome run(const std::vector<std::string>& arguments) {
    std::string command = std::string("'") + BRISAL_RUN_PATH + "'";
    for (const auto& argument : arguments) {
        command += " '" + argument + "'";
    }
    command += " > stdout.txt 2> stderr.txt";
    int raw = std::system(command.c_str());
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fileText("stdout.txt"), fileText("stderr.txt")};
    fs::remove("stdout.txt");
    fs::remove("stderr.txt");
    return outcome;
}

std::vector<std::string> shippedModels() {
    std::vector<std::string> models;
    for (const auto& entry : fs::directory_iterator(BRISAL_MODELS_DIR)) {
        if (entry.path().extension() == ".krdl") {
            models.push_back(entry.path().string());
        }
    }
    std::sort(models.begin(), models.end());
    return models;
}

TEST(RunKrdl, EveryShippedModelRunsToItsEnd) {
    ScratchFolder scratch;
    const auto models = shippedModels();
    ASSERT_GE(models.size(), 4u);
    for (const auto& model : models) {
        SCOPED_TRACE(model);
        std::shared_ptr<KRDLAssembly> assembly;
        capturedLog([&] { assembly = KRDLAssembly::assemblyFromFile(model); });
        const auto& p = *assembly->simulationParameters;
        const size_t outputs = static_cast<size_t>(std::llround((p.tend - p.tstart) / p.hout)) + 1;

        Outcome o = run({model});
        EXPECT_EQ(o.status, 0) << o.err;
        auto rows = linesOf(o.out);
        // The header, the input state, then the initial conditions and every output time.
        ASSERT_EQ(rows.size(), 2 + outputs);
        EXPECT_EQ(rows[0].rfind("time,", 0), 0u) << rows[0];
        const size_t columns = static_cast<size_t>(std::count(rows[0].begin(), rows[0].end(), ',')) + 1;
        EXPECT_EQ(columns, 1 + 6 * assembly->parts->size() +
                               6 * (assembly->joints->size() + assembly->motions->size()));
        for (const auto& row : rows) {
            EXPECT_EQ(static_cast<size_t>(std::count(row.begin(), row.end(), ',')) + 1, columns) << row;
        }
        EXPECT_NEAR(std::stod(rows.back().substr(0, rows.back().find(','))), p.tend, 1e-9);
        // The log went to standard error, not into the CSV.
        EXPECT_NE(o.err.find("Time = "), std::string::npos);
        EXPECT_EQ(o.out.find("Time = "), std::string::npos);
    }
}

TEST(RunKrdl, QuietLogAndWrite) {
    ScratchFolder scratch;
    const std::string model = std::string(BRISAL_MODELS_DIR) + "/pendulum.krdl";
    Outcome quiet = run({model, "--quiet", "--write", "written.krdl"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    std::shared_ptr<KRDLAssembly> written;
    capturedLog([&] { written = KRDLAssembly::assemblyFromFile("written.krdl"); });
    EXPECT_EQ(written->times->size() + 1, linesOf(quiet.out).size());

    Outcome logged = run({model, "--log", "run.log"});
    EXPECT_EQ(logged.status, 0);
    EXPECT_EQ(logged.err, "");
    EXPECT_EQ(logged.out, quiet.out);
    EXPECT_NE(fileText("run.log").find("FileName = "), std::string::npos);
}

TEST(RunKrdl, FailuresEndWithOneLineAndAnErrorStatus) {
    ScratchFolder scratch;
    std::ofstream("broken.krdl")
        << "BrisalSolver\nAssembly\n\tNotes\n\t\tnone\n\tName\n\t\tAssembly1\n\tPosition3D\n\t\t0\t0\n";
    // A model whose gear has no radius: the run stops, and says why.
    std::string gear = fileText(std::string(BRISAL_MODELS_DIR) + "/gear-pair.krdl");
    size_t at = gear.find("radiusI");
    ASSERT_NE(at, std::string::npos);
    size_t value = gear.find('\n', at) + 1;
    size_t valueEnd = gear.find('\n', value);
    gear.replace(value, valueEnd - value, "\t\t\t\t\t0");
    std::ofstream("stops.krdl") << gear;

    struct Case {
        std::vector<std::string> arguments;
        std::string expected;
    };
    const Case cases[] = {
        {{"absent.krdl"}, "brisal_run: absent.krdl: File not found."},
        {{"broken.krdl", "--quiet"}, "brisal_run: broken.krdl:8: "},
        {{"stops.krdl", "--quiet"}, "brisal_run: stops.krdl: the run stopped: Gear radius is zero."},
        {{}, "brisal_run: usage: brisal_run MODEL.krdl"},
        {{"broken.krdl", "--frobnicate"}, "brisal_run: unknown option --frobnicate"},
    };
    for (const auto& c : cases) {
        Outcome o = run(c.arguments);
        SCOPED_TRACE(c.expected);
        EXPECT_NE(o.status, 0);
        auto errors = linesOf(o.err);
        ASSERT_EQ(errors.size(), 1u) << o.err;
        EXPECT_EQ(errors[0].rfind(c.expected, 0), 0u) << errors[0];
    }
}

// Models refused on reading, each a one-line edit of the shipped pendulum: one line on standard
// error naming the file (and the line) and the cause, and exit 1, with or without the log.
TEST(RunKrdl, RefusedModelsNameTheFileAndTheCause) {
    ScratchFolder scratch;
    const std::string pendulum = fileText(std::string(BRISAL_MODELS_DIR) + "/pendulum.krdl");
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = pendulum;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        const char* file;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"kind.krdl", edited("\t\t\tRevoluteJoint\n", "\t\t\tRevolutJoint\n"),
         "brisal_run: kind.krdl:90: expected a joint kind line or \"Motions\", found \"\t\t\tRevolutJoint\""},
        {"tolerance.krdl", edited("errorTol\n\t\t\t1e-09", "errorTol\n\t\t\t1e308"),
         "brisal_run: tolerance.krdl:126: the setting \"errorTol\" = 1e+308 must not exceed 0.01"},
        {"steps.krdl", edited("hmin\n\t\t\t1e-09\n\t\thmax\n\t\t\t0.1", "hmin\n\t\t\t1e-12\n\t\thmax\n\t\t\t1e-12"),
         "brisal_run: steps.krdl:122: the setting \"hmax\" = 9.9999999999999998e-13 gives 1000000000000 steps "
         "from \"tstart\" to \"tend\", more than 10000000"},
        {"values.krdl", edited("hout\n\t\t\t0.1", "hout\n\t\t\t4.76837158203125e-07"),
         "brisal_run: values.krdl:124: the setting \"hout\" = 4.76837158203125e-07 gives 2097152 outputs from "
         "\"tstart\" to \"tend\", which with the input and initial states record 102760546 series values (49 "
         "each), more than 100000000"},
        {"mass.krdl", edited("Mass\n\t\t\t\t\t1\n", "Mass\n\t\t\t\t\t1e308\n"),
         "brisal_run: mass.krdl:62: expected a number of magnitude at most 1e150 after \"Mass\", found \"1e308\""},
        {"rotation.krdl", edited("\tRotationMatrix\n\t\t1\t", "\tRotationMatrix\n\t\t1e308\t"),
         "brisal_run: rotation.krdl:10: the matrix after \"RotationMatrix\" is not a rotation"},
        {"name.krdl", edited("\t\t\t\t\t/Assembly1/Part1/Marker1\n", std::string("\t\t\t\t\t/Assembly1/Part1/M") + '\0' + "\n"),
         "brisal_run: name.krdl: /Assembly1/Joint1: no marker \"/Assembly1/Part1/M?\""},
    };
    for (const auto& c : cases) {
        std::ofstream(c.file, std::ios::binary) << c.text;
        for (const auto& options : {std::vector<std::string>{"--quiet"}, std::vector<std::string>{"--log", "run.log"}}) {
            SCOPED_TRACE(std::string(c.file) + " " + options[0]);
            std::vector<std::string> arguments{c.file};
            arguments.insert(arguments.end(), options.begin(), options.end());
            Outcome o = run(arguments);
            EXPECT_EQ(o.status, 1);
            auto errors = linesOf(o.err);
            ASSERT_EQ(errors.size(), 1u) << o.err;
            EXPECT_EQ(errors[0].rfind(c.expected, 0), 0u) << errors[0];
        }
    }
    // What is not a file of bytes is refused by name.
    for (const auto& [argument, expected] : std::vector<std::pair<std::string, std::string>>{
             {"/dev/zero", "brisal_run: /dev/zero: is a device, not a model file"},
             {".", "brisal_run: .: is a directory, not a model file"}}) {
        Outcome o = run({argument, "--quiet"});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, expected + "\n");
    }
}

} // namespace
} // namespace Qor::testing

#endif
