#pragma once

// The Newton-Raphson family. Every nonlinear solve of a phase is the iteration
//     fill y(x) and pypx = dy/dx; solve pypx·dx = -y; x := xold + dx; hand x to the items
// repeated until the step dx is small enough. The levels:
//   NewtonRaphson        the loop, the norm histories, the convergence test and the iteration limit
//   VectorNewtonRaphson  unknowns held in columns, with a matrix solver
//   SystemNewtonRaphson  the whole model, with a sparse Jacobian filled through the item protocol
//   ScalarNewtonRaphson  the same loop on one double
// The phase classes (position and acceleration solvers) decide what the unknowns are.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "solvers/Solver.h"

namespace Qor {

class SystemSolver;
class MatrixSolver;
template <typename T> class FullColumn;
template <typename T> class SparseMatrix;

class NewtonRaphson : public Solver {
public:
    NewtonRaphson();

    void initialize() override;
    void initializeLocally() override;
    void initializeGlobally() override;
    void assignEquationNumbers() override;
    void run() override;
    void preRun() override;
    void finalize() override;
    void reportStats() override;
    void postRun() override;
    void logString(const std::string& str) override;
    void setSystem(Solver* sys) override;
    void handleSingularMatrix() override;

    // The steps of one iteration, in the order iterate() calls them.
    virtual void fillY() = 0;
    virtual void fillPyPx() = 0;
    virtual void calcyNorm() = 0;
    virtual void calcdxNorm() = 0;
    virtual void solveEquations() = 0;
    // Counts the iteration; past iterMax the phase's non-convergence error is raised.
    virtual void incrementIterNo();
    virtual void updatexold() = 0;
    virtual void xEqualxoldPlusdx() = 0;
    virtual bool isConverged();
    // The items recompute what they derive from the coordinates just handed to them.
    virtual void askSystemToUpdate();
    // Hands the unknowns x to the items.
    virtual void passRootToSystem() = 0;

    // Logs what the phase says on failing to converge and raises its error; the base raises
    // MaximumIterationError with an empty message.
    virtual void reportNoConvergence();
    // Whether the equations that must hold exactly (the constraints) are satisfied by the
    // current residuals; checked before a convergence that is declared at the numerical limit.
    virtual bool residualsSatisfied();

    void iterate();
    bool isConvergedToNumericalLimit();
    void calcDXNormImproveRootCalcYNorm();

    SystemSolver* system = nullptr;
    std::shared_ptr<std::vector<double>> dxNormHistory;
    std::shared_ptr<std::vector<double>> yNormHistory;
    double dxNorm = 0.0;
    double yNorm = 0.0;
    double previousYNorm = 0.0;
    double residualTolerance = 0.0;
    double stepTolerance = 0.0;
    double stepFactor = 0.0;
    double twoAlp = 0.0;
    size_t iterNo;
    size_t iterMax;
    size_t divergenceCount;
    size_t backtrackCount;

protected:
    // Raises the non-convergence error when a norm is not a finite number.
    void checkNormsAreFinite();
};

class VectorNewtonRaphson : public NewtonRaphson {
public:
    void run() override;
    void calcyNorm() override;
    void calcdxNorm() override;
    void solveEquations() override;
    void updatexold() override;
    void xEqualxoldPlusdx() override;
    bool isConverged() override;
    virtual std::shared_ptr<MatrixSolver> matrixSolverClassNew();
    virtual void basicSolveEquations();

    std::shared_ptr<MatrixSolver> matrixSolver;
    size_t n = static_cast<size_t>(-1);
    std::shared_ptr<FullColumn<double>> xold;
    std::shared_ptr<FullColumn<double>> x;
    std::shared_ptr<FullColumn<double>> dx;
    std::shared_ptr<FullColumn<double>> y;
};

class SystemNewtonRaphson : public VectorNewtonRaphson {
public:
    void initializeGlobally() override;
    void calcdxNorm() override;
    void handleSingularMatrix() override;
    std::shared_ptr<MatrixSolver> matrixSolverClassNew() override;
    void basicSolveEquations() override;
    bool residualsSatisfied() override;
    virtual void createVectorsAndMatrices();

    // Debugging aid: writes pypx and y as a tab-separated table.
    void outputSpreadsheet();

    std::shared_ptr<SparseMatrix<double>> pypx;

protected:
    // The rows of y that hold constraint residuals, [first, n), and the magnitude they must not
    // exceed when convergence is declared at the numerical limit. Set by the phase classes when
    // they number their equations; by default no row is checked.
    size_t firstConstraintRow = static_cast<size_t>(-1);
    double constraintResidualTolerance = 0.0;
};

class ScalarNewtonRaphson : public NewtonRaphson {
public:
    void initializeGlobally() override;
    void calcyNorm() override;
    void calcdxNorm() override;
    void solveEquations() override;
    void updatexold() override;
    void xEqualxoldPlusdx() override;

    double xold = 0.0;
    double x = 0.0;
    double dx = 0.0;
    double y = 0.0;
    double pypx = 0.0;
};

} // namespace Qor
