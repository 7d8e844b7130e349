#pragma once

// Sparse Gauss elimination with partial (row) pivoting. The family, base first:
//   GESpMat                  the elimination driver on a SparseMatrix working copy
//   GESpMatParPv             row pivoting: the elimination step and the back substitution
//     GESpMatParPvMarko      pivot measure |a·s| / 2^k on unscaled rows with row scalings s
//       GESpMatParPvMarkoFast  the same measure on rows pre-scaled to a largest magnitude of 1
//     GESpMatParPvPrecise    pivot measure |a·s| alone
// k is the number of entries the candidate row stores (fill-in included), so the Markowitz measure
// prefers short rows and keeps the fill-in small.
//
// The working matrix holds conditioned copies of the caller's rows: entries below 2^-50 of their
// row's largest magnitude are dropped once, at preparation. The caller's matrix is never changed.
// The three rules below work on flat rows (entries in ascending column, kept by original row
// number, their storage reused from solve to solve) and copy them into matrixA, in position order,
// when the solve ends; a derived class that overrides a step works on matrixA itself. Both forms
// store the same entries, fill-in and its explicit zeros included, and compute every entry by the
// same operations in the same order (the library is compiled without floating-point contraction,
// so that a - f·b is rounded the same way in both).
//
// Pivot search. At step p every row at a position >= p stores entries in columns >= p only, so a
// row holds an entry in column p exactly when its first entry is at column p. Each column keeps
// the list of rows (by original row number) that have ever stored an entry in it; the list is
// extended when fill-in creates an entry, and a row is a candidate at step p when its current
// position is >= p. The search therefore touches only the rows of column p, never every remaining
// row, and picks the same row as a bottom-up scan with strict comparison: the largest measure, and
// of equal measures the row lowest in the matrix.
//
// Threshold pivoting. The Markowitz measure alone can prefer a pivot many orders of magnitude
// below the largest candidate of its column, which lets the elimination grow the entries until
// the answer is plainly wrong. A candidate therefore competes by its measure only when its
// magnitude is at least relativePivotThreshold times the largest candidate magnitude of the
// column; the largest candidate always competes.
//
// Fill-reducing order. With fillReducingOrder set, a square system is first renumbered
// symmetrically, unknowns and equations alike, in a minimum-degree order of the pattern of A + Aᵀ
// (MinimumDegreeOrder.h), which is kept while the pattern stays the same. The permuted system is
// eliminated by the same pivot rule and threshold, and its answer is given back in the original
// numbering. Whether a matrix is singular is decided by the natural order: a singular verdict on
// the permuted system is checked by eliminating the caller's system as it stands, whose verdict
// (its error, or its answer) is the solve's. Row pivoting may leave the diagonal of the permuted
// system (the multipliers of a constrained system have none), and then the order can fill in more
// than the natural numbering, which the Markowitz measure already keeps sparse. Each pattern
// therefore measures the work of both once (the natural trial is abandoned as soon as it exceeds
// the permuted one) and is eliminated from then on in the cheaper.
//
// The permuted elimination works on its own copy of
// the right-hand side, as does the trial of the natural numbering below; only the natural one
// reduces the caller's in place (saveOriginal false).
//
// Not-a-number entries are kept by the conditioning, and a candidate whose magnitude is not a
// number is taken as the pivot, so that a NaN in the matrix always reaches the answer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/SparseMatrix.h"
#include "solvers/MatrixSolver.h"
#include "solvers/MinimumDegreeOrder.h"

namespace Qor {

class GESpMat : public MatrixGaussElimination {
public:
    // preSolvewithsaveOriginal; doPivoting(p) and forwardEliminateWithPivot(p) for p = 0 .. m - 1;
    // backSubstituteIntoDU; postSolve. Returns solutionX.
    std::shared_ptr<FullColumn<double>>
    basicSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    // A dense matrix is copied into a sparse one (its nonzero elements) and solved as above.
    std::shared_ptr<FullColumn<double>>
    basicSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    // Both raise SimulationStoppingError("To be implemented."): the pivot rules prepare.
    void preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                  std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    void preSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                                  std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    // The largest magnitude of row i of matrixA.
    double getmatrixArowimaxMagnitude(size_t i) override;

    std::shared_ptr<SparseMatrix<double>> matrixA;
    // How many entries of rowsToEliminate the current elimination step uses.
    size_t rowsToEliminateCount = static_cast<size_t>(-1);
    // Positions of the rows below the pivot that store an entry in the pivot column.
    std::shared_ptr<std::vector<size_t>> rowsToEliminate;
};

class GESpMatParPv : public GESpMat {
public:
    using GESpMat::basicSolvewithsaveOriginal;
    // The solve of GESpMat, on the system in the fill-reducing order when fillReducingOrder is set
    // and the matrix is square; otherwise as it stands.
    std::shared_ptr<FullColumn<double>>
    basicSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    // For every listed row i: f = a_ip / a_pp; the entry at column p is erased; every other entry
    // (j, a_pj) of the pivot row updates row i's entry j -= a_pj·f (fill-in created as 0.0 first
    // and kept when it becomes 0.0); b_i -= f·b_p. The pivot row itself is not divided.
    void forwardEliminateWithPivot(size_t p) override;
    // x[n-1] = b[m-1] / a(m-1, n-1); x[i] = (b[i] - Σ_{j>i} a_ij·x[j]) / a_ii for i = n-2 .. 0.
    void backSubstituteIntoDU() override;
    // Only rows were exchanged, so x is already in the original column order: does nothing.
    void postSolve() override;

    // A candidate competes by its Markowitz measure only when its magnitude is at least this
    // fraction of the largest candidate magnitude of its column.
    static constexpr double relativePivotThreshold = 0.01;

    // True when h1 / 2^k1 > h2 / 2^k2 for magnitudes h >= 0, compared exactly for any entry count
    // (2^k is never formed, so rows of 1024 entries or more are measured correctly).
    static bool measureGreater(double h1, size_t k1, double h2, size_t k2);

    // Eliminate square systems in the fill-reducing order (off: in the order they come).
    bool fillReducingOrder = false;
    // Where the orders are kept: shared by the eliminations of one system, so that an order outlives
    // the elimination that made it; without it, the elimination keeps the order of its last pattern.
    std::shared_ptr<MinimumDegreeOrders> fillReducingOrders;
    // Switches fillReducingOrder on; with `shared` given, the orders are those it holds (made on
    // first use), so that they outlive this elimination and serve every phase of one system.
    void useFillReducingOrders(std::shared_ptr<MinimumDegreeOrders>* shared);

    // The library's rules (MarkoFast, Marko, Precise) eliminate on flat rows of their own and copy
    // the reduced rows into matrixA when a solve ends, completed or not. A caller that never reads
    // matrixA (the phase solvers' kept eliminations) switches the copy off; matrixA then stays as
    // the solve found it until reducedMatrix() or publishFlatRows() builds it from the last solve.
    bool publishReducedMatrix = true;
    void publishFlatRows();
    // matrixA after the last solve, whatever publishReducedMatrix: the reduced rows are copied in
    // first when the solve left them in its flat rows only.
    const std::shared_ptr<SparseMatrix<double>>& reducedMatrix();
    // The largest magnitude of row i of the reduced matrix (reducedMatrix()).
    double getmatrixArowimaxMagnitude(size_t i) override;

    // Whether the solve works on flat rows (true) or on matrixA through the steps of the protocol
    // (false, the base's answer). The three rules answer true; a class derived from them that
    // overrides a step of the solve (preSolvewithsaveOriginal, doPivoting, forwardEliminateWithPivot,
    // backSubstituteIntoDU) answers false, so that its steps are the ones that run.
    virtual bool eliminatesOnFlatRows() const { return false; }

protected:
    // The solve of basicSolvewithsaveOriginal, without the choice of storage.
    std::shared_ptr<FullColumn<double>> solveInFillReducingOrder(std::shared_ptr<SparseMatrix<double>> spMat,
                                                                 std::shared_ptr<FullColumn<double>> fullCol,
                                                                 bool saveOriginal);
    // After a solve, completed or not: matrixA receives the flat rows, or is marked as lacking them.
    void endFlatSolve();
    // forwardEliminateWithPivot and backSubstituteIntoDU on the flat rows.
    void forwardEliminateFlat(size_t p);
    void backSubstituteFlat();

    // True when the buffers of the last solve fit a matrix of A's shape. Otherwise m and n are
    // taken from A (a matrix without rows raises std::out_of_range), and matrixA and
    // rowsToEliminate are made anew.
    bool keepShapeOf(const SparseMatrix<double>& spMat);
    // The right-hand side of the solve: a copy of b, or b itself.
    void takeRightHandSide(const std::shared_ptr<FullColumn<double>>& fullCol, bool saveOriginal);
    // Empties the column lists and sets every row at its original position.
    void startRowIndex();
    // Copies the caller's source row of working row i into sourceEntries and returns its largest
    // magnitude; an empty slot counts as a row without entries, and a row holding an infinite entry
    // as a zero row (both are singular). The caller's row is walked once, for both.
    double gatherSourceRow(const SparseMatrix<double>& spMat, size_t i);
    // The caller's row that working row i is made from.
    size_t sourceRow(size_t i) const { return ordered ? activeOrder->order[i] : i; }
    // Slot i of matrixA := the entries of the gathered source row of magnitude at least tol,
    // multiplied by f first when scaled, in the columns of the current numbering; their columns
    // are listed.
    void placeWorkingRow(size_t i, bool scaled, double f, double tol);

    // The pivot search shared by the three rules. scaled: magnitudes are |a·rowScalings[j]|;
    // markowitz: the measure is magnitude / 2^k; swapRowOrder: rowOrder follows the rows;
    // recordMagnitude: pivotMagnitudes[p] := the pivot magnitude.
    void pivotByRule(size_t p, bool scaled, bool markowitz, bool swapRowOrder, bool recordMagnitude,
                     const char* message);
    // Exchanges the rows at positions p and q with everything that follows them.
    void swapRows(size_t p, size_t q, bool swapScalings, bool swapRowOrder);

    // Thrown by an elimination whose work exceeds workLimit.
    struct AbandonedElimination {};
    struct Candidate {
        size_t row; // original row number
        double magnitude;
        size_t count; // entries stored by the row
    };
    std::vector<size_t> rowAtPosition;                   // original row number now at position i
    std::vector<size_t> positionOfRow;                   // position of original row r
    // Rows (original numbers, below 2^32: startRowIndex checks) that have stored an entry in column j;
    // a list grows by one for every fill-in of its column, so that its entries are kept narrow.
    std::vector<std::vector<std::uint32_t>> rowsWithColumn;
    std::vector<Candidate> candidates;                   // work list of the pivot search
    std::vector<std::pair<size_t, double>> pivotEntries; // the pivot row right of the pivot
    std::vector<std::pair<size_t, double>> rowEntries;   // a row being renumbered
    MinimumDegreeOrder ownOrder;                         // the order of the last pattern, unshared
    MinimumDegreeOrder* activeOrder = nullptr;           // the order of the current solve
    size_t eliminationWork = 0;                          // row-update entries of the current solve
    size_t workLimit = static_cast<size_t>(-1);          // beyond it the current solve is abandoned
    bool ordered = false;                                // the current solve runs in that order

    // Flat working rows: entries in ascending column, by original row number. A row update by a
    // pivot row of comparable length merges the two into a buffer copied back into the row. A long
    // row updated by a short pivot row (under an eighth of its length) is updated in its own
    // storage instead, so that its entries are not all walked: the pivot row's columns are sought
    // from the last one found, in steps that double; the entries that exist are updated where they
    // stand, and the first entry's removal and the fill-in's places move the runs of entries
    // between them, each once. Both compute every entry by the same operation.
    struct FlatEntry {
        size_t column;
        double value;
    };
    using FlatRow = std::vector<FlatEntry>;
    struct FillIn {
        size_t before; // position in the row, before the update, of the first entry right of it
        FlatEntry entry;
    };
    std::vector<FlatRow> flatRows;          // working row of original row r
    std::vector<size_t> flatRowDimensions;  // the dimension of the caller's row r
    std::vector<FillIn> fillIns;            // the fill-in of the row being updated, in column order
    FlatRow mergedRow;                      // a merge's result, copied back into the row
    // row -= f·pivotRow right of the pivot, by the merge; the row's first entry is dropped.
    void mergeUpdate(FlatRow& row, const FlatRow& pivotRow, double f, size_t rowId);
    // The first position at or after `from` whose column is not below j: the entries from `from`
    // on are probed 1, 2, 4 … ahead, then the last gap is bisected.
    static size_t seekColumn(const FlatRow& row, size_t from, size_t j);
    FlatRow sourceEntries;                  // the caller's row being prepared
    size_t sourceDimension = 0;             // and its dimension
    bool flat = false;                      // the current solve works on flatRows
    bool flatRowsUnpublished = false;       // the last solve's reduced rows are not in matrixA yet
};

class GESpMatParPvMarko : public GESpMatParPv {
public:
    using GESpMat::preSolvewithsaveOriginal;
    // rowScalings[i] = 1/r; row i of matrixA = row i of A conditioned with r·2^-50 (unscaled), r
    // the row's largest magnitude. A row without a nonzero entry raises SingularMatrixError("").
    void preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                  std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    // Measure |a_jp·s_j| / 2^k_j; errors carry "".
    void doPivoting(size_t p) override;

    // Eliminates on flat rows (see GESpMatParPv).
    bool eliminatesOnFlatRows() const override { return true; }
};

class GESpMatParPvMarkoFast : public GESpMatParPvMarko {
public:
    using GESpMat::preSolvewithsaveOriginal;
    // Row i of matrixA = row i of A scaled by 1/r with scaled entries below 2^-50 dropped; b_i is
    // scaled by 1/r too (the caller's column itself when saveOriginal is false).
    void preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                  std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    // Measure |a_jp| / 2^k_j on the pre-scaled rows; errors carry "".
    void doPivoting(size_t p) override;
};

class GESpMatParPvPrecise : public GESpMatParPv {
public:
    using GESpMat::preSolvewithsaveOriginal;
    // As Marko's preparation, with rowOrder[i] := i; a zero row raises
    // SingularMatrixError("preSolvewithsaveOriginal").
    void preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                  std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    // Measure |a_jp·s_j|; pivotMagnitudes[p] records it; errors carry "doPivoting".
    void doPivoting(size_t p) override;

    // Demonstration: solves [[1, 1, 0], [1, 1, 1], [0, 1, 1]]·x = (1, 2, 3), x = (-1, 2, 1).
    static void runSpMat();

    // Eliminates on flat rows (see GESpMatParPv).
    bool eliminatesOnFlatRows() const override { return true; }
};

// The two partial-pivot eliminations a phase solver switches between, each made on first use and
// kept with its buffers. A solve starts from the caller's matrix and right-hand side alone (the
// fill-reducing orders live with the system, not here), so a kept elimination answers exactly as a
// new one would; handing one out re-initialises it as the factory does. Their reduced rows are
// copied into matrixA only on demand (publishFlatRows).
class KeptEliminations {
public:
    std::shared_ptr<MatrixSolver> markoFast();
    std::shared_ptr<MatrixSolver> precise();

private:
    std::shared_ptr<GESpMatParPvMarkoFast> fast;
    std::shared_ptr<GESpMatParPvPrecise> exact;
};

} // namespace Qor
