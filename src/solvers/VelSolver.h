#pragma once

// The velocity solvers. Velocities enter the constraints linearly, Ġ = ∂G/∂q·q̇ + ∂G/∂t = 0, so
// they follow from one linear solve.
//   VelSolver         the linear system, its matrix solver and the singular-matrix answer
//     VelICSolver     the initial condition: q̇ as close as the weights W demand to the rates the
//                     parts held, subject to the constraints,
//                         [ W  ∂Gᵀ/∂q ] [ q̇  ]   [ W·q̇old ]
//                         [ ∂G/∂q  0  ] [ lam ] = [ -∂G/∂t ]
//       VelICKineSolver   the same at each step of the quasi-kinematic run
//     VelKineSolver   the square kinematic system ∂G/∂q·q̇ = -∂G/∂t (seven constraints a part)

#include <cstddef>
#include <memory>

#include "solvers/GESpMat.h"
#include "solvers/Solver.h"

namespace Qor {

class SystemSolver;
class MatrixSolver;
template <typename T> class FullColumn;
template <typename T> class SparseMatrix;
template <typename T> class DiagonalMatrix;

class VelSolver : public Solver {
public:
    // Stores the driver (a SystemSolver).
    void setSystem(Solver* sys) override;
    // MarkoFast is retried with Precise; under Precise the line
    // "Qor: Velocity solver has encountered a singular matrix." and SingularMatrixError("VelSolver").
    void handleSingularMatrix() override;

    // GESpMatParPvPrecise (kept from run to run): the velocity solves start with the precise rule.
    std::shared_ptr<MatrixSolver> matrixSolverClassNew();
    // errorVector := n zeros, jacobian := n × n for a traced fill (this solver's own when they fit).
    void createErrorVectorAndJacobian();
    // x := the solution of jacobian·x = errorVector (the right-hand side is kept); a singular
    // matrix is answered by handleSingularMatrix().
    void solveEquations();
    // The same solve without the answer to a singular matrix.
    void basicSolveEquations();
    void logSingularMatrixMessage();

    SystemSolver* system = nullptr;
    size_t n = static_cast<size_t>(-1);
    std::shared_ptr<FullColumn<double>> x;
    std::shared_ptr<FullColumn<double>> errorVector;
    std::shared_ptr<SparseMatrix<double>> jacobian;
    std::shared_ptr<MatrixSolver> matrixSolver;

protected:
    KeptEliminations eliminations;
};

class VelICSolver : public VelSolver {
public:
    // Parts from 0 (iqX = 7k, iqE = 7k + 3), nqsu := 7·parts, then every constraint from nqsu.
    void assignEquationNumbers() override;
    // Logs "Qor: Solving for velocity initial conditions.", then runBasic().
    void run() override;
    // Builds and solves the weighted system above and hands q̇ and lam to the items.
    void runBasic();

    size_t nqsu = static_cast<size_t>(-1);

private:
    // q̇ held by the parts before the solve, and the weights W.
    std::shared_ptr<FullColumn<double>> qsudotOld;
    std::shared_ptr<DiagonalMatrix<double>> qsudotWeights;
};

class VelICKineSolver : public VelICSolver {};

class VelKineSolver : public VelSolver {
public:
    // Parts from 0, constraints from 0; NotKinematicError when their counts differ.
    void assignEquationNumbers() override;
    // Logs "Qor: Solving for kinematic velocity.", solves ∂G/∂q·q̇ = -∂G/∂t and hands q̇ to the items.
    void run() override;
};

} // namespace Qor
