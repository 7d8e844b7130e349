#pragma once

// The matrix solvers: every linear system A·x = b of the solver, A square, is answered by one of
// them. The family, base first:
//   MatrixSolver            the solve protocol, the working vectors, the pivot tolerance, the timing
//   MatrixGaussElimination  Gauss elimination (adds nothing)
//     GESpMat ...           sparse elimination, partial pivoting (GESpMat.h), full pivoting
//                           (GESpMatFullPv.h)
//     GEFullMat ...         dense elimination (GEFullMat.h)
//   MatrixDecomposition ... factor once, solve for many right-hand sides (MatrixLDU.h)
//   EigenDecomposition ...  principal moments of inertia (MomentOfInertiaSolver.h)
//
// A solve runs: preSolvewithsaveOriginal (shape, working copy, scalings), then for every step p
// doPivoting(p) and forwardEliminateWithPivot(p), then backSubstituteIntoDU, then postSolve.
// saveOriginal = false lets a solver reduce the caller's right-hand side in place instead of a copy.

#include <cstddef>
#include <memory>
#include <string>

#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"
#include "numerics/SparseMatrix.h"
#include "solvers/Solver.h"

namespace Qor {

class MatrixSolver : public Solver {
public:
    // Sets the pivot tolerance 2^-50.
    void initialize() override;
    // A matrix solver works for no driver: does nothing.
    void setSystem(Solver* sys) override;

    // Solves A·x = b through the timed solve and returns solutionX.
    virtual std::shared_ptr<FullColumn<double>>
    solvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                          std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal);
    virtual std::shared_ptr<FullColumn<double>>
    solvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                          std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal);
    // The basic solve between two reads of the monotonic clock; the duration goes to
    // solveMilliseconds. Returns solutionX.
    virtual std::shared_ptr<FullColumn<double>>
    timedSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal);
    // The dense form is timed and solved the same way, so that a dense system handed to any matrix
    // solver is solved (or raises) instead of leaving the answer of an earlier solve in place.
    virtual std::shared_ptr<FullColumn<double>>
    timedSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal);
    virtual std::shared_ptr<FullColumn<double>>
    basicSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) = 0;
    virtual std::shared_ptr<FullColumn<double>>
    basicSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) = 0;
    // Shape, working copy of the matrix, right-hand side and scalings of one solve.
    virtual void preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                          std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) = 0;
    virtual void preSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                                          std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) = 0;
    // Chooses the pivot of step p and brings it to position (p, p).
    virtual void doPivoting(size_t p) = 0;
    // Removes column p from the rows below the pivot.
    virtual void forwardEliminateWithPivot(size_t p) = 0;
    // Solves the reduced upper-triangular system into solutionX.
    virtual void backSubstituteIntoDU() = 0;
    // Undoes what the pivoting did to the order of the unknowns.
    virtual void postSolve() = 0;
    // rowScalings := a new column of m zeros; rowScalings[i] = 1 / (largest magnitude of row i) for
    // i in [begin, end). A row without a nonzero element raises SingularMatrixError("").
    virtual void findScalingsForRowRange(size_t begin, size_t end);
    // The largest magnitude of row i of the working matrix.
    virtual double getmatrixArowimaxMagnitude(size_t i) = 0;

    // Scaled partial pivoting on a dense working matrix a: the row i >= p with the largest
    // |a(i, p)·rowScalings[i]| (the upper row on ties; zeros never compete) is exchanged with row p,
    // together with rowScalings, rowOrder and, when swapRightHandSide, rightHandSideB. Records the
    // pivot's scaled magnitude in pivotMagnitudes[p]; one below pivotTolerance raises
    // SingularMatrixError("").
    void doScaledPartialPivoting(FullMatrix<double>& a, size_t p, bool swapRightHandSide);
    [[noreturn]] void throwSingularMatrixError(const std::string& message);
    [[noreturn]] void throwSingularMatrixError(const std::string& message,
                                               std::shared_ptr<FullColumn<size_t>> redundantEqnNos);

    // 2^-50 = 8.881784197001252e-16, four times the double epsilon.
    static constexpr double defaultPivotTolerance = 8.881784197001252e-16;

    size_t m = 0; // rows of the last matrix
    size_t n = 0; // columns of the last matrix (the dimension of row 0)
    std::shared_ptr<FullColumn<double>> solutionX;
    std::shared_ptr<FullColumn<double>> rightHandSideB;  // reduced by the elimination
    std::shared_ptr<FullColumn<double>> rowScalings;     // 1 / (largest magnitude of original row i)
    std::shared_ptr<FullColumn<double>> pivotMagnitudes; // magnitude of the pivot of step p
    std::shared_ptr<FullColumn<size_t>> rowOrder;        // original row now at position p
    std::shared_ptr<FullRow<size_t>> colOrder;           // original column now at position p
    // Both the singular-pivot threshold and the relative size below which entries are dropped.
    double pivotTolerance = 0.0;
    double solveMilliseconds = 0.0;
};

// Gauss elimination, the common base of the sparse and dense eliminations.
class MatrixGaussElimination : public MatrixSolver {};

} // namespace Qor
