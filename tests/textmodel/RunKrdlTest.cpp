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

} // namespace
} // namespace Qor::testing

#endif
