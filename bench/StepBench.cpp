// One step of the workloads that a host repeats thousands of times, with the allocations it makes:
//   ChainStep    a chain of n links on revolutes driven at 0.01 rad/s: one kinematic step
//                (position, velocity and acceleration) of 0.01 s
//   LadderStep   a ladder of n parallelogram loops, rocker 0 driven at 0.01 rad/s: one kinematic
//                step of 0.01 s
//   LadderDrag   the undriven ladder, rocker 0 turned 0.01 rad about its pivot (up and down by
//                turns): one drag step
// The counter allocs/step is the number of calls of operator new per step, counted in this binary
// (the replacement below); a step that allocates nothing per item shows a count that does not
// grow with n.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>

#include "../tests/dump/CountedNew.h"
#include "../tests/mechanisms/StateDump.h"
#include "QuietLog.h"


namespace {

using namespace Qor;
using bench::QuietLog;
using namespace Qor::testing;


// Runs step() in the timed loop and reports the allocations per step.
template <typename Step> void measured(benchmark::State& state, Step&& step) {
    size_t before = allocations;
    for (auto _ : state) {
        step();
    }
    state.counters["allocs/step"] =
        static_cast<double>(allocations - before) / static_cast<double>(std::max<size_t>(state.iterations(), 1));
    state.SetComplexityN(state.range(0));
}

void kinematicSteps(benchmark::State& state, dump::Linkage model) {
    QuietLog quiet;
    auto& mech = *model.mech;
    mech.initializeModel();
    auto& solver = mech.solver();
    solver.runPosIC();
    solver.runVelIC();
    solver.runAccIC();
    double t = 0.0;
    // Back and forth between t = 0 and 0.2, so that a long measurement stays far from dead points.
    double dt = 0.01;
    measured(state, [&] {
        if (t + dt > 0.2 || t + dt < 0.0) {
            dt = -dt;
        }
        t += dt;
        solver.settime(t);
        solver.runPosKine();
        solver.runVelKine();
        solver.runAccKine();
    });
}

void BM_ChainStep(benchmark::State& state) {
    kinematicSteps(state, dump::chain(static_cast<int>(state.range(0)), 0.01));
}

void BM_LadderStep(benchmark::State& state) {
    kinematicSteps(state, dump::ladder(static_cast<int>(state.range(0)), true, 0.01));
}

void BM_LadderDrag(benchmark::State& state) {
    QuietLog quiet;
    auto model = dump::ladder(static_cast<int>(state.range(0)), false);
    auto& mech = *model.mech;
    mech.system->runPreDrag(mech.system);
    auto rocker = model.parts[0];
    auto dragged = std::make_shared<std::vector<std::shared_ptr<Part>>>(1, rocker);
    double turn = 0.01;
    measured(state, [&] {
        // Turned by 0.01 rad from where the last drag left it, up and down by turns, so that every
        // step meets the same poses however long the measurement.
        turn = -turn;
        dump::placeRocker(rocker, 0.0, angleAboutZ(rocker) + turn);
        mech.system->runDragStep(mech.system, dragged);
    });
}

BENCHMARK(BM_ChainStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LadderStep)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LadderDrag)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
