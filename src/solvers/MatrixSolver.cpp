/*
 * Runs the steps shared by the matrix solvers: the timed solve, the row scalings and the dense
 * pivot search. A solve passes through the timed form to the subclass's basic solve, and its
 * answer comes back through solutionX. The scalings must be found before pivoting, which weighs
 * candidates by them and moves them along with their rows.
 */
#include "solvers/MatrixSolver.h"

#include <chrono>
#include <cmath>

#include "numerics/Exceptions.h"

namespace Qor {

void MatrixSolver::initialize() {
    // Until this runs the tolerance is 0.0, and no pivot magnitude, not even zero, would count as
    // singular.
    pivotTolerance = defaultPivotTolerance;
}

void MatrixSolver::setSystem(Solver*) {}

std::shared_ptr<FullColumn<double>>
MatrixSolver::solvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                                    std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) {
    timedSolvewithsaveOriginal(std::move(fullMat), std::move(fullCol), saveOriginal);
    return solutionX;
}

std::shared_ptr<FullColumn<double>>
MatrixSolver::solvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                    std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) {
    timedSolvewithsaveOriginal(std::move(spMat), std::move(fullCol), saveOriginal);
    return solutionX;
}

namespace {

// If work throws, nothing is returned, so the caller's solveMilliseconds keeps its earlier value.
// 2,500,000 ns gives 2.5.
template <typename Work> double millisecondsOf(Work&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    auto end = std::chrono::steady_clock::now();
    auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
    return static_cast<double>(nanoseconds) / 1000000.0;
}

} // namespace

std::shared_ptr<FullColumn<double>>
MatrixSolver::timedSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                         std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) {
    // The basic solve's return value is dropped, so an override has to store its answer in
    // solutionX.
    solveMilliseconds = millisecondsOf([&] { basicSolvewithsaveOriginal(spMat, fullCol, saveOriginal); });
    return solutionX;
}

std::shared_ptr<FullColumn<double>>
MatrixSolver::timedSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                                         std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) {
    solveMilliseconds = millisecondsOf([&] { basicSolvewithsaveOriginal(fullMat, fullCol, saveOriginal); });
    return solutionX;
}

void MatrixSolver::findScalingsForRowRange(size_t begin, size_t end) {
    rowScalings = std::make_shared<FullColumn<double>>(m);
    for (size_t i = begin; i < end; i++) {
        double maxRowMagnitude = getmatrixArowimaxMagnitude(i);
        // Also keeps the reciprocal below finite; a row whose largest magnitude is 4 gets 0.25.
        if (maxRowMagnitude == 0.0) {
            throwSingularMatrixError("");
        }
        (*rowScalings)[i] = 1.0 / maxRowMagnitude;
    }
}

void MatrixSolver::doScaledPartialPivoting(FullMatrix<double>& a, size_t p, bool swapRightHandSide) {
    FullColumn<double>& s = *rowScalings;
    // Scaling makes rows of different size comparable: entries 2 and 1 with scalings 0.1 and 1
    // weigh 0.2 and 1, so the second row wins.
    double best = std::abs(a.rowAt(p)[p] * s[p]);
    size_t pivotRow = p;
    for (size_t i = p + 1; i < m; i++) {
        double aip = a.rowAt(i)[p];
        if (aip == 0.0) {
            continue;
        }
        double magnitude = std::abs(aip * s[i]);
        if (magnitude > best) {
            best = magnitude;
            pivotRow = i;
        }
    }
    if (pivotRow != p) {
        a.swapElems(p, pivotRow);
        // Scalings are not recomputed between steps, so each must follow its row.
        s.swapElems(p, pivotRow);
        rowOrder->swapElems(p, pivotRow);
        if (swapRightHandSide) {
            rightHandSideB->swapElems(p, pivotRow);
        }
    }
    (*pivotMagnitudes)[p] = best;
    // Tested after the exchange, so when this raises, the rows are already swapped and the
    // magnitude recorded.
    if (best < pivotTolerance) {
        throwSingularMatrixError("");
    }
}

void MatrixSolver::throwSingularMatrixError(const std::string& message) {
    throw SingularMatrixError(message);
}

void MatrixSolver::throwSingularMatrixError(const std::string& message,
                                            std::shared_ptr<FullColumn<size_t>> redundantEqnNos) {
    throw SingularMatrixError(message, std::move(redundantEqnNos));
}

} // namespace Qor
