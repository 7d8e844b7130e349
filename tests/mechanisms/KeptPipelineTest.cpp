// The phase solvers kept from run to run answer exactly as new ones: each fixture is run once with
// the kept solvers and once with a new solver for every phase, and the two records (every part's
// state, every constraint's value and multiplier, the log) must agree bit for bit.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "mechanisms/StateDump.h"
#include "solvers/PosNewtonRaphson.h"
#include "solvers/VelSolver.h"

namespace Qor::testing {
namespace {

struct PipelineCase {
    const char* label;
    std::function<std::string(const dump::Preparation&)> record;
};

void PrintTo(const PipelineCase& c, std::ostream* os) {
    *os << c.label;
}

std::string chainRun(const dump::Preparation& prepare) {
    auto model = dump::chain(4);
    return dump::runRecord(model, 25, 0.02, prepare);
}

std::string ladderRun(const dump::Preparation& prepare) {
    auto model = dump::ladder(3, true);
    return dump::runRecord(model, 25, 0.02, prepare);
}

const PipelineCase kCases[] = {
    {"driven chain", chainRun},
    {"ladder with redundant constraints", ladderRun},
    {"re-choice of the removed constraints, then a dead point", dump::rechoiceRecord},
    {"host changes the tolerances and iteration limits", dump::changedSettingsRecord},
    {"quasi-kinematic run", dump::quasiKinematicRecord},
    {"drag of one part",
     [](const dump::Preparation& prepare) { return dump::dragRecord(3, 12, [](int) { return size_t(0); }, prepare); }},
    {"drags of alternating parts",
     [](const dump::Preparation& prepare) {
         return dump::dragRecord(3, 12, [](int k) { return size_t(k % 3 == 2 ? 5 : 0); }, prepare);
     }},
    {"drag into a rotation limit and out", dump::limitDragRecord},
};

class KeptPipeline : public ::testing::TestWithParam<PipelineCase> {};

TEST_P(KeptPipeline, AnswersAsNewSolversDo) {
    const auto& c = GetParam();
    const std::string kept = c.record([](SystemSolver& solver) { solver.keepPhaseSolvers = true; });
    const std::string fresh = c.record([](SystemSolver& solver) { solver.keepPhaseSolvers = false; });
    ASSERT_FALSE(kept.empty());
    // EXPECT_EQ on the whole record would print megabytes; the first differing line says enough.
    if (kept != fresh) {
        auto a = linesOf(kept), b = linesOf(fresh);
        size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) {
            i++;
        }
        FAIL() << "records differ at line " << i << ":\n kept:  " << (i < a.size() ? a[i] : "(end)")
               << "\n fresh: " << (i < b.size() ? b[i] : "(end)");
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, KeptPipeline, ::testing::ValuesIn(kCases));

// The comparison above means something only if the solvers are in fact kept: each phase runs on
// the same solver object step after step, and on new ones when the driver keeps none.
TEST(KeptPipeline, EachPhaseRunsOnItsOwnSolverStepAfterStep) {
    auto model = dump::chain(2);
    auto& mech = *model.mech;
    mech.initializeModel();
    auto& solver = mech.solver();
    capturedLog([&] {
        solver.runPosIC();
        solver.runVelIC();
        solver.runAccIC();
    });
    auto stepSolvers = [&] {
        std::vector<Solver*> used;
        capturedLog([&] {
            for (auto run : {&SystemSolver::runPosKine, &SystemSolver::runVelKine, &SystemSolver::runAccKine}) {
                (solver.*run)();
                used.push_back(solver.icTypeSolver.get());
            }
        });
        return used;
    };
    auto first = stepSolvers();
    EXPECT_EQ(stepSolvers(), first);
    EXPECT_NE(first[0], first[1]);
    solver.keepPhaseSolvers = false;
    auto held = mech.solver().icTypeSolver; // keeps the last one alive, so no address is reused
    auto fresh = stepSolvers();
    for (size_t k = 0; k < 3; k++) {
        EXPECT_NE(fresh[k], first[k]);
    }
}

} // namespace
} // namespace Qor::testing
