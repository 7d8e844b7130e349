// The ladder of four-bar loops read from a .krdl file (bench/LadderKrdl.h), at the smallest size
// where the redundancy search on unscaled rows, by itself, keeps a dependent equation: 34 loops.
// Each assembly pass has to remove all three surplus equations of every loop in its one search,
// or a later phase meets a singular matrix.
//
// At time t every bar has turned by t about z (centre (i - ½ sin t, ½ cos t, 0)) and every
// coupler is level (centre (i + ½ - sin t, cos t, 0)).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../bench/LadderKrdl.h"
#include "mechanisms/CaptureLog.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "solvers/GESpMat.h"
#include "solvers/GESpMatFullPv.h"
#include "solvers/PosNewtonRaphson.h"
#include "solvers/SystemSolver.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLSpatialItem.h"

namespace Qor::testing {
namespace {

namespace fs = std::filesystem;

constexpr size_t loops = 34;
const std::string checkLine = "Qor: Checking for redundant constraints.";
const std::string passLine = "Qor: Assembling system. ";

// A model written to a file of its own and read back through the text model.
std::shared_ptr<KRDLAssembly> modelFromFile(const std::string& krdl, const std::string& tag) {
    const fs::path path = fs::temp_directory_path() / ("brisal-ladder-" + std::to_string(::getpid()) + "-" + tag + ".krdl");
    {
        std::ofstream out(path);
        out << krdl;
    }
    std::shared_ptr<KRDLAssembly> assembly;
    capturedLog([&] { assembly = KRDLAssembly::assemblyFromFile(path.string()); });
    fs::remove(path);
    return assembly;
}

std::shared_ptr<KRDLAssembly> ladderFromFile(size_t outputSteps) {
    return modelFromFile(bench::ladderKrdl(loops, outputSteps, 0.01), std::to_string(outputSteps));
}

// The searches of each assembly pass and the equations each search removed, from a run's log.
struct SearchesOfRun {
    std::vector<size_t> searchesOfPass, removedBySearch;
};

SearchesOfRun searchesOf(const std::vector<std::string>& lines) {
    SearchesOfRun run;
    for (const auto& line : lines) {
        if (line == passLine) {
            run.searchesOfPass.push_back(0);
        } else if (line == checkLine) {
            if (run.searchesOfPass.empty()) {
                ADD_FAILURE() << "a search before the first pass";
                run.searchesOfPass.push_back(0);
            }
            run.searchesOfPass.back()++;
            run.removedBySearch.push_back(0);
        } else if (line.rfind("Qor:     Redundant", 0) == 0 && !run.removedBySearch.empty()) {
            run.removedBySearch.back()++;
        }
    }
    return run;
}

class LadderFromFile : public ::testing::Test {
protected:
    void SetUp() override {
        assembly = ladderFromFile(2);
        ASSERT_TRUE(assembly);
        lines = linesOf(capturedLog([&] { assembly->runKINEMATIC(); }));
    }
    std::shared_ptr<KRDLAssembly> assembly;
    std::vector<std::string> lines;
};

TEST_F(LadderFromFile, RunsToItsEndOnTheExactMotion) {
    ASSERT_FALSE(assembly->lastRunStopped()) << assembly->lastRunMessage();
    const auto& times = *assembly->times;
    // The stored pose, the assembled one, then the output steps at 0.01 and 0.02.
    ASSERT_EQ(times.size(), 4u);
    EXPECT_NEAR(times[3], 0.02, 1e-15);
    size_t bars = 0, couplers = 0;
    for (const auto& part : *assembly->parts) {
        const std::string& name = part->getName();
        const bool bar = name.rfind("Bar", 0) == 0;
        const double i = std::stod(name.substr(bar ? 3 : 7));
        (bar ? bars : couplers)++;
        for (size_t k = 1; k < times.size(); k++) {
            const double t = times[k];
            SCOPED_TRACE(name + " at t = " + std::to_string(t));
            EXPECT_NEAR(part->bryzs->at(k), bar ? t : 0.0, 1e-9);
            EXPECT_NEAR(part->xs->at(k), bar ? i - 0.5 * std::sin(t) : i + 0.5 - std::sin(t), 1e-9);
            EXPECT_NEAR(part->ys->at(k), bar ? 0.5 * std::cos(t) : std::cos(t), 1e-9);
        }
    }
    EXPECT_EQ(bars, loops + 1);
    EXPECT_EQ(couplers, loops);
}

// Every search removes the three surplus equations of every loop, so the pass after it meets no
// singular matrix: the passes alternate between one with a search and one without, and each
// search reports 3·loops removed constraints.
TEST_F(LadderFromFile, EverySearchRemovesEverySurplusEquationAtOnce) {
    const auto [searchesOfPass, removedBySearch] = searchesOf(lines);
    ASSERT_FALSE(searchesOfPass.empty());
    ASSERT_EQ(searchesOfPass.size() % 2, 0u);
    for (size_t k = 0; k < searchesOfPass.size(); k++) {
        EXPECT_EQ(searchesOfPass[k], k % 2 == 0 ? 1u : 0u) << "pass " << k;
    }
    EXPECT_EQ(removedBySearch, std::vector<size_t>(searchesOfPass.size() / 2, 3 * loops));
}

// The search at an assembled pose, with every constraint back in place, as the repeated assembly
// meets it: on unscaled rows alone it keeps a dependent equation, the completion pass finds it,
// and the reduced system is regular for the eliminations of the Newton steps.
TEST_F(LadderFromFile, AfterOneSearchTheReducedSystemIsRegular) {
    ASSERT_FALSE(assembly->lastRunStopped()) << assembly->lastRunMessage();
    std::shared_ptr<PosICNewtonRaphson> assembler;
    capturedLog([&] { assembler = bench::assemblerWithEveryConstraint(*assembly->system->systemSolver); });
    auto a = assembler->pypx;
    const size_t m = a->size();

    auto search = CREATE<GESpMatFullPvPosIC>::With();
    search->ownerSolver = assembler.get();
    std::vector<size_t> redundant;
    try {
        search->solvewithsaveOriginal(a, assembler->y->negated(), true);
        ADD_FAILURE() << "the search found no redundant equation";
    } catch (const SingularMatrixError& e) {
        ASSERT_TRUE(e.getRedundantEqnNos());
        redundant = *e.getRedundantEqnNos();
    }
    EXPECT_EQ(search->completionPasses, 1u);
    ASSERT_EQ(redundant.size(), 3 * loops);
    const size_t displacementEnd = assembler->blockRowLimits->at(1);
    for (size_t r : redundant) {
        EXPECT_GE(r, assembler->blockRowLimits->at(0)) << "a coordinate or essential row " << r;
        EXPECT_LT(r, m);
    }
    EXPECT_TRUE(std::any_of(redundant.begin(), redundant.end(), [&](size_t r) { return r >= displacementEnd; }));

    // The system without the rows and columns of the reported equations.
    std::vector<bool> removed(m, false);
    for (size_t r : redundant) {
        removed[r] = true;
    }
    std::vector<size_t> index(m, 0);
    size_t kept = 0;
    for (size_t i = 0; i < m; i++) {
        index[i] = removed[i] ? m : kept++;
    }
    auto reduced = std::make_shared<SparseMatrix<double>>(kept, kept);
    auto b = std::make_shared<FullColumn<double>>(kept);
    for (size_t i = 0; i < m; i++) {
        if (removed[i]) {
            continue;
        }
        (*b)[index[i]] = -(*assembler->y)[i];
        for (const auto& [j, value] : *a->at(i)) {
            if (!removed[j]) {
                reduced->atijput(index[i], index[j], value);
            }
        }
    }
    std::vector<std::shared_ptr<MatrixSolver>> eliminations{CREATE<GESpMatParPvMarkoFast>::With(),
                                                            CREATE<GESpMatParPvPrecise>::With()};
    for (const auto& elimination : eliminations) {
        EXPECT_NO_THROW(elimination->solvewithsaveOriginal(reduced, b, true));
    }
}

// The general ladder of the same size (bars and ground spacings drawn, couplers that close each
// loop, the file's pose a little open), in metres and in millimetres. Every search removes the
// three surplus equations of each loop, after its verification on the constraint rows with a
// margin of 10× on either side of the zero test, and every part follows the closed pose of the
// drive angle.
class GeneralLadderFromFile : public ::testing::TestWithParam<double> {};

TEST_P(GeneralLadderFromFile, RemovesEverySurplusEquationAndFollowsTheClosedPose) {
    const double scale = GetParam();
    const auto ladder = bench::generalLadder(loops);
    bench::LadderPlacement placement;
    placement.scale = scale;
    placement.outputSteps = 2;
    auto assembly = modelFromFile(bench::generalLadderKrdl(ladder, placement), "general");
    ASSERT_TRUE(assembly);
    const auto lines = linesOf(capturedLog([&] { assembly->runKINEMATIC(); }));
    ASSERT_FALSE(assembly->lastRunStopped()) << assembly->lastRunMessage();

    const auto run = searchesOf(lines);
    ASSERT_FALSE(run.removedBySearch.empty());
    EXPECT_EQ(run.removedBySearch, std::vector<size_t>(run.removedBySearch.size(), 3 * loops));

    const auto& times = *assembly->times;
    ASSERT_EQ(times.size(), 4u);
    const auto& parts = *assembly->parts;
    ASSERT_EQ(parts.size(), 2 * loops + 1);
    for (size_t k = 1; k < times.size(); k++) {
        const auto pose = bench::generalLadderPose(ladder, times[k]);
        for (const auto& part : parts) {
            // The pose lists bars 0 … N, then couplers 0 … N−1.
            const std::string& name = part->getName();
            const bool bar = name.rfind("Bar", 0) == 0;
            const size_t i = std::stoul(name.substr(bar ? 3 : 7)) + (bar ? 0 : loops + 1);
            SCOPED_TRACE(name + " at t = " + std::to_string(times[k]));
            EXPECT_NEAR(part->xs->at(k), scale * pose[i].x, 1e-9 * scale);
            EXPECT_NEAR(part->ys->at(k), scale * pose[i].y, 1e-9 * scale);
            EXPECT_NEAR(part->bryzs->at(k), pose[i].angle, 1e-9);
        }
    }

    // The search at the assembled pose with every constraint back in place.
    std::shared_ptr<PosICNewtonRaphson> assembler;
    capturedLog([&] { assembler = bench::assemblerWithEveryConstraint(*assembly->system->systemSolver); });
    auto search = CREATE<GESpMatFullPvPosIC>::With();
    search->ownerSolver = assembler.get();
    size_t removed = 0;
    try {
        search->solvewithsaveOriginal(assembler->pypx, assembler->y->negated(), false);
        ADD_FAILURE() << "the search found no redundant equation";
    } catch (const SingularMatrixError& e) {
        ASSERT_TRUE(e.getRedundantEqnNos());
        removed = e.getRedundantEqnNos()->size();
    }
    EXPECT_EQ(removed, 3 * loops);
    EXPECT_TRUE(search->verified);
    EXPECT_GE(search->completionMargins.smallestPivot, 10.0);
    EXPECT_LE(search->completionMargins.largestRemainder, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Scales, GeneralLadderFromFile, ::testing::Values(1.0, 1000.0));

} // namespace
} // namespace Qor::testing
