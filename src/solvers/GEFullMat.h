#pragma once

// Dense Gauss elimination on a FullMatrix working matrix.
//   GEFullMat        the step driver and the back substitution; its preparation is not provided,
//                    so a solve raises SimulationStoppingError("To be implemented.")
//   GEFullMatParPv   row pivoting on scaled magnitudes
//   GEFullMatFullPv  full pivoting (row and column exchange)

#include <cstddef>
#include <memory>

#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/SparseMatrix.h"
#include "solvers/MatrixSolver.h"

namespace Qor {

class GEFullMat : public MatrixGaussElimination {
public:
    // preSolvewithsaveOriginal; doPivoting(p), forwardEliminateWithPivot(p) for every step;
    // backSubstituteIntoDU; postSolve. Returns solutionX.
    std::shared_ptr<FullColumn<double>>
    basicSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    // A dense solver solves no sparse matrix: returns an empty result.
    std::shared_ptr<FullColumn<double>>
    basicSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    // Not provided: SimulationStoppingError("To be implemented.").
    void preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                  std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    void preSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                                  std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    void forwardEliminateWithPivot(size_t p) override;
    void postSolve() override;
    // x[n-1] = b[m-1] / a[m-1][n-1]; x[i] = (b[i] - a[i][n-1]·x[n-1] - Σ_{i<j<n-1} a_ij·x[j]) / a_ii.
    void backSubstituteIntoDU() override;
    double getmatrixArowimaxMagnitude(size_t i) override;

    std::shared_ptr<FullMatrix<double>> matrixA;
};

class GEFullMatParPv : public GEFullMat {
public:
    // The pivot row maximises |a_ip·s_i| over i >= p (zeros passed over, ties keep the upper row);
    // rows of matrixA, rowScalings, rowOrder and rightHandSideB follow the exchange. A best below
    // 2^-50 raises SingularMatrixError("").
    void doPivoting(size_t p) override;
};

class GEFullMatFullPv : public GEFullMat {
public:
    // The first strictly largest |a_ik| over rows i >= p and columns k >= p in row-major order;
    // rows exchange with rightHandSideB and rowOrder, columns (in every row) with colOrder. A best
    // below 2^-50 raises SingularMatrixError("").
    void doPivoting(size_t p) override;
};

} // namespace Qor
