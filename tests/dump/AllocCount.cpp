// Counts the calls of operator new made by one kinematic step (position, velocity, acceleration)
// of a chain of driven revolutes and of a ladder of loops, and by one drag step of a ladder, at
// several sizes.
//
//   alloc_count [STEPS [chain|ladder|drag N]]     (all sizes when no case is named)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>

#include "dump/CountedNew.h"
#include "dump/DumpModels.h"
#include "solvers/SystemSolver.h"

namespace {

using namespace Qor;
using namespace Qor::testing;

// Silences the solver's log lines: a stream in a failed state writes nothing (and, unlike a
// string sink, does not grow a buffer that the count would see).
class QuietLog {
public:
    QuietLog() { std::cout.setstate(std::ios_base::badbit); }
    ~QuietLog() { std::cout.clear(); }
};

// Assembles the model (removing its surplus constraints), then steps it kinematically by 0.01 s;
// prints the allocations and the time per step, the first step not counted: it may size what
// later steps reuse.
void kinematicSteps(const char* label, int n, BuiltModel model, int steps) {
    std::size_t count = 0;
    double seconds = 0;
    {
        QuietLog quiet;
        model.mech->initializeModel();
        auto& solver = model.mech->solver();
        solver.runPosIC();
        solver.runVelIC();
        solver.runAccIC();
        double t = 0.0;
        for (int k = 0; k < steps + 1; k++) {
            t += 0.01;
            solver.settime(t);
            std::size_t before = allocations;
            auto start = std::chrono::steady_clock::now();
            solver.runPosKine();
            solver.runVelKine();
            solver.runAccKine();
            auto end = std::chrono::steady_clock::now();
            if (k > 0) {
                count += allocations - before;
                seconds += std::chrono::duration<double>(end - start).count();
            }
        }
    }
    std::printf("%-6s %5d  allocations/step %10zu  ms/step %9.3f\n", label, n, count / steps,
                1e3 * seconds / steps);
    std::fflush(stdout);
}

// The chain starts on its assembled pose: the step is measured, not the assembly.
void chainStep(int n, int steps) {
    kinematicSteps("chain", n, drivenChain(n, true), steps);
}

// A ladder of driven parallelogram loops.
void ladderStep(int loops, int steps) {
    kinematicSteps("ladder", loops, uprightLadder(loops, 0.3, true), steps);
}

void ladderDragStep(int loops, int steps) {
    const double phi0 = 0.3;
    auto model = uprightLadder(loops, phi0, false);
    auto& mech = *model.mech;
    std::size_t count = 0;
    double seconds = 0;
    {
        QuietLog quiet;
        mech.system->runPreDrag(mech.system);
        auto dragged = std::make_shared<std::vector<std::shared_ptr<Part>>>(1, model.parts[0]);
        for (int k = 0; k < steps + 1; k++) {
            placeBar0(model.parts[0], phi0 + 0.01 * (k + 1));
            std::size_t before = allocations;
            auto start = std::chrono::steady_clock::now();
            mech.system->runDragStep(mech.system, dragged);
            auto end = std::chrono::steady_clock::now();
            if (k > 0) {
                count += allocations - before;
                seconds += std::chrono::duration<double>(end - start).count();
            }
        }
    }
    std::printf("drag  %5d  allocations/step %10zu  ms/step %9.3f\n", loops, count / steps,
                1e3 * seconds / steps);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    int steps = argc > 1 ? std::atoi(argv[1]) : 3;
    if (steps < 1) {
        steps = 1;
    }
    if (argc > 3) {
        const std::string kind = argv[2];
        const int n = std::atoi(argv[3]);
        if (kind == "chain") {
            chainStep(n, steps);
        } else if (kind == "ladder") {
            ladderStep(n, steps);
        } else {
            ladderDragStep(n, steps);
        }
        return 0;
    }
    for (int n : {10, 100, 1000}) {
        chainStep(n, steps);
    }
    for (int loops : {10, 30, 100}) {
        ladderStep(loops, steps);
    }
    for (int loops : {10, 30, 100}) {
        ladderDragStep(loops, steps);
    }
    return 0;
}
