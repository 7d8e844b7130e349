// A drag that passes through a re-choice of the removed redundant constraints:
//   DragThroughRechoice/loops/local   the undriven upright ladder (its kept equations grow
//                                     dependent as the bars turn), bar 0 dragged from 0 to 1.5 rad
//                                     in steps of 0.05 rad; local:1 confines the re-choice's search
//                                     to the pieces of the matrix that hold the constraints put
//                                     back, local:0 searches the whole matrix
// One iteration is the whole drag of a new model; the counters give the slowest step (the one
// that re-chooses), the median step and the re-choices made, confined or not.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "../tests/mechanisms/StateDump.h"
#include "QuietLog.h"

namespace {

using namespace Qor;
using bench::QuietLog;
using namespace Qor::testing;

void BM_DragThroughRechoice(benchmark::State& state) {
    QuietLog quiet;
    const int loops = static_cast<int>(state.range(0));
    std::vector<double> steps;
    size_t rechoices = 0, local = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = dump::uprightLadder(loops, 0.0, false);
        auto& mech = *model.mech;
        mech.solver().localRechoice = state.range(1) != 0;
        mech.system->runPreDrag(mech.system);
        auto bar0 = model.parts[0];
        auto dragged = std::make_shared<std::vector<std::shared_ptr<Part>>>(1, bar0);
        steps.clear();
        state.ResumeTiming();
        for (int k = 1; k <= 30; k++) {
            double phi = 0.05 * k;
            bar0->setqX(col3(-0.5 * std::sin(phi), 0.5 * std::cos(phi), 0));
            bar0->setaAap(FullMatrix<double>::rotatez(phi));
            auto start = std::chrono::steady_clock::now();
            mech.system->runDragStep(mech.system, dragged);
            steps.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        rechoices = mech.solver().rechoiceCount;
        local = mech.solver().localRechoiceCount;
    }
    std::sort(steps.begin(), steps.end());
    state.counters["maxStep_ms"] = steps.back();
    state.counters["medianStep_ms"] = steps[steps.size() / 2];
    state.counters["rechoices"] = static_cast<double>(rechoices);
    state.counters["confined"] = static_cast<double>(local);
}

BENCHMARK(BM_DragThroughRechoice)
    ->ArgNames({"loops", "local"})
    ->ArgsProduct({{30, 100, 300}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
