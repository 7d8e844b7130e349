// The analysis driver on systems of many parts: the position assembly and a kinematic run, for
// free parts (each held by its Euler-parameter constraint only) and fixed parts (seven
// constraints each, so that the time run is purely kinematic).

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <streambuf>

#include "QuietLog.h"
#include "model/Part.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/FullColumn.h"
#include "solvers/SystemSolver.h"
#include "textmodel/ExternalSystem.h"

namespace {

using namespace Qor;
using bench::QuietLog;


std::shared_ptr<FullColumn<double>> column(std::initializer_list<double> values) {
    return std::make_shared<FullColumn<double>>(values);
}

struct ManyParts {
    std::shared_ptr<System> system = std::make_shared<System>();
    std::vector<std::shared_ptr<Part>> parts;

    ManyParts(size_t n, bool fixed) {
        for (size_t k = 0; k < n; k++) {
            auto part = CREATE<Part>::With();
            part->m = 1.0 + 0.001 * static_cast<double>(k);
            part->aJ = std::make_shared<DiagonalMatrix<double>>(std::initializer_list<double>{1.0, 2.0, 3.0});
            part->setqX(column({static_cast<double>(k), 0.5, -0.25}));
            part->qXdot(column({0.0, 0.0, 0.0}));
            part->qXddot(column({0.0, 0.0, 0.0}));
            part->qEddot(column({0.0, 0.0, 0.0, 0.0}));
            if (fixed) {
                part->asFixed();
            }
            system->addPart(part);
            parts.push_back(part);
        }
        unassemble();
        // A host of its own: the outputs of the time run go nowhere.
        system->externalSystem->thirdLink = this;
        auto& solver = *system->systemSolver;
        solver.tstart = 0.0;
        solver.tend = 1.0;
        solver.hout = 0.1;
        system->initializeAll();
        system->partsJointsMotionsLimitsForcesTorquesDo(
            [](std::shared_ptr<Item> item) { item->postInput(); });
    }
    // Euler parameters of length 2 about a tilted axis: every part needs assembling.
    void unassemble() {
        for (auto& part : parts) {
            double s = std::sqrt(1.0 / 3.0);
            part->setqE(column({0.2 * s, 0.2 * s, 0.2 * s, 1.98}));
            part->omeOpO(column({0.0, 0.0, 0.0}));
        }
    }
};

void BM_PositionAssembly(benchmark::State& state, bool fixed) {
    size_t n = static_cast<size_t>(state.range(0));
    ManyParts model(n, fixed);
    QuietLog quiet;
    for (auto _ : state) {
        state.PauseTiming();
        model.unassemble();
        state.ResumeTiming();
        model.system->systemSolver->runPosIC();
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(n));
}

void BM_KinematicRun(benchmark::State& state, bool fixed) {
    size_t n = static_cast<size_t>(state.range(0));
    ManyParts model(n, fixed);
    QuietLog quiet;
    model.system->systemSolver->runAllIC();
    for (auto _ : state) {
        // Eleven nodes from 0 to 1.1; free parts switch to the quasi-kinematic run.
        model.system->systemSolver->runBasicKinematic();
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(n));
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (long n : {10, 30, 100, 300, 1000}) {
        b->Arg(n);
    }
    b->Unit(benchmark::kMillisecond)->Complexity();
}

BENCHMARK_CAPTURE(BM_PositionAssembly, FreeParts, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_PositionAssembly, FixedParts, true)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_KinematicRun, FreeParts, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_KinematicRun, FixedParts, true)->Apply(Sizes);

} // namespace
