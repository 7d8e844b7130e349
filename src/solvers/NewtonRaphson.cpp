#include "solvers/NewtonRaphson.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>

#include "model/Item.h"
#include "numerics/CREATE.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/SparseMatrix.h"
#include "solvers/GEFullMat.h"
#include "solvers/GESpMat.h"
#include "solvers/MatrixSolver.h"
#include "solvers/SystemSolver.h"

namespace Qor {

namespace {

constexpr size_t notStarted = std::numeric_limits<size_t>::max();
// 2^-50, four machine epsilons: a step this small is at the resolution of the unknowns.
constexpr double fourEpsilons = 8.881784197001252e-16;
constexpr double machineEpsilon = 2.220446049250313e-16;

[[noreturn]] void toBeImplemented() {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace

void zeroColumnOf(std::shared_ptr<FullColumn<double>>& col, size_t n) {
    if (col && col->size() == n) {
        col->zeroSelf();
    } else {
        col = std::make_shared<FullColumn<double>>(n);
    }
}

void zeroDiagonalOf(std::shared_ptr<DiagonalMatrix<double>>& diag, size_t n) {
    if (diag && diag->size() == n) {
        diag->zeroSelf();
    } else {
        diag = std::make_shared<DiagonalMatrix<double>>(n);
    }
}

void emptyMatrixOf(std::shared_ptr<SparseMatrix<double>>& mat, size_t n) {
    bool fits = mat && mat->size() == n &&
                std::all_of(mat->begin(), mat->end(), [n](const auto& row) { return row && row->n == n; });
    // A kept matrix keeps its entries: every fill of it is a traced fill, which starts by
    // emptying it (or by zeroing the entries of a pattern it repeats).
    if (!fits) {
        mat = std::make_shared<SparseMatrix<double>>(n, n);
    }
}

// ---------------------------------------------------------------------------------------------------
// NewtonRaphson

NewtonRaphsonSettings NewtonRaphsonSettings::afterInitialize() {
    NewtonRaphsonSettings settings;
    settings.residualTolerance = 1.0e-30;
    settings.stepTolerance = fourEpsilons;
    settings.stepFactor = 0.0002;
    settings.iterMax = 100;
    return settings;
}

void NewtonRaphson::initialize() {
    // Called again on a kept solver before each run: every group goes back to the factory's state;
    // the histories keep their storage.
    if (dxNormHistory) {
        dxNormHistory->clear();
    } else {
        dxNormHistory = std::make_shared<std::vector<double>>();
    }
    if (yNormHistory) {
        yNormHistory->clear();
    } else {
        yNormHistory = std::make_shared<std::vector<double>>();
    }
    static_cast<NewtonRaphsonSettings&>(*this) = NewtonRaphsonSettings::afterInitialize();
    static_cast<NewtonRaphsonNorms&>(*this) = NewtonRaphsonNorms{};
    static_cast<NewtonRaphsonIteration&>(*this) = NewtonRaphsonIteration{};
}

void NewtonRaphson::initializeLocally() {
    static_cast<NewtonRaphsonIteration&>(*this) = NewtonRaphsonIteration{};
    dxNormHistory->clear();
    yNormHistory->clear();
}

void NewtonRaphson::initializeGlobally() {
    toBeImplemented();
}

void NewtonRaphson::assignEquationNumbers() {
    toBeImplemented();
}

void NewtonRaphson::run() {
    toBeImplemented();
}

void NewtonRaphson::preRun() {
    toBeImplemented();
}

void NewtonRaphson::finalize() {}

void NewtonRaphson::reportStats() {}

void NewtonRaphson::postRun() {}

void NewtonRaphson::logString(const std::string&) {
    toBeImplemented();
}

void NewtonRaphson::setSystem(Solver* sys) {
    system = static_cast<SystemSolver*>(sys);
}

void NewtonRaphson::handleSingularMatrix() {
    toBeImplemented();
}

void NewtonRaphson::incrementIterNo() {
    iterNo++;
    if (iterNo > iterMax) {
        reportNoConvergence();
    }
}

void NewtonRaphson::reportNoConvergence() {
    reportStats();
    throw MaximumIterationError("");
}

std::string NewtonRaphson::noConvergenceLine() const {
    std::ostringstream line;
    line << "Qor: No convergence after " << iterNo << " iterations"
         << (residualsNotMet ? ": the constraint residuals were not met." : ".");
    return line.str();
}

bool NewtonRaphson::residualsSatisfied() {
    return true;
}

bool NewtonRaphson::isConverged() {
    return isConvergedToNumericalLimit();
}

void NewtonRaphson::askSystemToUpdate() {
    toBeImplemented();
}

void NewtonRaphson::iterate() {
    // iterNo wraps from "not started" to 0 at the first increment.
    iterNo = notStarted;
    fillY();
    calcyNorm();
    yNormHistory->push_back(yNorm);
    if (!std::isfinite(yNorm)) {
        // The start itself is not a number: no iteration can be made from it.
        iterNo = 0;
        reportNoConvergence();
    }
    do {
        incrementIterNo();
        fillPyPx();
        solveEquations();
        calcDXNormImproveRootCalcYNorm();
    } while (!isConverged());
}

void NewtonRaphson::calcDXNormImproveRootCalcYNorm() {
    calcdxNorm();
    dxNormHistory->push_back(dxNorm);
    // A step that is not a finite number would be handed to every item and then be judged by
    // comparisons that are all false for NaN; it is a failure to converge, never a root.
    if (!std::isfinite(dxNorm)) {
        reportNoConvergence();
    }
    updatexold();
    xEqualxoldPlusdx();
    passRootToSystem();
    askSystemToUpdate();
    fillY();
    calcyNorm();
    yNormHistory->push_back(yNorm);
    previousYNorm = yNorm;
    if (!std::isfinite(yNorm)) {
        reportNoConvergence();
    }
}

// The step norms d_k = dxNormHistory[k] decide:
//   at k = 0, converged only when d_0 ≤ eps (the start was already a root);
//   later, a step above 0.01 is never accepted (farTooLarge);
//   the accepted step size grows from eps at k < iterMax to 0.01 at k = iterMax:
//       tol = eps·10^(log10(0.01/eps)·(k div iterMax));
//   iterating is worth it while d_k > tol and the steps still shrink (d_k < ½·d_(k-1)), or have
//   grown fewer than four times (divergenceCount counts from "not started", so its first
//   increment gives 0).
// When the verdict rests on the steps having stopped shrinking or on the widened tolerance, the
// constraint residuals must hold as well: otherwise the iteration has stalled away from a root.
// eps is the machine epsilon times resolutionScale(): exactly the machine epsilon for a model near
// the origin, and for one far from it what its coordinates resolve. The bound 0.01 stays absolute:
// solver lengths are in the model's length unit, so it is a share of the model's size.
bool NewtonRaphson::isConvergedToNumericalLimit() {
    const size_t maxDivergences = 3;
    const double eps = machineEpsilon * resolutionScale();
    double d = dxNormHistory->at(iterNo);
    if (iterNo == 0) {
        return d <= eps;
    }
    bool farTooLarge = d > farTooLargeStep;
    double exponent = std::log10(farTooLargeStep / eps) * static_cast<double>(iterNo / iterMax);
    double tol = eps * std::pow(10.0, exponent);
    bool worthIterating = d > tol;
    bool stillConverging;
    if (d < 0.5 * dxNormHistory->at(iterNo - 1)) {
        stillConverging = true;
    } else {
        if (!farTooLarge) {
            divergenceCount++;
        }
        stillConverging = divergenceCount < maxDivergences;
    }
    bool converged = !(farTooLarge || (worthIterating && stillConverging));
    if (converged && (worthIterating || tol > eps) && !residualsSatisfied()) {
        residualsNotMet = true;
        reportNoConvergence();
    }
    return converged;
}

// ---------------------------------------------------------------------------------------------------
// VectorNewtonRaphson

void VectorNewtonRaphson::run() {
    preRun();
    initializeLocally();
    initializeGlobally();
    if (n > 0) {
        iterate();
    }
    postRun();
}

void VectorNewtonRaphson::calcyNorm() {
    yNorm = 0.5 * y->sumOfSquares();
}

void VectorNewtonRaphson::calcdxNorm() {
    dxNorm = dx->rootMeanSquare();
}

void VectorNewtonRaphson::solveEquations() {
    try {
        basicSolveEquations();
    } catch (const SingularMatrixError&) {
        handleSingularMatrix();
    }
}

void VectorNewtonRaphson::updatexold() {
    xold = x;
}

void VectorNewtonRaphson::xEqualxoldPlusdx() {
    // x becomes another column than xold, which keeps the previous root. The column xold held
    // before it (never the present xold: that is the last x) is written again instead of a new one.
    const FullColumn<double>& from = *xold;
    const FullColumn<double>& step = *dx;
    if (!xSpare || xSpare == xold || xSpare->size() != from.size()) {
        xSpare = std::make_shared<FullColumn<double>>(from.size());
    }
    FullColumn<double>& to = *xSpare;
    for (size_t i = 0; i < to.size(); i++) {
        to[i] = from[i] + step[i];
    }
    x = xSpare;
    xSpare = xold;
}

bool VectorNewtonRaphson::isConverged() {
    const double scale = resolutionScale();
    const double limit = scale > 1.0 ? std::max(stepTolerance, fourEpsilons * scale) : stepTolerance;
    return dxNorm < limit || isConvergedToNumericalLimit();
}

std::shared_ptr<MatrixSolver> VectorNewtonRaphson::matrixSolverClassNew() {
    return CREATE<GEFullMatParPv>::With();
}

void VectorNewtonRaphson::basicSolveEquations() {
    toBeImplemented();
}

// ---------------------------------------------------------------------------------------------------
// SystemNewtonRaphson

void SystemNewtonRaphson::initializeGlobally() {
    assignEquationNumbers();
    system->partsJointsMotionsLimitsForcesTorquesDo(
        [](std::shared_ptr<Item> item) { item->useEquationNumbers(); });
    createVectorsAndMatrices();
    matrixSolver = matrixSolverClassNew();
}

void SystemNewtonRaphson::createVectorsAndMatrices() {
    zeroColumnOf(x, n);
    zeroColumnOf(y, n);
    emptyMatrixOf(pypx, n);
}

std::shared_ptr<MatrixSolver> SystemNewtonRaphson::matrixSolverClassNew() {
    return eliminations.markoFast();
}

void SystemNewtonRaphson::basicSolveEquations() {
    // The system's matrices are large and sparse: eliminated in their own numbering they fill in.
    auto elimination = std::dynamic_pointer_cast<GESpMatParPv>(matrixSolver);
    if (elimination && usesFillReducingOrder()) {
        elimination->useFillReducingOrders(system != nullptr ? &system->fillReducingOrders : nullptr);
    }
    // -y, as negated() forms it, in a column of this solver: the elimination reduces it in place.
    const FullColumn<double>& yv = *y;
    if (!minusY || minusY->size() != yv.size()) {
        minusY = std::make_shared<FullColumn<double>>(yv.size());
    }
    FullColumn<double>& b = *minusY;
    for (size_t i = 0; i < b.size(); i++) {
        b[i] = yv[i] * -1.0;
    }
    dx = matrixSolver->solvewithsaveOriginal(pypx, minusY, false);
}

void SystemNewtonRaphson::calcdxNorm() {
    VectorNewtonRaphson::calcdxNorm();
    logStepNorm();
}

void SystemNewtonRaphson::logStepNorm() {
    std::ostringstream line;
    line << "Qor: Convergence = " << std::setprecision(17) << dxNorm;
    system->logString(line.str());
}

void SystemNewtonRaphson::handleSingularMatrix() {
    if (std::dynamic_pointer_cast<GESpMatParPvMarkoFast>(matrixSolver)) {
        // The fast Markowitz rule may pick a poor pivot on a nearly singular matrix; the precise
        // rule then stays in place for the rest of this solve.
        matrixSolver = eliminations.precise();
        solveEquations();
    } else if (std::dynamic_pointer_cast<GESpMatParPvPrecise>(matrixSolver)) {
        system->logString("Qor: Singular Matrix Error. ");
        matrixSolver->throwSingularMatrixError("SystemNewtonRaphson");
    } else {
        toBeImplemented();
    }
}

bool SystemNewtonRaphson::residualsSatisfied() {
    if (!y || !x || firstConstraintRow >= y->size()) {
        return true;
    }
    double tol = residualLimit();
    for (size_t i = firstConstraintRow; i < y->size(); i++) {
        if (!(std::abs((*y)[i]) <= tol)) {
            return false;
        }
    }
    return true;
}

double SystemNewtonRaphson::residualLimit() const {
    return std::max(constraintResidualTolerance, stepTolerance) * residualScale();
}

double SystemNewtonRaphson::residualScale() const {
    double scale = 1.0;
    if (!x) {
        return scale;
    }
    size_t end = (firstConstraintRow > 0 && firstConstraintRow < x->size()) ? firstConstraintRow : x->size();
    const auto& xv = *x;
    for (size_t j = 0; j < end; j++) {
        scale = std::max(scale, std::abs(xv[j]));
    }
    return scale;
}

void SystemNewtonRaphson::outputSpreadsheet() {
    std::ofstream file("../../testapp/spreadsheetcpp.csv");
    if (!file) {
        return;
    }
    file << std::setprecision(17);
    for (size_t i = 0; i < n; i++) {
        auto& row = (*pypx)[i];
        for (size_t j = 0; j < n; j++) {
            double value = 0.0;
            auto it = row->find(j);
            if (it != row->end()) {
                value = it->second;
            }
            file << value << "\t";
        }
        file << "\t" << (*y)[i] << "\n";
    }
}

// ---------------------------------------------------------------------------------------------------
// ScalarNewtonRaphson

void ScalarNewtonRaphson::initializeGlobally() {
    toBeImplemented();
}

void ScalarNewtonRaphson::calcyNorm() {
    yNorm = 0.5 * y * y;
}

void ScalarNewtonRaphson::calcdxNorm() {
    dxNorm = std::abs(dx);
}

void ScalarNewtonRaphson::solveEquations() {
    dx = -y / pypx;
}

void ScalarNewtonRaphson::updatexold() {
    xold = x;
}

void ScalarNewtonRaphson::xEqualxoldPlusdx() {
    x = xold + dx;
}

} // namespace Qor
