// The example host brisal_run on every shipped model, and on files it must refuse.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BrisalSolver/version.h"

#include "KRDLAssemblyFixture.h"
#include "mechanisms/CaptureLog.h"
#include "textmodel/KRDLLineReader.h"

#if defined(BRISAL_RUN_PATH) && defined(BRISAL_MODELS_DIR)

namespace Qor::testing {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the shell command line "brisal_run " + arguments in the scratch folder, after the shell
// commands of `before`, its standard output and error caught unless the line redirects them itself.
Outcome runLine(const std::string& arguments, const std::string& before = "") {
    const std::string command =
        "( " + before + " '" + BRISAL_RUN_PATH + "' " + arguments + " ) > stdout.txt 2> stderr.txt";
    int raw = std::system(command.c_str());
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fileText("stdout.txt"), fileText("stderr.txt")};
    fs::remove("stdout.txt");
    fs::remove("stderr.txt");
    return outcome;
}

// Runs brisal_run with the arguments (each quoted) in the scratch folder.
Outcome run(const std::vector<std::string>& arguments) {
    std::string line;
    for (const auto& argument : arguments) {
        line += " '" + argument + "'";
    }
    return runLine(line);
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
        // The time, six per part, six per joint and motion, and the phase.
        EXPECT_EQ(columns, 2 + 6 * assembly->parts->size() +
                               6 * (assembly->joints->size() + assembly->motions->size()));
        for (const auto& row : rows) {
            EXPECT_EQ(static_cast<size_t>(std::count(row.begin(), row.end(), ',')) + 1, columns) << row;
        }
        EXPECT_NEAR(std::stod(rows.back().substr(0, rows.back().find(','))), p.tend, 1e-9);
        // Silent on success; with -v the log goes to standard error, never into the CSV.
        EXPECT_EQ(o.err, "");
        Outcome verbose = run({model, "-v"});
        EXPECT_EQ(verbose.status, 0);
        EXPECT_EQ(verbose.out, o.out);
        EXPECT_EQ(verbose.err.rfind("FileName = " + model + "\n\n", 0), 0u) << verbose.err.substr(0, 200);
        EXPECT_NE(verbose.err.find("Time = "), std::string::npos);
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
    // The pendulum with its drive, or its part and joint block, changed.
    const std::string pendulum = fileText(std::string(BRISAL_MODELS_DIR) + "/pendulum.krdl");
    auto changed = [&](const std::string& from, const std::string& to) {
        std::string text = pendulum;
        size_t where = text.find(from);
        EXPECT_NE(where, std::string::npos) << from;
        return where == std::string::npos ? text : text.replace(where, from.size(), to);
    };
    std::ofstream("rate.krdl") << changed("pi*time", "(0.5-time)^0.5");
    std::ofstream("massless.krdl") << changed("\t\t\t\t\t1\n\t\t\t\tMomentOfInertias\n\t\t\t\t\t1\t2\t3",
                                              "\t\t\t\t\t0\n\t\t\t\tMomentOfInertias\n\t\t\t\t\t0\t0\t0")
                                  .replace(pendulum.find("\t\tMotions\n"),
                                           pendulum.find("\t\tLimits") - pendulum.find("\t\tMotions\n"),
                                           "\t\tMotions\n");
    const std::string weld = "\t\t\tFixedJoint\n\t\t\t\tName\n\t\t\t\t\tWeld\n\t\t\t\tMarkerI\n\t\t\t\t\t"
                             "/Assembly1/Part1/Marker1\n\t\t\t\tMarkerJ\n\t\t\t\t\t/Assembly1/Marker1\n";
    std::ofstream("weld.krdl") << changed("\t\tMotions\n", weld + "\t\tMotions\n");
    const std::string mesh = "\t\t\tGearJoint\n\t\t\t\tName\n\t\t\t\t\tMesh\n\t\t\t\tMarkerI\n\t\t\t\t\t"
                             "/Assembly1/Part1/Marker1\n\t\t\t\tMarkerJ\n\t\t\t\t\t/Assembly1/Marker1\n"
                             "\t\t\t\tradiusI\n\t\t\t\t\t1\n\t\t\t\tradiusJ\n\t\t\t\t\t2\n";
    std::ofstream("mesh.krdl") << changed("\t\tMotions\n", mesh + "\t\tMotions\n");

    struct Case {
        std::vector<std::string> arguments;
        std::string expected;
    };
    const Case cases[] = {
        {{"absent.krdl"}, "brisal_run: absent.krdl: File not found."},
        {{"broken.krdl", "--quiet"}, "brisal_run: broken.krdl:8: "},
        {{"stops.krdl", "--quiet"}, "brisal_run: stops.krdl: the run stopped: Gear radius is zero."},
        {{"rate.krdl", "--quiet"},
         "brisal_run: rate.krdl: the run stopped: iterNo > iterMax: No convergence after 0 iterations. A force "
         "function of joint reactions can cause this problem if the function returns large values. At time 0.5, "
         "in the kinematic acceleration solve: RotationZ \"(0.5-time)^0.5\" of /Assembly1/Motion1 has a first "
         "time derivative of -inf."},
        {{"massless.krdl", "--quiet"},
         "brisal_run: massless.krdl: AccAccNewtonRaphson: Some parts with zero masses or moment of inertias have "
         "infinite accelerations. Add masses and inertias to or properly constrain those parts. At time 0, in the "
         "initial acceleration solve."},
        {{"weld.krdl", "--quiet"},
         "brisal_run: weld.krdl: the run stopped: Qor: The constraints cannot all be met: FixedJoint "
         "/Assembly1/Weld does not hold between its markers (DirectionCosineConstraintIyJx) where ZRotation "
         "/Assembly1/Motion1 drives its frame I."},
        {{"mesh.krdl", "--quiet"},
         "brisal_run: mesh.krdl: the run stopped: Qor: The position equations cannot be solved: the equations "
         "of GearJoint /Assembly1/Mesh vanish (GearConstraintIJ): its markers coincide, where its measure has "
         "no direction."},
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

// The fields of one CSV line, quotes removed and doubled quotes made single.
std::vector<std::string> csvFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); i++) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            i++;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::string pendulum() {
    return std::string(BRISAL_MODELS_DIR) + "/pendulum.krdl";
}

std::vector<std::string> withPendulum(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), pendulum());
    return arguments;
}

TEST(RunKrdl, OptionsGiveTheirStatusAndStreams) {
    ScratchFolder scratch;
    const std::string csv = run({pendulum(), "--quiet"}).out;
    ASSERT_EQ(csv.rfind("time,", 0), 0u);
    // A copy of the model, to refuse outputs onto, and a link to it.
    fs::copy_file(pendulum(), "model.krdl");
    fs::create_symlink("model.krdl", "model-link");
    const std::string version = std::string("brisal_run (BrisalSolver) ") + BRISALSOLVER_VERSION_STRING + "\n";

    struct Case {
        const char* label;
        std::vector<std::string> arguments;
        int status;
        // Standard output: its whole text, or (starting with '^') its start.
        std::string out;
        // Standard error: empty, the start of its one line, or (starting with '^') its start.
        std::string err;
    };
    const Case cases[] = {
        {"help", {"--help"}, 0, "^usage: brisal_run MODEL.krdl [options]\n", ""},
        {"short help", {"-h"}, 0, "^usage: brisal_run MODEL.krdl [options]\n", ""},
        {"help after a model", withPendulum({"--help"}), 0, "^usage: brisal_run", ""},
        {"version", {"--version"}, 0, version, ""},
        {"silent on success", withPendulum({}), 0, csv, ""},
        {"verbose", withPendulum({"-v"}), 0, csv, "^FileName = " + pendulum() + "\n\n"},
        {"verbose, long", withPendulum({"--verbose"}), 0, csv, "^FileName = "},
        {"quiet overrides verbose", withPendulum({"-v", "--quiet"}), 0, csv, ""},
        {"output on standard output", withPendulum({"-o", "-"}), 0, csv, ""},
        {"CSV onto the model", {"model.krdl", "-o", "model.krdl"}, 1, "",
         "brisal_run: -o model.krdl and the model model.krdl are the same file; an output may not replace"},
        {"log onto the model through a link", {"model.krdl", "--log", "model-link"}, 1, "",
         "brisal_run: --log model-link and the model model.krdl are the same file"},
        {"CSV onto the model by another name", {"./model-link", "--output=model.krdl"}, 1, "",
         "brisal_run: -o model.krdl and the model ./model-link are the same file"},
        {"model written onto itself", {"model.krdl", "--write", "model-link"}, 0, csv, ""},
        {"two outputs on standard output", withPendulum({"-o", "-", "--log", "-"}), 1, "",
         "brisal_run: -o - and --log - are the same file"},
        {"log on standard output with the CSV", withPendulum({"--log", "-"}), 1, "",
         "brisal_run: --log - and the CSV on standard output are the same file"},
        {"log on standard output, CSV to a file", withPendulum({"--log", "-", "-o", "out.csv"}), 0, "^FileName = ", ""},
        {"output file", withPendulum({"-o", "out.csv", "--quiet"}), 0, "", ""},
        {"output file, attached", withPendulum({"--output=out.csv", "--quiet"}), 0, "", ""},
        {"quiet with a log", withPendulum({"--quiet", "--log", "run.log"}), 0, csv, ""},
        {"output through /dev/stdout", withPendulum({"--quiet", "-o", "/dev/stdout"}), 0, csv, ""},
        {"output through /dev/fd/1", withPendulum({"--quiet", "-o", "/dev/fd/1"}), 0, csv, ""},
        {"log on standard output too", withPendulum({"--quiet", "--log", "/dev/stdout"}), 1, "",
         "brisal_run: --log /dev/stdout and the CSV on standard output are the same file"},
        {"overrides", withPendulum({"--quiet", "--tend", "0.5", "--hout=0.25"}), 0, "^time,", ""},
        {"override checked like the file's", withPendulum({"--quiet", "--hout", "0"}), 1, "",
         "brisal_run: " + pendulum() + ": with --hout 0: the setting \"hout\" must be greater than 0"},
        {"override too many outputs", withPendulum({"--quiet", "--tend", "1e300"}), 1, "",
         "brisal_run: " + pendulum() + ": with --tend 1e+300: the setting \"hout\""},
        {"override not a number", withPendulum({"--tend", "1s"}), 1, "",
         "brisal_run: --tend needs a finite number, found \"1s\""},
        {"override not finite", withPendulum({"--hout", "inf"}), 1, "", "brisal_run: --hout needs a finite number"},
        {"unknown option", withPendulum({"--frobnicate"}), 1, "", "brisal_run: unknown option --frobnicate; usage"},
        {"missing file name", withPendulum({"--write"}), 1, "", "brisal_run: --write needs a file name; usage"},
        {"missing output name", withPendulum({"-o"}), 1, "", "brisal_run: -o needs a file name; usage"},
        {"empty file name", withPendulum({"--write="}), 1, "", "brisal_run: --write needs a file name; usage"},
        {"missing number", withPendulum({"--tend"}), 1, "", "brisal_run: --tend needs a number; usage"},
        {"flag with a value", withPendulum({"--quiet=yes"}), 1, "", "brisal_run: --quiet takes no value"},
        {"no model", {"--quiet"}, 1, "", "brisal_run: usage: brisal_run MODEL.krdl"},
        {"two models", withPendulum({pendulum()}), 1, "", "brisal_run: more than one model given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove("out.csv");
        fs::remove("run.log");
        Outcome o = run(c.arguments);
        EXPECT_EQ(o.status, c.status) << o.err;
        if (!c.out.empty() && c.out[0] == '^') {
            EXPECT_EQ(o.out.rfind(c.out.substr(1), 0), 0u) << o.out.substr(0, 200);
        } else {
            EXPECT_EQ(o.out, c.out);
        }
        if (c.err.empty()) {
            EXPECT_EQ(o.err, "");
        } else if (c.err[0] == '^') {
            EXPECT_EQ(o.err.rfind(c.err.substr(1), 0), 0u) << o.err.substr(0, 200);
        } else {
            auto errors = linesOf(o.err);
            ASSERT_EQ(errors.size(), 1u) << o.err;
            EXPECT_EQ(errors[0].rfind(c.err, 0), 0u) << errors[0];
        }
    }
    // Only --write replaced the model: it is a model still.
    EXPECT_EQ(fileText("model.krdl").rfind("BrisalSolver\nAssembly\n", 0), 0u) << "the model was replaced";
    // What the cases left: the CSV in its file, the log despite --quiet.
    Outcome o = run(withPendulum({"-o", "out.csv", "--quiet", "--log", "run.log"}));
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(fileText("out.csv"), csv);
    EXPECT_NE(fileText("run.log").find("Time = 1"), std::string::npos);

    // "-" reads the model from standard input, a file or a pipe, and messages name it so.
    std::ofstream("broken.krdl") << "BrisalSolver\nAssembly\n\tNotes\n";
    const std::string program = std::string("'") + BRISAL_RUN_PATH + "'";
    struct Piped {
        std::string line;
        int status;
        std::string out;
        std::string err;
    };
    const Piped piped[] = {
        {"- < model.krdl", 0, csv, ""},
        {"- -o - < '" + pendulum() + "'", 0, csv, ""},
        {"- -o model.krdl < model.krdl", 1, "",
         "brisal_run: -o model.krdl and the model - are the same file; an output may not replace the model it "
         "reads\n"},
        {"- < broken.krdl", 1, "", "brisal_run: standard input:4: "},
    };
    for (const auto& c : piped) {
        SCOPED_TRACE(c.line);
        Outcome read = runLine(c.line);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.out, c.out);
        EXPECT_EQ(read.err.rfind(c.err, 0), 0u) << read.err;
        EXPECT_EQ(linesOf(read.err).size(), c.err.empty() ? 0u : 1u) << read.err;
    }
    Outcome fromPipe = runLine("--quiet - -o out.csv < model.krdl; cat model.krdl | " + program + " - > piped.csv");
    EXPECT_EQ(fromPipe.status, 0) << fromPipe.err;
    EXPECT_EQ(fileText("piped.csv"), csv);
    EXPECT_EQ(fileText("out.csv"), csv);
}

TEST(RunKrdl, OverridesRunAndAreStoredWithTheSeries) {
    ScratchFolder scratch;
    Outcome o = run(withPendulum({"--quiet", "--tend", "0.5", "--hout", "0.25", "--write", "w.krdl"}));
    ASSERT_EQ(o.status, 0) << o.err;
    auto rows = linesOf(o.out);
    // The header, the input state, the initial conditions at 0, the outputs at 0.25 and 0.5.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(csvFields(rows.back())[0], "0.5");
    std::shared_ptr<KRDLAssembly> written;
    capturedLog([&] { written = KRDLAssembly::assemblyFromFile("w.krdl"); });
    EXPECT_EQ(written->simulationParameters->tend, 0.5);
    EXPECT_EQ(written->simulationParameters->hout, 0.25);
    EXPECT_EQ(written->times->size(), rows.size() - 1);
}

// Every number of the CSV is the shortest text of a double that is bit for bit the one the model
// stores (the .krdl file holds 17 digits, which read back exactly), and the rows say their phase.
TEST(RunKrdl, CsvNumbersReadBackBitForBit) {
    ScratchFolder scratch;
    Outcome o = run({std::string(BRISAL_MODELS_DIR) + "/slider-crank.krdl", "--quiet", "--velocities",
                     "--accelerations", "--write", "w.krdl"});
    ASSERT_EQ(o.status, 0) << o.err;
    std::shared_ptr<KRDLAssembly> model;
    capturedLog([&] { model = KRDLAssembly::assemblyFromFile("w.krdl"); });
    const auto rows = linesOf(o.out);
    const auto header = csvFields(rows[0]);
    ASSERT_EQ(header.back(), "phase");

    // The series of each column, by the header's own names; a file's series are read into the
    // items' input series.
    std::map<std::string, std::shared_ptr<FullRow<double>>> series{{"time", model->times}};
    for (const auto& part : *model->parts) {
        const std::string name = part->fullName("");
        const std::pair<const char*, std::shared_ptr<FullRow<double>>> named[] = {
            {".x", part->inxs},         {".bryantz", part->inbryzs}, {".vx", part->invxs},
            {".omegaz", part->inomezs}, {".ax", part->inaxs},       {".alphaz", part->inalpzs}};
        for (const auto& [suffix, row] : named) {
            series[name + suffix] = row;
        }
    }
    for (const auto& joint : *model->joints) {
        series[joint->fullName("") + ".fx"] = joint->infxs;
        series[joint->fullName("") + ".tz"] = joint->intzs;
    }
    size_t compared = 0;
    for (size_t j = 0; j < header.size(); j++) {
        const auto found = series.find(header[j]);
        if (found == series.end()) {
            continue;
        }
        ASSERT_EQ(found->second->size(), rows.size() - 1) << header[j];
        for (size_t i = 1; i < rows.size(); i++) {
            const std::string text = csvFields(rows[i])[j];
            double value = 0.0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            ASSERT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
            const double stored = (*found->second)[i - 1] + 0.0;
            EXPECT_EQ(std::memcmp(&value, &stored, sizeof value), 0) << header[j] << " row " << i << ": " << text;
            char shortest[32];
            const auto shortestEnd = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
            EXPECT_EQ(text, std::string(shortest, shortestEnd));
            compared++;
        }
    }
    EXPECT_EQ(compared, (rows.size() - 1) * (1 + 6 * model->parts->size() + 2 * model->joints->size()));
    std::vector<std::string> phases;
    for (size_t i = 1; i < rows.size(); i++) {
        phases.push_back(csvFields(rows[i]).back());
    }
    EXPECT_EQ(phases[0], "input");
    EXPECT_EQ(phases[1], "initial");
    EXPECT_EQ(std::count(phases.begin(), phases.end(), "output"), static_cast<long>(phases.size() - 2));
    EXPECT_EQ(o.out.find(",-0,"), std::string::npos);
}

// Names that hold CSV's own characters are quoted, control characters escaped, and two items of
// one name get distinct columns and one warning.
TEST(RunKrdl, CsvHeaderQuotesEscapesAndMakesNamesUnique) {
    ScratchFolder scratch;
    std::string model = fileText(pendulum());
    auto replaceAll = [&model](const std::string& from, const std::string& to) {
        for (size_t at = model.find(from); at != std::string::npos; at = model.find(from, at + to.size())) {
            model.replace(at, from.size(), to);
        }
    };
    // A second part whose name is the first one's as escaped before backslashes were: a backslash
    // and x01 where the first has the byte 0x01.
    const size_t partStart = model.find("\t\tPart\n");
    const size_t partEnd = model.find("\tKinematicIJs\n");
    std::string second = model.substr(partStart, partEnd - partStart);
    const std::string firstName = "\t\t\t\tPart1\n";
    second.replace(second.find(firstName), firstName.size(), "\t\t\t\tPa,r\"t\\x01\n");
    model.insert(partEnd, second);
    replaceAll("Part1", "Pa,r\"t\x01");
    // The motion takes the joint's name; its drive still names the joint, which is found first.
    replaceAll("\t\t\t\t\tMotion1\n", "\t\t\t\t\tJoint1\n");
    std::ofstream("names.krdl") << model;

    Outcome o = run({"names.krdl", "--quiet"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "brisal_run: warning: motion 1 has the name of joint 1, \"/Assembly1/Joint1\"; its "
                     "columns are named \"/Assembly1/Joint1#2.*\"\n");
    const auto rows = linesOf(o.out);
    EXPECT_EQ(rows[0].rfind("time,\"/Assembly1/Pa,r\"\"t\\x01.x\",", 0), 0u) << rows[0];
    EXPECT_NE(rows[0].find(",\"/Assembly1/Pa,r\"\"t\\\\x01.x\","), std::string::npos) << rows[0];
    const auto header = csvFields(rows[0]);
    EXPECT_EQ(header[1], "/Assembly1/Pa,r\"t\\x01.x");
    EXPECT_EQ(header[7], "/Assembly1/Pa,r\"t\\\\x01.x");
    EXPECT_EQ(std::set<std::string>(header.begin(), header.end()).size(), header.size());
    EXPECT_NE(std::find(header.begin(), header.end(), "/Assembly1/Joint1#2.tz"), header.end());
    for (const auto& row : rows) {
        EXPECT_EQ(csvFields(row).size(), header.size()) << row;
    }
}

// Each output file follows the same rules: a link is followed and stays a link, a device or FIFO
// is written in place so its errors show, two outputs of one run are never one file.
TEST(RunKrdl, OutputFilesFollowLinksWriteDevicesInPlaceAndNeverCoincide) {
    ScratchFolder scratch;
    fs::copy_file(pendulum(), "model.krdl");
    for (const std::string option : {"-o", "--write", "--log"}) {
        SCOPED_TRACE(option);
        fs::remove_all("sub");
        fs::create_directory("sub");
        std::ofstream("sub/target") << "old\n";
        fs::create_symlink("sub/target", "link");
        Outcome linked = run({"model.krdl", "--quiet", option, "link"});
        EXPECT_EQ(linked.status, 0) << linked.err;
        EXPECT_TRUE(fs::is_symlink("link"));
        EXPECT_NE(fileText("sub/target"), "old\n");
        EXPECT_EQ(std::distance(fs::directory_iterator("sub"), fs::directory_iterator()), 1);
        fs::remove("link");

        Outcome full = run({"model.krdl", "--quiet", option, "/dev/full"});
        EXPECT_EQ(full.status, 1);
        auto errors = linesOf(full.err);
        ASSERT_EQ(errors.size(), 1u) << full.err;
        EXPECT_NE(errors[0].find("Cannot write /dev/full: writing failed"), std::string::npos) << errors[0];

        // A reader on the FIFO gets the text; the FIFO stays a FIFO.
        ASSERT_EQ(::mkfifo("fifo", 0600), 0);
        Outcome fifo = runLine("model.krdl --quiet " + option + " fifo & cat fifo > from-fifo; wait $!");
        EXPECT_EQ(fifo.status, 0) << fifo.err;
        EXPECT_TRUE(fs::is_fifo("fifo"));
        EXPECT_FALSE(fileText("from-fifo").empty());
        fs::remove("fifo");
    }
    Outcome fullOutput = runLine("model.krdl --quiet > /dev/full");
    EXPECT_EQ(fullOutput.status, 1);
    EXPECT_EQ(fullOutput.err, "brisal_run: model.krdl: standard output cannot be written\n");
    EXPECT_NE(fileText("from-fifo").find("Time = "), std::string::npos);

    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    fs::create_symlink("F", "link-to-F");
    const Case same[] = {
        {{"--log", "F", "--write", "F"}, "brisal_run: --write F and --log F are the same file"},
        {{"-o", "F", "--log", "./sub/../F"}, "brisal_run: -o F and --log ./sub/../F are the same file"},
        {{"-o", "link-to-F", "--write", "F"}, "brisal_run: -o link-to-F and --write F are the same file"},
        {{"--log", "stdout.txt"}, "brisal_run: --log stdout.txt and the CSV on standard output are the same"},
    };
    for (const auto& c : same) {
        SCOPED_TRACE(c.error);
        auto arguments = c.arguments;
        arguments.insert(arguments.begin(), "model.krdl");
        Outcome o = run(arguments);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        auto errors = linesOf(o.err);
        ASSERT_EQ(errors.size(), 1u) << o.err;
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        EXPECT_FALSE(fs::exists("F"));
    }

    // The model read may be the model written; the file replaced keeps its permission bits.
    fs::permissions("model.krdl", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Outcome over = run({"model.krdl", "--quiet", "--write", "model.krdl"});
    EXPECT_EQ(over.status, 0) << over.err;
    EXPECT_EQ(fs::status("model.krdl").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::shared_ptr<KRDLAssembly> rewritten;
    capturedLog([&] { rewritten = KRDLAssembly::assemblyFromFile("model.krdl"); });
    EXPECT_EQ(rewritten->times->size() + 1, linesOf(over.out).size());

    // A run that fails leaves an earlier CSV as it was and no temporary file beside it.
    std::ofstream("old.csv") << "old\n";
    std::ofstream("broken.krdl") << "BrisalSolver\nAssembly\n\tNotes\n";
    Outcome failed = run({"broken.krdl", "--quiet", "-o", "old.csv"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(fileText("old.csv"), "old\n");
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(".")) {
        files += entry.path().filename().string().rfind("old.csv", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(files, 1u);
}

// The files of the scratch folder, by name.
std::set<std::string> filesHere() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Outputs are committed together: when one of them cannot be written, no other file is replaced
// (an earlier CSV, model or log stays as it was) and no temporary file is left.
TEST(RunKrdl, AFailingOutputReplacesNone) {
    ScratchFolder scratch;
    fs::copy_file(pendulum(), "model.krdl");
    struct Case {
        const char* label;
        std::string line;
        std::string error;
    };
    const Case cases[] = {
        {"--write", "-o out.csv --log run.log --write /dev/full", "Cannot write /dev/full: writing failed"},
        {"-o", "-o /dev/full --log run.log --write w.krdl", "Cannot write /dev/full: writing failed"},
        {"--log", "-o out.csv --log /dev/full --write w.krdl", "Cannot write /dev/full: writing failed"},
        {"standard output", "--log run.log --write w.krdl > /dev/full", "standard output cannot be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const char* name : {"out.csv", "run.log", "w.krdl"}) {
            std::ofstream(name) << "old\n";
        }
        const auto before = filesHere();
        Outcome o = runLine("model.krdl " + c.line);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, "brisal_run: model.krdl: " + c.error + "\n");
        for (const char* name : {"out.csv", "run.log", "w.krdl"}) {
            EXPECT_EQ(fileText(name), "old\n") << name;
        }
        EXPECT_EQ(filesHere(), before);
    }
    // Each output alone is written.
    Outcome o = run({"model.krdl", "-o", "out.csv", "--log", "run.log", "--write", "w.krdl"});
    EXPECT_EQ(o.status, 0) << o.err;
    for (const char* name : {"out.csv", "run.log", "w.krdl"}) {
        EXPECT_NE(fileText(name), "old\n") << name;
    }
}

// SIGINT or SIGTERM during a run removes the temporary files, leaves every earlier output as it
// was, and ends the program of the signal (a shell's 130 or 143). The log goes to a FIFO whose
// reader stops reading: once the log has begun every output is open, and the run cannot end
// before the signal, whatever the speed of the machine.
TEST(RunKrdl, SignalsRemoveTemporariesAndEndTheProgram) {
    ScratchFolder scratch;
    fs::copy_file(pendulum(), "model.krdl");
    ASSERT_EQ(::mkfifo("log.fifo", 0600), 0);
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        std::ofstream("out.csv") << "old\n";
        std::ofstream("w.krdl") << "old\n";
        const auto before = filesHere();
        const int fifo = ::open("log.fifo", O_RDONLY | O_NONBLOCK);
        ASSERT_GE(fifo, 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execl(BRISAL_RUN_PATH, BRISAL_RUN_PATH, "model.krdl", "--tend", "100", "--hout", "0.001", "-o",
                    "out.csv", "--write", "w.krdl", "--log", "log.fifo", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The first bytes of the log: every output is open.
        pollfd wait{fifo, POLLIN, 0};
        char start[16];
        ssize_t got = 0;
        while (got <= 0 && ::poll(&wait, 1, 60000) > 0) {
            got = ::read(fifo, start, sizeof start);
        }
        EXPECT_GT(got, 0);
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(fifo);
        EXPECT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, signal);
        EXPECT_EQ(fileText("out.csv"), "old\n");
        EXPECT_EQ(fileText("w.krdl"), "old\n");
        EXPECT_EQ(filesHere(), before);
    }
}

// A model that reading would take more memory for than the reader allows, or than the process
// is given, ends with one line naming the file.
TEST(RunKrdl, AModelThatDoesNotFitEndsWithOneLine) {
    ScratchFolder scratch;
    const std::string model = fileText(pendulum());
    // A line of notes of 62 * 10^6 bytes, which the count takes for text that may become items.
    std::string notes = model;
    notes.insert(notes.find("(Text string"), 62000000, 'x');
    std::ofstream("notes.krdl") << notes;
    Outcome refused = run({"notes.krdl"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "brisal_run: notes.krdl: reading the input (" + std::to_string(notes.size()) +
                               " bytes) may take " + std::to_string(KRDLLines::readCost(notes)) +
                               " bytes of memory, more than the 4000000000 that reading a model file may take\n");
    fs::remove("notes.krdl");
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a limit of virtual memory does not leave room for AddressSanitizer's shadow";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "a limit of virtual memory does not leave room for AddressSanitizer's shadow";
#endif
#endif
    // 6 * 10^7 blank lines cost 3 * 10^8 bytes, within the reader's limit but not the process's.
    std::ofstream("blank.krdl") << model << std::string(60000000, '\n');
    Outcome limited = runLine("blank.krdl", "ulimit -v 250000 &&");
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.err, "brisal_run: blank.krdl: not enough memory to read the file\n");
}

// A run that stops leaves what it solved: the rows in the CSV, the series in --write's model.
TEST(RunKrdl, StoppedRunLeavesItsRowsAndOneLine) {
    ScratchFolder scratch;
    // A pendulum whose drive turns the angle through a pole at t = 0.5: the solver cannot go on.
    std::string model = fileText(pendulum());
    const size_t drive = model.find("pi*time");
    ASSERT_NE(drive, std::string::npos) << "the pendulum's drive has changed";
    model.replace(drive, std::string("pi*time").size(), "1/(time-0.5)");
    std::ofstream("stops.krdl") << model;

    Outcome o = run({"stops.krdl", "--quiet", "-o", "rows.csv", "--write", "solved.krdl"});
    EXPECT_EQ(o.status, 1);
    auto errors = linesOf(o.err);
    ASSERT_EQ(errors.size(), 1u) << o.err;
    EXPECT_EQ(errors[0].rfind("brisal_run: stops.krdl: the run stopped: ", 0), 0u) << errors[0];
    const auto rows = linesOf(fileText("rows.csv"));
    ASSERT_GE(rows.size(), 4u);
    EXPECT_LT(std::stod(csvFields(rows.back())[0]), 0.5);
    std::shared_ptr<KRDLAssembly> solved;
    capturedLog([&] { solved = KRDLAssembly::assemblyFromFile("solved.krdl"); });
    EXPECT_EQ(solved->times->size(), rows.size() - 1);
}

// The pendulum's drive defined up to t = 1.02 only, pi*time + 1e-9*(1.02-time)^0.5, with steps
// of at most 0.05: the run to 1 reports its 12 rows (input, initial and ten outputs), and the
// node past the end, at 1.05, fails unreported: the run is complete, its log ending with the line
// that says so. Run to 1.05, the same node is one the run must reach, and the run stops.
TEST(RunKrdl, AFailurePastTheLastOutputEndsACompleteRun) {
    ScratchFolder scratch;
    std::string model = fileText(pendulum());
    const std::string drive = "pi*time", hmax = "\t\thmax\n\t\t\t0.1\n";
    ASSERT_NE(model.find(drive), std::string::npos) << "the pendulum's drive has changed";
    ASSERT_NE(model.find(hmax), std::string::npos) << "the pendulum's hmax has changed";
    model.replace(model.find(drive), drive.size(), "pi*time+1e-9*(1.02-time)^0.5");
    model.replace(model.find(hmax), hmax.size(), "\t\thmax\n\t\t\t0.05\n");
    std::ofstream("until.krdl") << model;

    Outcome complete = run({"until.krdl", "--quiet", "--tend", "1", "-o", "rows.csv", "--log", "run.log"});
    EXPECT_EQ(complete.status, 0) << complete.err;
    EXPECT_EQ(complete.err, "");
    EXPECT_EQ(linesOf(fileText("rows.csv")).size(), 1u + 12u);
    const auto log = linesOf(fileText("run.log"));
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2],
              "Qor: Or the system parts are distributed too far apart from the assembled positions.");
    EXPECT_EQ(log.back(), "Qor: The step past the end time, to time 1.05, was not solved; every output is "
                          "reported and the run is complete.");

    Outcome stopped = run({"until.krdl", "--quiet", "--tend", "1.05", "-o", "rows.csv"});
    EXPECT_EQ(stopped.status, 1);
    const auto errors = linesOf(stopped.err);
    ASSERT_EQ(errors.size(), 1u) << stopped.err;
    EXPECT_EQ(errors[0].rfind("brisal_run: until.krdl: the run stopped: iterNo > iterMax: ", 0), 0u)
        << errors[0];
    EXPECT_EQ(linesOf(fileText("rows.csv")).size(), 1u + 12u);
}

// On a terminal, with the log elsewhere, a run shows one progress line that it rewrites in place,
// at most once an interval, and clears at the end; none of it reaches the CSV. The interval is
// set through the environment: 0 shows the line at every time the log reaches, a day never.
TEST(RunKrdl, ProgressLineOnATerminalOnly) {
    ScratchFolder scratch;
    if (std::system("command -v script > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "script(1) is needed to give the program a terminal";
    }
    const auto onATerminal = [](const std::string& interval) {
        const std::string command = "BRISAL_RUN_PROGRESS_MS=" + interval + " '" + BRISAL_RUN_PATH + "' '" +
                                    pendulum() + "' --quiet --hout 0.05 -o run.csv --log run.log";
        // script(1) reads its own standard input, which a test runner may have closed.
        EXPECT_EQ(std::system(("script -qec \"" + command + "\" /dev/null < /dev/null > terminal.txt").c_str()), 0);
        return fileText("terminal.txt");
    };
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            n++;
        }
        return n;
    };

    const std::string every = onATerminal("0");
    const size_t times = count(fileText("run.log"), "Time = ");
    ASSERT_GE(times, 20u);
    EXPECT_EQ(count(every, "\rbrisal_run: time "), times) << every;
    EXPECT_NE(every.find("\rbrisal_run: time 1 of 1\x1b[K"), std::string::npos) << every;
    ASSERT_GE(every.size(), 4u);
    EXPECT_EQ(every.substr(every.size() - 4), "\r\x1b[K");
    EXPECT_EQ(fileText("run.csv").find("brisal_run"), std::string::npos);

    EXPECT_EQ(onATerminal("86400000"), "");

    // Not a terminal: nothing but the CSV.
    Outcome piped = run(withPendulum({"--quiet"}));
    EXPECT_EQ(piped.err, "");
}

} // namespace
} // namespace Qor::testing

#endif
