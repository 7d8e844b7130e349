// Factor-and-solve time and fill-in of the sparse matrix solvers on the assembly matrix of a chain
// of n parts (7 coordinates per part, 5 or 6 constraint rows per joint, one Euler-parameter row per
// part; part coordinates first, then the constraints).
//
// Counters: equations (matrix order), entries (stored entries of the matrix), fill (stored entries
// of the reduced matrix after the elimination, the factor that the solve produced).
//
// The rules that ignore row lengths (Precise, full pivoting) fill the factors far more and are run
// on the smaller chains only.
//
// MinimumDegreeOrder/parts: the fill-reducing order made anew for the same matrix's pattern (what
// every elimination of a new pattern pays once).

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "MultibodyJacobian.h"
#include "numerics/CREATE.h"
#include "solvers/GESpMat.h"
#include "solvers/GESpMatFullPv.h"
#include "solvers/MinimumDegreeOrder.h"

namespace {

using namespace Qor;

std::shared_ptr<FullColumn<double>> rightHandSide(size_t n) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    auto b = std::make_shared<FullColumn<double>>(n);
    for (size_t i = 0; i < n; i++) {
        (*b)[i] = unit(rng);
    }
    return b;
}

template <typename Solver> void solveChain(benchmark::State& state) {
    const auto parts = static_cast<size_t>(state.range(0));
    auto jacobian = bench::multibodyJacobian(parts);
    const size_t n = jacobian.matrix->size();
    auto b = rightHandSide(n);
    auto solver = CREATE<Solver>::With();
    if constexpr (std::is_same_v<Solver, GESpMatFullPvPosIC>) {
        solver->blockLimits = jacobian.blockLimits;
    }
    for (auto _ : state) {
        auto x = solver->solvewithsaveOriginal(jacobian.matrix, b, true);
        benchmark::DoNotOptimize(x);
    }
    state.counters["equations"] = static_cast<double>(n);
    state.counters["entries"] = static_cast<double>(bench::storedEntries(*jacobian.matrix));
    state.counters["fill"] = static_cast<double>(bench::storedEntries(*solver->matrixA));
}

void orderChain(benchmark::State& state) {
    const auto parts = static_cast<size_t>(state.range(0));
    auto jacobian = bench::multibodyJacobian(parts);
    for (auto _ : state) {
        MinimumDegreeOrder order;
        benchmark::DoNotOptimize(order.prepareFor(*jacobian.matrix));
    }
    state.counters["equations"] = static_cast<double>(jacobian.matrix->size());
}

} // namespace

BENCHMARK(orderChain)
    ->Name("MinimumDegreeOrder/parts")
    ->Arg(100)
    ->Arg(400)
    ->Arg(1600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(solveChain<GESpMatParPvMarkoFast>)
    ->Name("MarkoFast/parts")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(solveChain<GESpMatParPvPrecise>)
    ->Name("Precise/parts")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(solveChain<GESpMatFullPvPosIC>)
    ->Name("FullPivotByBlocks/parts")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
