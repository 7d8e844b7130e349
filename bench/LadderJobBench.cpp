// The ladder of N four-bar loops as a .krdl file (LadderKrdl.h), where every planar loop of full
// spatial revolutes carries three redundant equations that the assembly's search must remove:
//   LadderJob       the whole job as brisal_run runs it: read the file, assemble, one output step
//   LadderAssembly  the assembly alone (every pass of its redo loop), on the model read from the file
//   LadderSearch    one redundancy search at the assembled pose with every constraint in place,
//                   as a repeated assembly pass meets it
// at 10, 30, 100 and 300 loops, the search also at 500 and 1000. The second argument is the kind:
// 0 the parallelogram ladder, 1 the general ladder (drawn bars and spacings, in metres).
// Counters: searches per job (or per assembly), equations removed per search, and for the search
// the entry updates of its eliminations, the step from which it went on densely, whether its set
// was changed by the verification on the constraint rows, and the margins of both verdicts: the
// smallest pivot taken and the largest magnitude left in the rows reported, as ratios to the zero
// test, for the search on the whole system (searchPivot, searchRemainder) and for the
// verification (verifiedPivot, verifiedRemainder).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LadderKrdl.h"
#include "model/Item.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "solvers/GESpMatFullPv.h"
#include "solvers/PosNewtonRaphson.h"
#include "solvers/SystemSolver.h"
#include "textmodel/ExternalSystem.h"
#include "textmodel/KRDLAssembly.h"

namespace {

using namespace Qor;

// Captures the solver's log lines while it lives.
class CapturedLog {
public:
    CapturedLog() : saved(std::cout.rdbuf(sink.rdbuf())) {}
    ~CapturedLog() { std::cout.rdbuf(saved); }
    std::string text() const { return sink.str(); }

private:
    std::ostringstream sink;
    std::streambuf* saved;
};

// The ladder's file (kind 0 parallelogram, 1 general), written once per size and run.
std::string ladderFile(size_t loops, size_t outputSteps, int64_t kind) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("brisal-ladder-bench-" + std::to_string(kind) + "-" + std::to_string(loops) + "-" +
                       std::to_string(outputSteps) + ".krdl");
    if (kind == 0) {
        std::ofstream(path) << bench::ladderKrdl(loops, outputSteps, 0.01);
    } else {
        bench::LadderPlacement placement;
        placement.outputSteps = outputSteps;
        std::ofstream(path) << bench::generalLadderKrdl(bench::generalLadder(loops), placement);
    }
    return path.string();
}

// Searches and removed equations in a log.
struct SearchCount {
    size_t searches = 0, removed = 0;
};

SearchCount countSearches(const std::string& log) {
    SearchCount count;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "Qor: Checking for redundant constraints.") {
            count.searches++;
        } else if (line.rfind("Qor:     Redundant", 0) == 0) {
            count.removed++;
        }
    }
    return count;
}

void reportSearches(benchmark::State& state, const SearchCount& count) {
    state.counters["searches"] = static_cast<double>(count.searches);
    state.counters["removed/search"] =
        count.searches > 0 ? static_cast<double>(count.removed) / static_cast<double>(count.searches) : 0.0;
}

// The solver model of the file, prepared as a run prepares it, without running anything.
std::shared_ptr<System> preparedSystem(KRDLAssembly& assembly) {
    auto system = std::make_shared<System>();
    system->externalSystem->krdlAssembly = &assembly;
    assembly.system = system;
    system->systemSolver->checkRunSettings();
    system->externalSystem->preQorrun(system);
    system->initializeAll();
    system->partsJointsMotionsLimitsForcesTorquesDo([](std::shared_ptr<Item> item) { item->postInput(); });
    return system;
}

void LadderJob(benchmark::State& state) {
    const auto loops = static_cast<size_t>(state.range(0));
    const std::string path = ladderFile(loops, 1, state.range(1));
    SearchCount count;
    for (auto _ : state) {
        CapturedLog log;
        auto assembly = KRDLAssembly::assemblyFromFile(path);
        assembly->runKINEMATIC();
        if (assembly->lastRunStopped()) {
            state.SkipWithError(assembly->lastRunMessage().c_str());
            break;
        }
        count = countSearches(log.text());
    }
    reportSearches(state, count);
    state.counters["loops"] = static_cast<double>(loops);
}

void LadderAssembly(benchmark::State& state) {
    const auto loops = static_cast<size_t>(state.range(0));
    const std::string path = ladderFile(loops, 1, state.range(1));
    SearchCount count;
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<KRDLAssembly> assembly;
        std::shared_ptr<System> system;
        {
            CapturedLog quiet;
            assembly = KRDLAssembly::assemblyFromFile(path);
            system = preparedSystem(*assembly);
        }
        state.ResumeTiming();
        CapturedLog log;
        SystemSolver& solver = *system->systemSolver;
        solver.initializeLocally();
        solver.initializeGlobally();
        solver.runPosIC();
        while (solver.needToRedoPosIC()) {
            solver.runPosIC();
        }
        count = countSearches(log.text());
    }
    reportSearches(state, count);
}

void LadderSearch(benchmark::State& state) {
    const auto loops = static_cast<size_t>(state.range(0));
    const std::string path = ladderFile(loops, 0, state.range(1));
    // The assembled pose, then every constraint back in place and one assembly step's matrix.
    std::shared_ptr<KRDLAssembly> assembly;
    std::shared_ptr<PosICNewtonRaphson> assembler;
    {
        CapturedLog quiet;
        assembly = KRDLAssembly::assemblyFromFile(path);
        assembly->runKINEMATIC();
        assembler = bench::assemblerWithEveryConstraint(*assembly->system->systemSolver);
    }
    std::shared_ptr<GESpMatFullPvPosIC> search;
    size_t removed = 0;
    for (auto _ : state) {
        search = CREATE<GESpMatFullPvPosIC>::With();
        search->ownerSolver = assembler.get();
        try {
            search->solvewithsaveOriginal(assembler->pypx, assembler->y->negated(), false);
        } catch (const SingularMatrixError& e) {
            removed = e.getRedundantEqnNos() ? e.getRedundantEqnNos()->size() : 0;
        }
    }
    state.counters["equations"] = static_cast<double>(assembler->pypx->size());
    state.counters["removed"] = static_cast<double>(removed);
    state.counters["entryUpdates"] = static_cast<double>(search->entryUpdates);
    state.counters["denseFrom"] = static_cast<double>(search->finishedDensely ? search->denseFrom : 0);
    state.counters["completions"] = static_cast<double>(search->completionPasses);
    state.counters["searchPivot"] = search->searchMargins.smallestPivot;
    state.counters["searchRemainder"] = search->searchMargins.largestRemainder;
    state.counters["verifiedPivot"] = search->completionMargins.smallestPivot;
    state.counters["verifiedRemainder"] = search->completionMargins.largestRemainder;
}

// A run of the largest ladders takes seconds to minutes: a single iteration is their figure.
BENCHMARK(LadderJob)->Unit(benchmark::kMillisecond)->ArgsProduct({{10, 30, 100}, {0, 1}});
BENCHMARK(LadderJob)->Unit(benchmark::kMillisecond)->ArgsProduct({{300}, {0, 1}})->Iterations(1);
BENCHMARK(LadderAssembly)->Unit(benchmark::kMillisecond)->ArgsProduct({{10, 30, 100}, {0, 1}});
BENCHMARK(LadderAssembly)->Unit(benchmark::kMillisecond)->ArgsProduct({{300}, {0, 1}})->Iterations(1);
BENCHMARK(LadderSearch)->Unit(benchmark::kMillisecond)->ArgsProduct({{10, 30, 100}, {0, 1}});
BENCHMARK(LadderSearch)->Unit(benchmark::kMillisecond)->ArgsProduct({{300, 500, 1000}, {0, 1}})->Iterations(1);

} // namespace
