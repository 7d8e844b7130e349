#pragma once

// Decompositions: factor a matrix once, then solve for any number of right-hand sides.
//   MatrixDecomposition  the substitution protocol; applyRowOrderOnRightHandSideB
//   MatrixLDU            forAndBackSubsaveOriginal: row order, then L, then D·U
//   LDUFullMat           dense factors in place: after decomposesaveOriginal matrixA holds L below
//                        the diagonal (the multipliers, unit diagonal understood) and D·U on and
//                        above it, rows in the order recorded by rowOrder
//   LDUFullMatParPv      row pivoting on scaled magnitudes
//   LDUSpMat             sparse substitutions over a working matrix (multipliers left of the
//                        diagonal), a unit upper matrix and a diagonal; its decomposition is not
//                        provided
//     LDUSpMatParPvMarko, LDUSpMatParPvPrecise  the pivot choices of the sparse eliminations
//
// P·A = L·D·U, so A·x = b is L·y = P·b, then D·U·x = y.

#include <cstddef>
#include <memory>
#include <vector>

#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/SparseMatrix.h"
#include "solvers/MatrixSolver.h"

namespace Qor {

class MatrixDecomposition : public MatrixSolver {
public:
    using MatrixSolver::basicSolvewithsaveOriginal;
    // A decomposition solves through its factors: the dense basic solve returns an empty result.
    std::shared_ptr<FullColumn<double>>
    basicSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    void postSolve() override;

    // Solves with the stored factors; b is never changed. Raises "To be implemented." here.
    virtual std::shared_ptr<FullColumn<double>>
    forAndBackSubsaveOriginal(std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal);
    // rightHandSideB := a new column c with c[i] = rightHandSideB[rowOrder[i]].
    virtual void applyRowOrderOnRightHandSideB();
    virtual void forwardSubstituteIntoL();
    virtual void forwardSubstituteIntoLD();
    virtual void backSubstituteIntoU();
    // Working copy, shape, orders and scalings of a decomposition. Raises "To be implemented." here.
    virtual void preSolvesaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat, bool saveOriginal);
};

class MatrixLDU : public MatrixDecomposition {
public:
    // applyRowOrderOnRightHandSideB, forwardSubstituteIntoL, backSubstituteIntoDU; returns solutionX.
    std::shared_ptr<FullColumn<double>> forAndBackSubsaveOriginal(std::shared_ptr<FullColumn<double>> fullCol,
                                                                  bool saveOriginal) override;
};

class LDUFullMat : public MatrixLDU {
public:
    // decomposesaveOriginal(A), then forAndBackSubsaveOriginal(b).
    std::shared_ptr<FullColumn<double>>
    basicSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    // A dense decomposition takes no sparse matrix: returns an empty result.
    std::shared_ptr<FullColumn<double>>
    basicSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    // Not provided: SimulationStoppingError("To be implemented.").
    void preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                  std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    void preSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                                  std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    // For every row i below p: f = a_ip / a_pp is stored at (i, p); unless f is 0.0,
    // a_ij -= f·a_pj for j > p.
    void forwardEliminateWithPivot(size_t p) override;
    // x[n-1] = y[m-1] / a[m-1][n-1]; x[i] = (y[i] - a[i][n-1]·x[n-1] - Σ_{i<j<n-1} a_ij·x[j]) / a_ii.
    void backSubstituteIntoDU() override;
    double getmatrixArowimaxMagnitude(size_t i) override;
    // y[i] = b[i] - Σ_{j<i} a_ij·y[j] (unit lower triangle); y replaces rightHandSideB.
    void forwardSubstituteIntoL() override;
    // matrixA := A itself (saveOriginal false) or a deep copy; shape; identity orders; row
    // scalings (a zero row raises SingularMatrixError("")).
    void preSolvesaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat, bool saveOriginal) override;

    // preSolvesaveOriginal, then doPivoting(p) and forwardEliminateWithPivot(p) for every step.
    void decomposesaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat, bool saveOriginal);
    // Not provided: SimulationStoppingError("To be implemented.").
    void decomposesaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat, bool saveOriginal);
    // A new m x n matrix, the inverse of A, solved column by column from the factors.
    std::shared_ptr<FullMatrix<double>> inversesaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                                                            bool saveOriginal);

    std::shared_ptr<FullMatrix<double>> matrixA;
};

class LDUFullMatParPv : public LDUFullMat {
public:
    // The pivot row maximises |a_ip·s_i| (row p first even when its entry is zero; zeros passed
    // over; ties keep the upper row). rows of matrixA, rowScalings and rowOrder follow the exchange;
    // the right-hand side is permuted at solve time. A best below 2^-50 raises
    // SingularMatrixError("").
    void doPivoting(size_t p) override;
};

class LDUSpMat : public MatrixLDU {
public:
    // The sparse decomposition is not provided, so both solves raise "To be implemented.".
    std::shared_ptr<FullColumn<double>>
    basicSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    std::shared_ptr<FullColumn<double>>
    basicSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    void preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                  std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    void preSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                                  std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    void forwardEliminateWithPivot(size_t p) override;
    // b[i] /= D[i]; x[n-1] = b[m-1]; x[i] = b[i] - Σ over the stored entries (j, u) of row i of
    // matrixU of x[j]·u.
    void backSubstituteIntoDU() override;
    double getmatrixArowimaxMagnitude(size_t i) override;
    // y[0] = b[0]; y[i] = b[i] - Σ over the stored entries (j, l) of row i of matrixA of l·y[j].
    void forwardSubstituteIntoL() override;

    void decomposesaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat, bool saveOriginal);
    void decomposesaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat, bool saveOriginal);

    std::shared_ptr<SparseMatrix<double>> matrixA; // the multipliers left of the diagonal
    std::shared_ptr<SparseMatrix<double>> matrixU; // unit upper triangle, rows exchanged with matrixA
    std::shared_ptr<FullColumn<double>> matrixD;   // the diagonal D
    size_t rowsToEliminateCount = static_cast<size_t>(-1);
    std::shared_ptr<std::vector<size_t>> rowsToEliminate;

protected:
    // The bottom-up pivot search of the sparse partial-pivot eliminations over matrixA, exchanging
    // the rows of matrixA and matrixU, rowScalings and rowOrder; errors carry "".
    void pivotByRule(size_t p, bool markowitz, bool recordMagnitude);
};

class LDUSpMatParPvMarko : public LDUSpMat {
public:
    // Measure |a_jp·s_j| / 2^k_j, k_j the row's entry count, with the magnitude threshold.
    void doPivoting(size_t p) override;
};

class LDUSpMatParPvPrecise : public LDUSpMat {
public:
    // Measure |a_jp·s_j|; pivotMagnitudes[p] records it.
    void doPivoting(size_t p) override;
};

} // namespace Qor
