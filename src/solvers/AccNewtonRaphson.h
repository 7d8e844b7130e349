#pragma once

// The acceleration solvers. Once q and q̇ are known, the part accelerations q̈ and the constraint
// multipliers lam satisfy the equations of motion together with the second time derivatives of
// the constraints:
//   coordinate rows:  Q(q, q̇) - M(q)·q̈ + Σ lam_c ∂G_c/∂q = 0    (Q: applied and velocity terms)
//   constraint rows:  G̈(q, q̇, q̈, t) = 0
// Unknowns: q̈ of every part (part k at rows 7k .. 7k+6), then one multiplier per constraint of
// allConstraints(). The system is linear in the unknowns; the Newton-Raphson loop reaches its
// solution in one step and confirms it with the next.
//   AccNewtonRaphson         the item hooks, the fills and the singular-matrix hints
//     AccICNewtonRaphson     the initial condition (iterMax 100)
//       AccICKineNewtonRaphson  each step of the quasi-kinematic run (the driver's settings)
//     AccKineNewtonRaphson   each step of the kinematic run (the driver's settings)

#include "solvers/NewtonRaphson.h"

namespace Qor {

class AccNewtonRaphson : public SystemNewtonRaphson {
public:
    // Parts first (7 rows each), then every constraint of allConstraints().
    void assignEquationNumbers() override;
    // As SystemNewtonRaphson, then fillqsuddotlam(x) on every part, joint or motion and limit.
    void initializeGlobally() override;
    // preAccIC on every item, force items included.
    void preRun() override;
    // postAccIC on every item.
    void postRun() override;
    // y := 0, then fillAccICIterError on every item (gravity adds the weights).
    void fillY() override;
    // pypx := 0, then fillAccICIterJacob on every item.
    void fillPyPx() override;
    // setqsuddotlam(x) on every part, joint or motion and limit.
    void passRootToSystem() override;
    // postAccICIteration on every item.
    void askSystemToUpdate() override;
    void incrementIterNo() override;
    // Logs "Qor: No convergence after <iterNo> iterations." and the two hints, then raises
    // SimulationStoppingError("iterNo > iterMax").
    void reportNoConvergence() override;
    // MarkoFast is retried with Precise; under Precise the hints and SingularMatrixError.
    void handleSingularMatrix() override;
    // The two lines on parts without mass or inertia.
    void logSingularMatrixMessage();
    // The acceleration systems keep their own numbering. Near a dead point their pivots of
    // dependent rows sit just above the singular threshold in one order and below it in another;
    // eliminated as numbered, the verdict is the one the redundancy handling is built on.
    bool usesFillReducingOrder() const override { return false; }
};

class AccICNewtonRaphson : public AccNewtonRaphson {
public:
    // Logs "Qor: Solving for acceleration initial conditions.", then the preAccIC hooks.
    void preRun() override;
    // The numerical limit alone.
    bool isConverged() override;
};

class AccICKineNewtonRaphson : public AccICNewtonRaphson {
public:
    // As AccNewtonRaphson, then iterMax and stepTolerance from the driver's acceleration settings.
    void initializeGlobally() override;
    // Logs "Qor: Solving for quasi kinematic acceleration.", then the preAccIC hooks.
    void preRun() override;
};

class AccKineNewtonRaphson : public AccNewtonRaphson {
public:
    // As AccICKineNewtonRaphson.
    void initializeGlobally() override;
    // Logs "Qor: Solving for kinematic acceleration.", then the preAccIC hooks.
    void preRun() override;
};

} // namespace Qor
