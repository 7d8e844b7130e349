/*
 * Solves linear systems by factoring a matrix into triangular factors with row pivoting, for dense
 * and for sparse storage. A solve first decomposes the matrix, then puts the right-hand side into
 * the pivoted row order, substitutes forward through L and backward through the rest. The steps
 * communicate through members (matrixA, rowOrder, rightHandSideB, solutionX), so a substitution is
 * valid only after a decomposition and uses the latest one. The dense solver keeps its factors
 * together in matrixA, while the sparse one reads L from matrixA, the diagonal from matrixD and U
 * from matrixU.
 */
#include "solvers/MatrixLDU.h"

#include <cmath>

#include "numerics/Exceptions.h"
#include "solvers/GESpMat.h"

namespace Qor {

namespace {

// Being noreturn, it lets functions with a return type end in this call without a return
// statement.
[[noreturn]] void toBeImplemented() {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace

// ------------------------------------------------------------------------ MatrixDecomposition

std::shared_ptr<FullColumn<double>>
MatrixDecomposition::basicSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>>,
                                                std::shared_ptr<FullColumn<double>>, bool) {
    // A null column means that this base version solves nothing; unlike the stubs below, it raises
    // no error.
    return nullptr;
}

void MatrixDecomposition::postSolve() {
    toBeImplemented();
}

std::shared_ptr<FullColumn<double>>
MatrixDecomposition::forAndBackSubsaveOriginal(std::shared_ptr<FullColumn<double>>, bool) {
    toBeImplemented();
}

// Entry i of the new column is the entry of b that pivoting moved to row i: the order {2, 0, 1}
// turns {10, 20, 30} into {30, 10, 20}. A separate column is needed because reordering in place
// would overwrite entries still to be read.
void MatrixDecomposition::applyRowOrderOnRightHandSideB() {
    auto ordered = std::make_shared<FullColumn<double>>(m);
    const FullColumn<double>& b = *rightHandSideB;
    const FullColumn<size_t>& order = *rowOrder;
    for (size_t i = 0; i < m; i++) {
        (*ordered)[i] = b[order[i]];
    }
    // Done last, because b refers to the old column, which may be destroyed when this pointer lets
    // go of it.
    rightHandSideB = ordered;
}

void MatrixDecomposition::forwardSubstituteIntoL() {
    toBeImplemented();
}

void MatrixDecomposition::forwardSubstituteIntoLD() {
    toBeImplemented();
}

void MatrixDecomposition::backSubstituteIntoU() {
    toBeImplemented();
}

void MatrixDecomposition::preSolvesaveOriginal(std::shared_ptr<FullMatrix<double>>, bool) {
    toBeImplemented();
}

// ---------------------------------------------------------------------------------- MatrixLDU

std::shared_ptr<FullColumn<double>>
MatrixLDU::forAndBackSubsaveOriginal(std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) {
    // Every step below replaces rightHandSideB by a new column, so b itself is never written.
    rightHandSideB = saveOriginal ? fullCol->copy() : fullCol;
    // The factors describe the matrix with its rows swapped, so the right-hand side must be
    // swapped alike before the first substitution.
    applyRowOrderOnRightHandSideB();
    forwardSubstituteIntoL();
    backSubstituteIntoDU();
    // The caller shares this column with the solver. Back substitution allocates a new one for
    // each solve, so a later solve does not change a result already returned.
    return solutionX;
}

// --------------------------------------------------------------------------------- LDUFullMat

std::shared_ptr<FullColumn<double>>
LDUFullMat::basicSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                                       std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) {
    // One flag covers both arguments. When it is false the factors overwrite the caller's matrix.
    decomposesaveOriginal(std::move(fullMat), saveOriginal);
    return forAndBackSubsaveOriginal(std::move(fullCol), saveOriginal);
}

std::shared_ptr<FullColumn<double>>
LDUFullMat::basicSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>>,
                                       std::shared_ptr<FullColumn<double>>, bool) {
    return nullptr;
}

void LDUFullMat::preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>>,
                                          std::shared_ptr<FullColumn<double>>, bool) {
    toBeImplemented();
}

void LDUFullMat::preSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>>,
                                          std::shared_ptr<FullColumn<double>>, bool) {
    toBeImplemented();
}

// Prepares a factoring. The matrix needs at least one row, since the column count is read from row
// 0.
void LDUFullMat::preSolvesaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat, bool saveOriginal) {
    matrixA = saveOriginal ? fullMat->copy() : fullMat;
    const FullMatrix<double>& a = *matrixA;
    const size_t rows = a.size();
    const size_t cols = a.rowAt(0).size();
    // The work arrays are kept when the size is unchanged, which saves allocations when systems of
    // one size are solved repeatedly.
    if (!(pivotMagnitudes && rowOrder && colOrder && rows == m && cols == n)) {
        m = rows;
        n = cols;
        pivotMagnitudes = std::make_shared<FullColumn<double>>(m);
        rowOrder = std::make_shared<FullColumn<size_t>>(m);
        colOrder = std::make_shared<FullRow<size_t>>(n);
    }
    // Both orders restart from the identity each time, because reused arrays still hold the swaps
    // of the previous factoring.
    for (size_t i = 0; i < m; i++) {
        (*rowOrder)[i] = i;
    }
    for (size_t j = 0; j < n; j++) {
        (*colOrder)[j] = j;
    }
    // Runs before the first elimination, so the scalings come from the matrix as given and not
    // from partly eliminated rows.
    findScalingsForRowRange(0, m);
}

void LDUFullMat::decomposesaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat, bool saveOriginal) {
    preSolvesaveOriginal(std::move(fullMat), saveOriginal);
    // Pivoting comes first in each round because the elimination divides by the diagonal entry it
    // puts in place. The last round has no rows below it to eliminate, but its pivot still passes
    // through doPivoting.
    for (size_t p = 0; p < m; p++) {
        doPivoting(p);
        forwardEliminateWithPivot(p);
    }
}

void LDUFullMat::decomposesaveOriginal(std::shared_ptr<SparseMatrix<double>>, bool) {
    toBeImplemented();
}

// Clears column p below the pivot and stores the multipliers in the freed places. With rows {2, 1}
// and {4, 5} and no swap, p = 0 gives f = 2 and the second row becomes {2, 3}: multiplier 2, then
// 5 - 2·1.
void LDUFullMat::forwardEliminateWithPivot(size_t p) {
    FullMatrix<double>& a = *matrixA;
    const FullRow<double>& pivotRow = a.rowAt(p);
    const double app = pivotRow[p];
    for (size_t i = p + 1; i < m; i++) {
        FullRow<double>& row = a.rowAt(i);
        const double f = row[p] / app;
        row[p] = f; // the multiplier l_ip stays in place
        // A zero multiplier would subtract nothing, so the row's remaining entries are left as
        // they are.
        if (f == 0.0) {
            continue;
        }
        for (size_t j = p + 1; j < n; j++) {
            row[j] = row[j] - f * pivotRow[j];
        }
    }
}

// L has an implied diagonal of ones, so nothing is divided; the places from the diagonal on belong
// to the other factor and are not read. Continuing the example, b = {3, 9} gives y = {3, 9 - 2·3}
// = {3, 3}.
void LDUFullMat::forwardSubstituteIntoL() {
    const FullMatrix<double>& a = *matrixA;
    const FullColumn<double>& b = *rightHandSideB;
    auto y = std::make_shared<FullColumn<double>>(n);
    for (size_t i = 0; i < n; i++) {
        const FullRow<double>& row = a.rowAt(i);
        double sum = b[i];
        for (size_t j = 0; j < i; j++) {
            sum = sum - row[j] * (*y)[j];
        }
        (*y)[i] = sum;
    }
    rightHandSideB = y;
}

// Solves from the last unknown upward, dividing by the pivots on the diagonal. In the example x[1]
// = 3 / 3 = 1, then x[0] = (3 - 1·1) / 2 = 1. The matrix is taken to be square.
void LDUFullMat::backSubstituteIntoDU() {
    const FullMatrix<double>& a = *matrixA;
    const FullColumn<double>& y = *rightHandSideB;
    solutionX = std::make_shared<FullColumn<double>>(n);
    FullColumn<double>& x = *solutionX;
    x[n - 1] = y[m - 1] / a.rowAt(m - 1)[n - 1];
    // The decrement inside the condition lets an unsigned index count down through 0 without
    // wrapping in the body: n = 3 visits 1 and 0, and n = 1 visits nothing.
    for (size_t i = n - 1; i-- > 0;) {
        const FullRow<double>& row = a.rowAt(i);
        // The last column's term starts the sum, which is why the inner loop stops before n - 1;
        // changing the order of the additions could change the rounding.
        double sum = row[n - 1] * x[n - 1];
        for (size_t j = i + 1; j < n - 1; j++) {
            sum += row[j] * x[j];
        }
        x[i] = (y[i] - sum) / row[i];
    }
}

double LDUFullMat::getmatrixArowimaxMagnitude(size_t i) {
    return matrixA->rowAt(i).maxMagnitude();
}

// Factors once, then solves for each unit column; the solution for column i becomes column i of
// the inverse.
std::shared_ptr<FullMatrix<double>>
LDUFullMat::inversesaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat, bool saveOriginal) {
    decomposesaveOriginal(std::move(fullMat), saveOriginal);
    rightHandSideB = std::make_shared<FullColumn<double>>(m);
    auto inverse = std::make_shared<FullMatrix<double>>(m, n);
    for (size_t i = 0; i < n; i++) {
        // Taken anew in each round, because the substitution replaces rightHandSideB. What it
        // finds is the intermediate column of the previous round, hence the clearing before the 1
        // is set.
        FullColumn<double>& unit = *rightHandSideB;
        unit.zeroSelf();
        unit[i] = 1.0;
        forAndBackSubsaveOriginal(rightHandSideB, saveOriginal);
        const FullColumn<double>& x = *solutionX;
        for (size_t j = 0; j < m; j++) {
            inverse->rowAt(j)[i] = x[j];
        }
    }
    return inverse;
}

void LDUFullMatParPv::doPivoting(size_t p) {
    doScaledPartialPivoting(*matrixA, p, false);
}

// ----------------------------------------------------------------------------------- LDUSpMat

std::shared_ptr<FullColumn<double>>
LDUSpMat::basicSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                     std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) {
    decomposesaveOriginal(std::move(spMat), saveOriginal);
    return forAndBackSubsaveOriginal(std::move(fullCol), saveOriginal);
}

std::shared_ptr<FullColumn<double>>
LDUSpMat::basicSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                                     std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) {
    decomposesaveOriginal(std::move(fullMat), saveOriginal);
    return forAndBackSubsaveOriginal(std::move(fullCol), saveOriginal);
}

void LDUSpMat::preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>>,
                                        std::shared_ptr<FullColumn<double>>, bool) {
    toBeImplemented();
}

void LDUSpMat::preSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>>,
                                        std::shared_ptr<FullColumn<double>>, bool) {
    toBeImplemented();
}

void LDUSpMat::forwardEliminateWithPivot(size_t) {
    toBeImplemented();
}

void LDUSpMat::decomposesaveOriginal(std::shared_ptr<FullMatrix<double>>, bool) {
    toBeImplemented();
}

void LDUSpMat::decomposesaveOriginal(std::shared_ptr<SparseMatrix<double>>, bool) {
    toBeImplemented();
}

double LDUSpMat::getmatrixArowimaxMagnitude(size_t i) {
    return (*matrixA)[i]->maxMagnitude();
}

// Walks whole rows of matrixA without testing j < i, so row i must hold only multipliers left of
// the diagonal by now; another entry would read a y not yet computed. With multipliers {0: 0.5, 1:
// 2}, y = {4, 3} and b[2] = 10, y[2] = 10 - (2 + 6) = 2.
void LDUSpMat::forwardSubstituteIntoL() {
    const FullColumn<double>& b = *rightHandSideB;
    auto y = std::make_shared<FullColumn<double>>(n);
    (*y)[0] = b[0];
    for (size_t i = 1; i < n; i++) {
        double sum = 0.0;
        for (const auto& [j, l] : *(*matrixA)[i]) {
            sum += l * (*y)[j];
        }
        (*y)[i] = b[i] - sum;
    }
    rightHandSideB = y;
}

void LDUSpMat::backSubstituteIntoDU() {
    // Dividing in place does not touch the caller's column, since forwardSubstituteIntoL has just
    // put a new one here.
    FullColumn<double>& b = *rightHandSideB;
    const FullColumn<double>& d = *matrixD;
    for (size_t i = 0; i < m; i++) {
        b[i] = b[i] / d[i];
    }
    solutionX = std::make_shared<FullColumn<double>>(m);
    FullColumn<double>& x = *solutionX;
    x[n - 1] = b[m - 1];
    // The diagonal was divided out above, so U counts as having ones there and no division
    // follows. Each row of matrixU must hold only columns right of its diagonal, whose unknowns
    // are already solved.
    for (size_t i = n - 1; i-- > 0;) {
        double sum = 0.0;
        for (const auto& [j, u] : *(*matrixU)[i]) {
            sum += x[j] * u;
        }
        x[i] = b[i] - sum;
    }
}

// Picks the pivot row for column p, moves it to position p and leaves in rowsToEliminate the other
// rows with an entry in that column. The magnitudes compared are scaled by rowScalings. With
// markowitz set, row lengths count as well; otherwise the largest magnitude wins.
void LDUSpMat::pivotByRule(size_t p, bool markowitz, bool recordMagnitude) {
    SparseMatrix<double>& a = *matrixA;
    const FullColumn<double>& s = *rowScalings;
    if (!rowsToEliminate) {
        rowsToEliminate = std::make_shared<std::vector<size_t>>();
    }
    rowsToEliminate->clear();
    // The rows with an entry in column p, from the bottom up, and the largest magnitude among them.
    std::vector<size_t> found;
    double largest = 0.0;
    for (size_t j = m; j-- > p;) {
        auto entry = a[j]->find(p);
        if (entry != a[j]->end()) {
            found.push_back(j);
            largest = std::max(largest, std::abs(entry->second * s[j]));
        }
    }
    // No row from p down has an entry in this column, so no swap could supply a pivot.
    if (found.empty()) {
        throwSingularMatrixError("");
    }
    auto magnitudeAt = [&](size_t j) { return std::abs(a[j]->at(p) * s[j]); };
    // Relative to the column's largest entry: if the factor were 0.1 and the largest magnitude 8,
    // entries below 0.8 would be passed over however short their rows. The plain rule uses 0,
    // which excludes no ordinary number.
    const double threshold = markowitz ? GESpMatParPv::relativePivotThreshold * largest : 0.0;
    // The value found.size() stands for no candidate chosen yet.
    size_t best = found.size();
    for (size_t c = 0; c < found.size(); c++) {
        const size_t j = found[c];
        const double h = magnitudeAt(j);
        if (best == found.size()) {
            // NaN compares false with the threshold, so it needs its own test to be taken as a
            // first candidate.
            if (h >= threshold || std::isnan(h)) {
                best = c;
            }
            continue;
        }
        const size_t jb = found[best];
        const double hb = magnitudeAt(jb);
        // Under the plain rule the comparison is strict, so of two equal magnitudes the one met
        // first stays, which is the lower row because the search ran from the bottom up.
        bool greater = markowitz ? GESpMatParPv::measureGreater(h, a[j]->size(), hb, a[jb]->size()) : h > hb;
        if (h >= threshold && greater) {
            best = c;
        }
    }
    // Keeps best a valid index into found even if no entry met the threshold.
    if (best == found.size()) {
        best = 0;
    }
    for (size_t c = 0; c < found.size(); c++) {
        if (c != best) {
            rowsToEliminate->push_back(found[c]);
        }
    }
    const size_t pivotRow = found[best];
    // Read before the swap, since magnitudeAt looks up rows by their current position.
    const double pivotMagnitude = magnitudeAt(pivotRow);
    if (pivotRow != p) {
        // The row, its part of U, its scaling and its place in the order move together; otherwise
        // the factors would no longer match the order later applied to the right-hand side.
        a.swapElems(p, pivotRow);
        matrixU->swapElems(p, pivotRow);
        rowScalings->swapElems(p, pivotRow);
        rowOrder->swapElems(p, pivotRow);
        // The row that stood at p now stands where the pivot came from. With p = 2, entries in
        // rows 5, 4 and 2 and pivot row 4, the list {5, 2} becomes {5, 4}.
        for (auto& position : *rowsToEliminate) {
            if (position == p) {
                position = pivotRow;
            }
        }
    }
    rowsToEliminateCount = rowsToEliminate->size();
    if (recordMagnitude) {
        (*pivotMagnitudes)[p] = pivotMagnitude;
    }
    // Tested after the swap and the recording, so when this throws the rows are already exchanged
    // and, if requested, the small magnitude is stored.
    if (pivotMagnitude < pivotTolerance) {
        throwSingularMatrixError("");
    }
}

// Weighs row length against magnitude, the Markowitz idea of limiting new nonzeros during
// elimination; pivot magnitudes are not recorded.
void LDUSpMatParPvMarko::doPivoting(size_t p) {
    pivotByRule(p, true, false);
}

// Chooses by scaled magnitude alone, ignoring row length, and records each pivot's magnitude in
// pivotMagnitudes.
void LDUSpMatParPvPrecise::doPivoting(size_t p) {
    pivotByRule(p, false, true);
}

} // namespace Qor
