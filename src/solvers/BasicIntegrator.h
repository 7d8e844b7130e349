#pragma once

// The stepping core of the integrators (see Integrator.h for the interface side).
//   BasicIntegrator        time t, the node tnew being stepped to, step sizes h and hnew, the step
//                          number, the order, the past times (most recent first) and the
//                          backward-difference operator that shares them
//   BasicQuasiIntegrator   the first step and every later step, each aimed at the next output time
//
// A time increment pushes t onto the past times (keeping at most orderMax + 1), moves to
// tnew = t + direction·h and forms the difference operator of the new order over the past times.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "solvers/Integrator.h"

namespace Qor {

class StableBackwardDifference;

class BasicIntegrator : public Integrator {
public:
    // Makes the empty history of past times and the difference operator that shares it.
    void initialize() override;
    // The continue flag := true.
    void initializeLocally() override;
    // t := the interface's tstart; direction and orderMax from the interface.
    void initializeGlobally() override;
    // preRun, initialisation, firstStep, subsequentSteps, finalize, reportStats, postRun.
    void run() override;
    // Nothing.
    void preRun() override;
    void finalize() override;
    void reportStats() override;
    void postRun() override;
    // To the interface.
    void logString(const std::string& str) override;
    // Stores the interface (an IntegratorInterface).
    void setSystem(Solver* sys) override;
    void preFirstStep() override;
    // t := tnew, then the interface's hook.
    void postFirstStep() override;
    // nextStep() while the continue flag is set.
    void subsequentSteps() override;
    void preStep() override;
    // t := tnew, then the interface's hook.
    void postStep() override;
    // istep := i, also in the operator.
    void iStep(size_t i) override;
    // On the first try of a step: orderNew := min(orderMax, istep + 1).
    void selectOrder() override;

    virtual void calcOperatorMatrix();
    // The time increment described above.
    virtual void incrementTime();
    // Raises "To be implemented.".
    virtual void incrementTry();
    virtual void setorder(size_t o);
    virtual void settnew(double t);
    virtual void sett(double t);

    // The operator's time alone.
    void settime(double t);
    // The most recent past time; an empty history is a range error.
    double tprevious();
    // The step proposals of firstStep and nextStep on their own.
    double selectFirstStepSize();
    double selectStepSize();

    IntegratorInterface* interface = nullptr;
    size_t istep = 0;
    size_t iTry = 0;
    std::shared_ptr<std::vector<double>> tpast;
    double t = 0.0;
    double tnew = 0.0;
    double h = 0.0;
    double hnew = 0.0;
    size_t order = 0;
    size_t orderNew = 0;
    size_t orderMax = 0;
    std::shared_ptr<StableBackwardDifference> opBDF;
    bool continueFlag = false;
};

class BasicQuasiIntegrator : public BasicIntegrator {
public:
    void firstStep() override;
    void nextStep() override;
    // The interface solves the system at the new node.
    void runInitialConditionTypeSolution() override;
};

} // namespace Qor
