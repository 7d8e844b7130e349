// The example host that builds a slider-crank in code, runs it and drags its crank: it runs to its
// end, the slider follows the closed form in every row it prints, the crank is dragged round, and
// the solver's log reaches the host's sink (standard error, prefixed), not standard output.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "KRDLAssemblyFixture.h"
#include "mechanisms/CaptureLog.h"

#if defined(BRISAL_DRAG_IN_CODE_PATH)

namespace Qor::testing {
namespace {

struct Row {
    std::string what;
    double crank = 0.0, slider = 0.0;
};

// "what t=.. crank=.. slider=.. expected=.."
Row rowOf(const std::string& line) {
    Row row;
    std::istringstream in(line);
    in >> row.what;
    std::string field;
    while (in >> field) {
        const auto eq = field.find('=');
        if (eq == std::string::npos)
            continue;
        const double value = std::stod(field.substr(eq + 1));
        if (field.compare(0, eq, "crank") == 0)
            row.crank = value;
        else if (field.compare(0, eq, "slider") == 0)
            row.slider = value;
    }
    return row;
}

TEST(ExampleHost, BuildsRunsAndDragsInCode) {
    ScratchFolder scratch;
    const std::string command = std::string("'") + BRISAL_DRAG_IN_CODE_PATH + "' > out.txt 2> err.txt";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    const std::string err = fileText("err.txt");
    EXPECT_EQ(WEXITSTATUS(raw), 0) << err;

    // Crank 1, coupler 3: x(θ) = cos θ + √(9 − sin² θ).
    std::vector<Row> runs, drags;
    for (const auto& line : linesOf(fileText("out.txt"))) {
        const Row row = rowOf(line);
        const double s = std::sin(row.crank);
        EXPECT_NEAR(row.slider, std::cos(row.crank) + std::sqrt(9.0 - s * s), 1e-8) << line;
        (row.what == "run" ? runs : drags).push_back(row);
    }
    // The input state, the initial conditions and four outputs at 0.25 to 1, turning at 1 from 0.3.
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_NEAR(runs.back().crank, 1.3, 1e-9);
    // Four drag steps of 15° and the release, each further round than the last.
    ASSERT_EQ(drags.size(), 5u);
    EXPECT_GT(drags.front().crank, 1.3 + 0.2);
    EXPECT_NEAR(drags.back().crank, 1.3 + 4 * kPi / 12, 0.02);

    const auto logLines = linesOf(err);
    ASSERT_FALSE(logLines.empty());
    for (const auto& line : logLines)
        EXPECT_EQ(line.rfind("solver| ", 0), 0u) << line;
    EXPECT_NE(err.find("solver| Time = 1\n"), std::string::npos);
}

} // namespace
} // namespace Qor::testing

#endif
