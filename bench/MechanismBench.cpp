// Whole mechanisms built through the object interface:
//   Chain    n links in a row, each on a revolute joint to the previous one (the first to ground),
//            every revolute driven by a rotational motion: 7n equations, purely kinematic.
//   Ladder   n parallelogram loops side by side: n + 1 rockers on ground pivots joined at their
//            tips by n couplers, the first rocker driven. Every planar loop built of spatial
//            revolutes carries three surplus constraints, which the assembly finds and removes.
// For each: the position assembly from a perturbed pose (with the redundancy search for the
// ladder), and one kinematic step (position, velocity and acceleration) of the assembled model;
// for the ladder also the velocity initial conditions. The counters give the equations (n), the
// matrix's entries before (nnzA) and after (nnzLU) one sparse elimination at the assembled pose,
// i.e. the fill-in, and the Newton iterations of the last assembly.

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <numbers>
#include <sstream>
#include <vector>

#include "../tests/mechanisms/MechanismFixture.h"
#include "QuietLog.h"
#include "joints/AtPointJoint.h"
#include "numerics/SparseMatrix.h"
#include "solvers/GESpMat.h"
#include "solvers/NewtonRaphson.h"
#include "solvers/VelSolver.h"

namespace {

using namespace Qor;
using bench::QuietLog;
using namespace Qor::testing;


struct Model {
    std::unique_ptr<Mechanism> mech;
    std::vector<std::shared_ptr<Part>> parts;
    std::vector<std::vector<double>> start; // perturbed x, y, angle of each part
};

void placeAt(const std::shared_ptr<Part>& part, double x, double y, double angle) {
    part->setqX(col3(x, y, 0));
    part->setaAap(FullMatrix<double>::rotatez(angle));
}

// Links of length 1 along x, joint k at x = k; the drives turn every joint slowly.
Model chain(int n) {
    Model model{std::make_unique<Mechanism>(), {}, {}};
    auto& mech = *model.mech;
    auto previous = mech.addMarker(mech.ground, "Base", col3(0, 0, 0));
    for (int k = 0; k < n; k++) {
        auto link = mech.addPart("Link" + std::to_string(k), col3(k + 0.5, 0, 0),
                                 FullMatrix<double>::identitysptr(3));
        auto left = mech.addMarker(link, "L", col3(-0.5, 0, 0));
        auto right = mech.addMarker(link, "R", col3(0.5, 0, 0));
        mech.addJoint<RevoluteJoint>("Rev" + std::to_string(k), left, previous);
        auto drive = mech.addJoint<ZRotation>("Drive" + std::to_string(k), previous, left);
        drive->phiBlk = mech.linearInTime(0.0, 0.01);
        previous = right;
        model.parts.push_back(link);
        model.start.push_back({k + 0.5 + 0.01 * std::sin(k), 0.01 * std::cos(k), 0.005 * std::sin(3.0 * k)});
    }
    return model;
}

// Rockers of length 1 at ground pivots x = k, standing at 60 degrees; couplers of length 1.
Model ladder(int n) {
    const double angle = std::numbers::pi / 3, c = std::cos(angle), s = std::sin(angle);
    Model model{std::make_unique<Mechanism>(), {}, {}};
    auto& mech = *model.mech;
    std::vector<EndFramePtr> tips;
    for (int k = 0; k <= n; k++) {
        auto rocker = mech.addPart("Rocker" + std::to_string(k), col3(k + 0.5 * c, 0.5 * s, 0),
                                   FullMatrix<double>::rotatez(angle));
        auto pivot = mech.addMarker(mech.ground, "Pivot" + std::to_string(k), col3(k, 0, 0));
        auto foot = mech.addMarker(rocker, "Foot", col3(-0.5, 0, 0));
        tips.push_back(mech.addMarker(rocker, "Tip", col3(0.5, 0, 0)));
        mech.addJoint<RevoluteJoint>("Pivot" + std::to_string(k), foot, pivot);
        if (k == 0) {
            auto drive = mech.addJoint<ZRotation>("Drive", pivot, foot);
            drive->phiBlk = mech.linearInTime(angle, 0.01);
        }
        model.parts.push_back(rocker);
        model.start.push_back({k + 0.5 * c + 0.01 * std::sin(k), 0.5 * s, angle + 0.005 * std::cos(k)});
    }
    for (int k = 0; k < n; k++) {
        auto coupler = mech.addPart("Coupler" + std::to_string(k), col3(k + 0.5 + c, s, 0),
                                    FullMatrix<double>::identitysptr(3));
        mech.addJoint<RevoluteJoint>("Left" + std::to_string(k),
                                     mech.addMarker(coupler, "L", col3(-0.5, 0, 0)), tips[k]);
        mech.addJoint<RevoluteJoint>("Right" + std::to_string(k),
                                     mech.addMarker(coupler, "R", col3(0.5, 0, 0)), tips[k + 1]);
        model.parts.push_back(coupler);
        model.start.push_back(
            {k + 0.5 + c + 0.01 * std::cos(k), s + 0.01 * std::sin(k), 0.005 * std::sin(k)});
    }
    return model;
}

void resetPose(Model& model) {
    for (size_t i = 0; i < model.parts.size(); i++) {
        placeAt(model.parts[i], model.start[i][0], model.start[i][1], model.start[i][2]);
    }
    model.mech->system->partsJointsMotionsLimitsDo([](std::shared_ptr<Item> item) { item->postInput(); });
}

size_t entries(const SparseMatrix<double>& mat) {
    size_t count = 0;
    for (size_t i = 0; i < mat.size(); i++) {
        count += mat.at(i)->size();
    }
    return count;
}

// Entries of the assembly Jacobian at the assembled pose, and after one elimination of it.
void fillInCounters(benchmark::State& state, Model& model) {
    auto nr = std::dynamic_pointer_cast<SystemNewtonRaphson>(model.mech->solver().icTypeSolver);
    if (!nr) {
        return;
    }
    state.counters["iterations"] = static_cast<double>(nr->dxNormHistory->size());
    nr->fillY();
    nr->fillPyPx();
    state.counters["n"] = static_cast<double>(nr->n);
    state.counters["nnzA"] = static_cast<double>(entries(*nr->pypx));
    auto elimination = std::dynamic_pointer_cast<GESpMat>(nr->matrixSolver);
    if (!elimination) {
        return;
    }
    elimination->solvewithsaveOriginal(nr->pypx, nr->y->times(-1.0), false);
    // The working rows after the elimination: the triangular factor with its fill-in (a phase
    // solver's elimination builds them on demand).
    if (auto partial = std::dynamic_pointer_cast<GESpMatParPv>(elimination)) {
        partial->publishFlatRows();
    }
    state.counters["nnzLU"] = static_cast<double>(entries(*elimination->matrixA));
}

void assemble(benchmark::State& state, Model (*build)(int)) {
    QuietLog quiet;
    auto model = build(static_cast<int>(state.range(0)));
    model.mech->initializeModel();
    auto& solver = model.mech->solver();
    for (auto _ : state) {
        resetPose(model);
        model.mech->system->jointsMotionsDo(
            [](std::shared_ptr<Joint> j) { j->reactivateRedundantConstraints(); });
        solver.runPosIC();
    }
    fillInCounters(state, model);
    state.SetComplexityN(state.range(0));
}

void kinematicStep(benchmark::State& state, Model (*build)(int)) {
    QuietLog quiet;
    auto model = build(static_cast<int>(state.range(0)));
    model.mech->initializeModel();
    auto& solver = model.mech->solver();
    solver.runPosIC();
    solver.runVelIC();
    solver.runAccIC();
    double t = 0.0;
    for (auto _ : state) {
        t += 0.01;
        solver.settime(t);
        solver.runPosKine();
        solver.runVelKine();
        solver.runAccKine();
    }
    // The counters of the position solve of a step, outside the timed loop.
    solver.runPosKine();
    fillInCounters(state, model);
    state.SetComplexityN(state.range(0));
}

// Entries of the velocity initial-condition matrix, and after one elimination of it.
void velocityCounters(benchmark::State& state, Model& model) {
    auto vel = std::dynamic_pointer_cast<VelSolver>(model.mech->solver().icTypeSolver);
    if (!vel || !vel->jacobian) {
        return;
    }
    state.counters["n"] = static_cast<double>(vel->n);
    state.counters["nnzA"] = static_cast<double>(entries(*vel->jacobian));
    auto elimination = std::dynamic_pointer_cast<GESpMat>(vel->matrixSolver);
    if (!elimination) {
        return;
    }
    elimination->solvewithsaveOriginal(vel->jacobian, vel->errorVector, true);
    if (auto partial = std::dynamic_pointer_cast<GESpMatParPv>(elimination)) {
        partial->publishFlatRows();
    }
    state.counters["nnzLU"] = static_cast<double>(entries(*elimination->matrixA));
}

void velocityIC(benchmark::State& state, Model (*build)(int)) {
    QuietLog quiet;
    auto model = build(static_cast<int>(state.range(0)));
    model.mech->initializeModel();
    auto& solver = model.mech->solver();
    solver.runPosIC();
    for (auto _ : state) {
        solver.runVelIC();
    }
    velocityCounters(state, model);
    state.SetComplexityN(state.range(0));
}

void BM_ChainAssembly(benchmark::State& state) {
    assemble(state, chain);
}
void BM_ChainKinematicStep(benchmark::State& state) {
    kinematicStep(state, chain);
}
void BM_LadderAssembly(benchmark::State& state) {
    assemble(state, ladder);
}
void BM_LadderVelocityIC(benchmark::State& state) {
    velocityIC(state, ladder);
}
void BM_LadderKinematicStep(benchmark::State& state) {
    kinematicStep(state, ladder);
}

BENCHMARK(BM_ChainAssembly)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ChainKinematicStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LadderAssembly)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_LadderVelocityIC)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_LadderKinematicStep)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
