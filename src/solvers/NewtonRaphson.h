#pragma once

// The Newton-Raphson family. Every nonlinear solve of a phase is the iteration
//     fill y(x) and pypx = dy/dx; solve pypx·dx = -y; x := xold + dx; hand x to the items
// repeated until the step dx is small enough. The levels:
//   NewtonRaphson        the loop, the norm histories, the convergence test and the iteration limit
//   VectorNewtonRaphson  unknowns held in columns, with a matrix solver
//   SystemNewtonRaphson  the whole model, with a sparse Jacobian filled through the item protocol
//   ScalarNewtonRaphson  the same loop on one double
// The phase classes (position and acceleration solvers) decide what the unknowns are.
//
// Notation: x the unknowns, y the residual column, pypx = ∂y/∂x, dx the Newton step;
// dxNorm = √(Σ dx_i² / n) (root mean square), yNorm = ½ Σ y_i².

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "solvers/GESpMat.h"
#include "solvers/Solver.h"

namespace Qor {

class SystemSolver;
class MatrixSolver;
template <typename T> class FullColumn;
template <typename T> class SparseMatrix;
template <typename T> class DiagonalMatrix;

// col := a column of n zeros: the same object when its size is n, else a new one.
void zeroColumnOf(std::shared_ptr<FullColumn<double>>& col, size_t n);
// diag := a diagonal of n zeros: the same object when its size is n, else a new one.
void zeroDiagonalOf(std::shared_ptr<DiagonalMatrix<double>>& diag, size_t n);
// mat := an n × n sparse matrix for a traced fill: the same one when its rows fit (with the
// entries of its last fill, which the next fill replaces), else a new one without entries.
void emptyMatrixOf(std::shared_ptr<SparseMatrix<double>>& mat, size_t n);

// Runs fill() on mat, emptied first, as a traced fill (SparseMatrix.h): a fill that repeats the last
// one's pattern updates its entries in place; one that leaves it runs once more from an empty
// matrix. The matrix ends as fill() after zeroSelf() leaves it.
template <typename Fill> void tracedFill(SparseMatrix<double>& mat, Fill&& fill) {
    sparse_detail::FillTrace::begin(mat);
    fill();
    if (!sparse_detail::FillTrace::finish(mat)) {
        sparse_detail::FillTrace::begin(mat);
        fill();
        sparse_detail::FillTrace::finish(mat);
    }
}

// Per-run state. A phase solver may be kept from run to run (SystemSolver::keepPhaseSolvers); what
// it keeps is storage only (the histories' and columns' buffers, pypx and its fill record, the
// eliminations), and every value a run reads is reset before it. The values are grouped, each
// group a base of NewtonRaphson reset as a whole by assigning it anew, so that a member added to a
// group cannot be left out of its reset:
//   NewtonRaphsonSettings   tolerances and iteration limit   initialize()
//   NewtonRaphsonNorms      norms of the last pass           initialize()
//   NewtonRaphsonIteration  counters and verdicts            initialize() and initializeLocally()
// initialize() comes once per run (the factory's call, or the driver's on a kept solver), before
// the phase's initializeGlobally() may take iterMax and stepTolerance from the driver's settings.
// initializeLocally() comes before every iteration of a run: a run iterates more than once when it
// removes redundant constraints or tries limits in turn. The histories are emptied with the
// iteration group, their storage kept.

// The tolerances and the iteration limit. The constructor leaves them unset (iterMax all bits set);
// initialize() sets afterInitialize().
struct NewtonRaphsonSettings {
    double residualTolerance = 0.0;
    double stepTolerance = 0.0;
    double stepFactor = 0.0;
    size_t iterMax = static_cast<size_t>(-1);
    // residualTolerance 1e-30, stepTolerance 2^-50, stepFactor 0.0002, iterMax 100.
    static NewtonRaphsonSettings afterInitialize();
};

// The norms of the last pass.
struct NewtonRaphsonNorms {
    double dxNorm = 0.0;
    double yNorm = 0.0;
    // The further double of the framework; nothing reads it.
    double twoAlp = 0.0;
};

// What one iteration counts and concludes. The counters start at "not started" (all bits set), so
// that their first increment gives 0.
struct NewtonRaphsonIteration {
    size_t iterNo = static_cast<size_t>(-1);
    size_t divergenceCount = static_cast<size_t>(-1);
    size_t backtrackCount = static_cast<size_t>(-1);
    // The residual norm of the pass before; the largest double before the first.
    double previousYNorm = std::numeric_limits<double>::max();
    // Set when the iteration has stopped with constraint residuals that do not hold.
    bool residualsNotMet = false;
};

class NewtonRaphson : public Solver,
                      public NewtonRaphsonSettings,
                      public NewtonRaphsonNorms,
                      public NewtonRaphsonIteration {
public:
    NewtonRaphson() = default;

    // Makes the norm histories (empties them when called again on a kept solver) and resets every
    // group: the settings to afterInitialize(), the norms and the iteration to their defaults.
    void initialize() override;
    // Resets the iteration group (previousYNorm the largest double) and empties the histories.
    void initializeLocally() override;
    void initializeGlobally() override;
    void assignEquationNumbers() override;
    void run() override;
    void preRun() override;
    void finalize() override;
    void reportStats() override;
    // Does nothing.
    void postRun() override;
    void logString(const std::string& str) override;
    // Stores the driver (a SystemSolver).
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
    // The items recompute what they derive from the unknowns just handed to them.
    virtual void askSystemToUpdate();
    // Hands the unknowns x to the items.
    virtual void passRootToSystem() = 0;

    // Logs what the phase says on failing to converge and raises its error. The base raises
    // MaximumIterationError with an empty message after reportStats().
    virtual void reportNoConvergence();
    // "Qor: No convergence after <iterNo> iterations." or, when the iteration stopped on
    // residuals that do not hold, "... iterations: the constraint residuals were not met.".
    std::string noConvergenceLine() const;
    // Whether the equations that must hold (the constraint rows of y) are satisfied. Consulted
    // when convergence is declared by stagnation or by the tolerance that widens near iterMax,
    // where a small step alone does not prove a root. The base has no such rows.
    virtual bool residualsSatisfied();

    // The iteration: fill y, then repeat step, update, refill until isConverged().
    void iterate();
    // Convergence judged from the history of step norms (see the source for the rule).
    bool isConvergedToNumericalLimit();
    // The far-too-large bound of that rule: a step norm above it is never accepted, and the pose
    // it leads to is one that no convergence is under way at.
    static constexpr double farTooLargeStep = 0.01;
    // What the step tests' ε and 2^-50 are multiplied by: the magnitude of the unknowns that are
    // lengths once it passes a cut-off, where they resolve no finer than that magnitude times ε;
    // exactly 1 below the cut-off and in solvers whose unknowns are no positions.
    virtual double resolutionScale() { return 1.0; }
    // The second half of one pass: norm of dx, x := xold + dx, items updated, y refilled.
    void calcDXNormImproveRootCalcYNorm();

    SystemSolver* system = nullptr;
    std::shared_ptr<std::vector<double>> dxNormHistory;
    std::shared_ptr<std::vector<double>> yNormHistory;
};

class VectorNewtonRaphson : public NewtonRaphson {
public:
    // preRun, initializeLocally, initializeGlobally, iterate, postRun. A model without unknowns
    // (n = 0) has nothing to iterate on and skips the iteration.
    void run() override;
    void calcyNorm() override;
    void calcdxNorm() override;
    // basicSolveEquations(); a SingularMatrixError there is answered by handleSingularMatrix().
    void solveEquations() override;
    // xold := x (the same column object).
    void updatexold() override;
    // x := xold + dx, a column other than xold.
    void xEqualxoldPlusdx() override;
    // A step below stepTolerance (at least 2^-50 times resolutionScale()), else the numerical limit.
    bool isConverged() override;
    // A new dense partial-pivot solver.
    virtual std::shared_ptr<MatrixSolver> matrixSolverClassNew();
    virtual void basicSolveEquations();

    std::shared_ptr<MatrixSolver> matrixSolver;
    size_t n = static_cast<size_t>(-1);
    std::shared_ptr<FullColumn<double>> xold;
    std::shared_ptr<FullColumn<double>> x;
    std::shared_ptr<FullColumn<double>> dx;
    std::shared_ptr<FullColumn<double>> y;

protected:
    // The column that the next xEqualxoldPlusdx writes x into.
    std::shared_ptr<FullColumn<double>> xSpare;
};

class SystemNewtonRaphson : public VectorNewtonRaphson {
public:
    // assignEquationNumbers(); useEquationNumbers on every item; createVectorsAndMatrices();
    // matrixSolver := matrixSolverClassNew().
    void initializeGlobally() override;
    // As VectorNewtonRaphson, then logs "Qor: Convergence = " with dxNorm to 17 digits.
    void calcdxNorm() override;
    // MarkoFast is retried with Precise in the same iteration; a singular matrix under
    // Precise ends the solve with SingularMatrixError.
    void handleSingularMatrix() override;
    // The sparse Markowitz solver (MarkoFast), kept from run to run and re-initialised.
    std::shared_ptr<MatrixSolver> matrixSolverClassNew() override;
    // dx := solution of pypx·dx = -y (-y in a column of this solver, overwritten by the elimination).
    void basicSolveEquations() override;
    // Every constraint row of y, [firstConstraintRow, n), within residualLimit().
    bool residualsSatisfied() override;
    // The largest constraint residual accepted at convergence: the tolerance times the size of
    // the unknowns the residuals are made of (see residualScale).
    double residualLimit() const;
    // max(1, max |x_j|) over the unknowns that the constraint residuals are made of: the
    // coordinates (or their accelerations), which come first in x. The multipliers that follow
    // them in the initial-condition forms measure reactions and do not enter the residuals; where
    // the constraint rows begin at row 0, every unknown is a coordinate.
    double residualScale() const;
    // Logs "Qor: Convergence = " with dxNorm to 17 digits.
    void logStepNorm();
    // x and y zero columns of n, pypx an n × n sparse matrix (emptied by its first fill); a kept
    // solver's own are reused when their size fits.
    virtual void createVectorsAndMatrices();
    // Virtual operations of this system's own come after the framework's slots.
    // Whether the system's eliminations run in a fill-reducing order (see GESpMatParPv).
    virtual bool usesFillReducingOrder() const { return true; }

    // Debugging aid that nothing calls: writes pypx and y as a tab-separated table.
    void outputSpreadsheet();

    // The solver's own Jacobian: every fill rewrites it, replaying the record of the last fill
    // (SparseMatrix.h). A host may read it; one that edits its rows or entries between runs costs
    // the next fill a fresh start, nothing else: the record checks every row before it is trusted.
    std::shared_ptr<SparseMatrix<double>> pypx;

protected:
    // The rows of y that hold constraint residuals begin here; set by the phase classes when
    // they number their equations. All bits set: no row is checked.
    size_t firstConstraintRow = static_cast<size_t>(-1);
    // A constraint residual is accepted at convergence when |y_i| ≤ this × max(1, max |x_j|).
    double constraintResidualTolerance = 1.0e-6;
    // MarkoFast and Precise, kept with their buffers; the right-hand side -y of the last solve.
    KeptEliminations eliminations;
    std::shared_ptr<FullColumn<double>> minusY;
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
