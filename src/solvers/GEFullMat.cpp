/*
 * Solves a dense linear system by Gauss elimination: each step brings a pivot to the diagonal and
 * reduces the rows below, then back substitution finds the unknowns from last to first. The steps
 * share the working matrix, the right-hand side and the exchange records, which the preparation
 * must set up before the first pivoting. The derived classes here supply only the pivot choice;
 * preparation, elimination and the closing step raise unless a subclass overrides them.
 */
#include "solvers/GEFullMat.h"

#include <cmath>

#include "numerics/Exceptions.h"

namespace Qor {

std::shared_ptr<FullColumn<double>>
GEFullMat::basicSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                                      std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) {
    preSolvewithsaveOriginal(fullMat, fullCol, saveOriginal);
    for (size_t p = 0; p < m; p++) {
        doPivoting(p);
        forwardEliminateWithPivot(p);
    }
    backSubstituteIntoDU();
    postSolve();
    return solutionX;
}

std::shared_ptr<FullColumn<double>>
GEFullMat::basicSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>>,
                                      std::shared_ptr<FullColumn<double>>, bool) {
    return nullptr;
}

void GEFullMat::preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>>,
                                         std::shared_ptr<FullColumn<double>>, bool) {
    throw SimulationStoppingError("To be implemented.");
}

void GEFullMat::preSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>>,
                                         std::shared_ptr<FullColumn<double>>, bool) {
    throw SimulationStoppingError("To be implemented.");
}

void GEFullMat::forwardEliminateWithPivot(size_t) {
    throw SimulationStoppingError("To be implemented.");
}

void GEFullMat::postSolve() {
    throw SimulationStoppingError("To be implemented.");
}

void GEFullMat::backSubstituteIntoDU() {
    const FullMatrix<double>& a = *matrixA;
    const FullColumn<double>& b = *rightHandSideB;
    solutionX = std::make_shared<FullColumn<double>>(n);
    FullColumn<double>& x = *solutionX;
    x[n - 1] = b[m - 1] / a.rowAt(m - 1)[n - 1];
    // i-- > 0 takes the unsigned index from n - 2 down to 0 without wrapping. With rows (2, 1) and
    // (0, 4) and b = (5, 8), x[1] = 2 and x[0] = (5 - 1·2) / 2 = 1.5.
    for (size_t i = n - 1; i-- > 0;) {
        const FullRow<double>& row = a.rowAt(i);
        double sum = row[n - 1] * x[n - 1];
        for (size_t j = i + 1; j < n - 1; j++) {
            sum += row[j] * x[j];
        }
        x[i] = (b[i] - sum) / row[i];
    }
}

double GEFullMat::getmatrixArowimaxMagnitude(size_t i) {
    return matrixA->rowAt(i).maxMagnitude();
}

void GEFullMatParPv::doPivoting(size_t p) {
    doScaledPartialPivoting(*matrixA, p, true);
}

void GEFullMatFullPv::doPivoting(size_t p) {
    FullMatrix<double>& a = *matrixA;
    double best = 0.0;
    size_t pivotRow = p;
    size_t pivotColumn = p;
    for (size_t i = p; i < m; i++) {
        const FullRow<double>& row = a.rowAt(i);
        for (size_t k = p; k < n; k++) {
            if (row[k] == 0.0) {
                continue;
            }
            double magnitude = std::abs(row[k]);
            // A NaN fails this comparison, so it is never chosen as pivot.
            if (magnitude > best) {
                best = magnitude;
                pivotRow = i;
                pivotColumn = k;
            }
        }
    }
    if (pivotRow != p) {
        a.swapElems(p, pivotRow);
        rightHandSideB->swapElems(p, pivotRow);
        rowOrder->swapElems(p, pivotRow);
    }
    if (pivotColumn != p) {
        // Rows above p take part too: their entries are final, and back substitution reads them by
        // the same column positions as the rows below.
        for (size_t i = 0; i < m; i++) {
            a.rowAt(i).swapElems(p, pivotColumn);
        }
        colOrder->swapElems(p, pivotColumn);
    }
    (*pivotMagnitudes)[p] = best;
    // Tested after the exchanges, so when this raises, the matrix, right-hand side and order
    // records are already permuted.
    if (best < pivotTolerance) {
        throwSingularMatrixError("");
    }
}

} // namespace Qor
