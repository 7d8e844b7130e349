#pragma once

// Sparse Gauss elimination with full pivoting (row and column exchange), and the redundancy search
// of the position assembly built on it.
//   GESpMatFullPv        the largest remaining entry is the pivot
//   GESpMatFullPvPosIC   the search is confined to blocks of equations taken in priority order;
//                        the rows left without a usable pivot are reported as redundant
//
// Columns are exchanged only through colOrder (position -> original column) and columnPosition
// (original column -> position); rows are never rewritten. At step p every remaining row stores
// entries in the remaining columns only.
//
// Working rows. The elimination keeps its own flat copy of every conditioned row, by original row
// number, in one array per row whose storage is kept from step to step; matrixA receives the
// reduced rows (in position order) when a solve completes, and is empty otherwise. The
// entries of a row stand in no particular order during the elimination. A step scatters the pivot
// row over the columns (its value and the step's mark per column), so that a row update is one pass
// over the row, changing the entries the pivot row shares with it in place, followed by one pass
// over the pivot row that appends the fill-in; the entry of the pivot column leaves by the last
// entry taking its place. The back substitution sorts every row by original column first, so its
// sums run in ascending column. A row's largest magnitude, ties to the smallest original column,
// does not depend on the order of its entries. The sparse and dense forms of the search give the
// same values because both round every product and sum as written: the library is compiled
// without floating-point contraction.
//
// Pivot search. The rule is: the largest |a_ij| over the remaining rows, strict comparison, so of
// equal magnitudes the topmost row and within it the smallest original column. Each remaining row
// keeps its own largest magnitude (and the smallest original column holding it), and the rows of
// every block sit in an ordered set by (largest magnitude descending, position ascending). A step
// reads the top of each block's set, so it costs the blocks' count plus the re-keying of the rows
// the step changes, never a scan of all remaining entries. A row's largest magnitude is found
// again by the passes that update the row.
//
// Dense finish. Full pivoting fills the remaining rows: once their stored entries cover a share
// denseFinishShare of the remaining rows × columns (and the array stays within denseEntryLimit),
// the elimination goes on in a dense array, one row per remaining row, one slot per remaining
// column. The pivoted columns are moved to the front slots, so that every update works on one
// contiguous run: row_i[k] -= f·row_p[k] over all remaining slots, an entry that the sparse form
// does not store being 0.0 (0.0 - a·f and a - 0.0·f are what the sparse form computes or keeps,
// since every zero the elimination holds is +0.0). A row whose entry in the pivot column is an
// exact zero is passed over, as the sparse form passes over a row without one. The update yields
// the row's largest magnitude; the pivot row comes from a scan of the remaining positions, of
// equal magnitudes the first, and only in it is the smallest original column holding the largest
// magnitude looked for: the same pivots, values and verdicts as the sparse form. A matrix holding
// a not-a-number entry stays sparse throughout. Each dense row is an array of its own, made as its
// sparse row is released and released once it has been the pivot row (its entries, when the
// factor is kept, back in its sparse row), so that the finish holds only the rows still to
// eliminate; the row update runs over the slots of the columns still active.
//
// Completing the search. The search tests its pivots against the absolute 2^-50 on unscaled
// rows. After long eliminations the leftover of a dependent row is round-off of the size of the
// entries it met, which may pass that test, so the rows kept can still be dependent; and a row
// whose entries are all small may fail it although it is independent.
//
// Verifying the verdict on the constraint rows. In the assembly's system the first
// coordinateCount equations belong to the coordinates, q, and the rest to the constraints, g(q):
//     [ H   Cᵀ ] [dq]      H = W + Σ λ_k·∂²g_k/∂q², W the positive weights of the coordinates,
//     [ C   0  ] [λ ]      C = ∂g/∂q.
// An equation is redundant when its row of C is a combination of the rows of C kept; with W
// alone in H (λ = 0) the system without the redundant equations is regular exactly when the rows
// of C kept are independent. Judged on the whole system, on rows scaled to 1, the weights (10^3 to
// 10^6 against entries of C near 1) leave the coupling of a coordinate row 10^-6 of its diagonal,
// so that genuine pivots of two such couplings come near 10^-12 and the zero test cannot tell them
// from round-off on long mechanisms. The rows of C alone carry no such spread. So, whenever the
// owner gives coordinateCount, the search's set R is checked on C: the rows of C are scaled to a
// largest magnitude of 1 and searched with full pivoting, those kept by the search first in its
// block order, then the rows of R, with the zero test 20·√(m/2)·ε·g below (m the rows of C). A row
// of R that takes a pivot there is independent of the others and goes back; a kept row left
// without a pivot is dependent and joins the reported ones; a row of C without a nonzero entry is
// dependent as it stands. Where the set so found is R, R is the outcome unchanged; otherwise the
// set found is (one error, one report). The set R is kept where the verification finds nothing
// (every row of R would go back: the assembly's system is then singular for another reason, which
// no removal cures, and the search's own verdict lets the run go on as before) or cannot decide
// (an infinite entry, a coordinate equation in R). For a mechanism driven to no freedom the rows
// of C kept are square and regular, so every other row lies in their span: the margin of the
// verdict is then that of the smallest pivot, the remainders of R being exact zeros.
// Without coordinateCount (a system that is not the assembly's) the completion below runs instead.
//
// The completion. When the elimination the assembly's Newton steps start with
// (GESpMatParPvMarkoFast, in the fill-reducing order) finds the reduced system singular — the
// rows and columns of the reported equations taken out — the next pass would meet a singular
// matrix at once and search again; instead a completion pass searches the reduced system once
// more, with the same block priority, on rows scaled to a largest magnitude of 1 and with a zero
// test taken from the elimination's own round-off: a pivot is zero when below 20·√(m/2)·ε·g,
// twenty times the spread of the rounding errors that m updates leave in an entry, m the
// equations of the reduced system, ε = 2^-52 and g the largest magnitude the scaled rows have held
// so far (at least 1). The rows it leaves without a pivot join the reported ones (one error, one
// report); this repeats while that elimination still finds the reduced system singular and the
// pass finds more. Where the search was complete the reduced system is regular, no completion pass
// runs and the outcome is the search's. A search that pivots every row is checked in the same
// way (and, with coordinateCount, its empty set verified on C when that elimination finds the
// system singular).

#include <cstddef>
#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "solvers/GESpMat.h"

namespace Qor {

class PosICNewtonRaphson;

class GESpMatFullPv : public GESpMat {
public:
    using GESpMat::preSolvewithsaveOriginal;
    // Shape as the partial-pivot solvers; rows conditioned with r·2^-50 (unscaled); rowOrder,
    // colOrder and columnPosition start as the identity. A zero row raises SingularMatrixError("").
    void preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                  std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    // The largest remaining entry becomes the pivot at (p, p); pivotMagnitudes[p] records it; below
    // 2^-50 raises SingularMatrixError("").
    void doPivoting(size_t p) override;
    // col = colOrder[p]: every remaining row with an entry at col gets row_i -= (a_ic / a_pc)·row_p
    // (fill-in created as 0.0 first) and b_i -= (a_ic / a_pc)·b_p.
    void forwardEliminateWithPivot(size_t p) override;
    // x[colOrder[i]] = (b[i] - Σ a_ij·x[j] over the entries right of the diagonal) / a_i,colOrder[i],
    // for i = n-1 .. 0: the answer is in the original column order.
    void backSubstituteIntoDU() override;
    // Columns were exchanged only through the two orders, which the back substitution already
    // applied: the solve returns its answer. matrixA := the reduced rows in position order.
    void postSolve() override;

    // Whether the pivot rows are kept for the back substitution. Without them (a search that is
    // expected to end in a redundancy) each pivot row and its column's list of rows are released
    // as soon as its step has eliminated with them, and a solve that reaches the back
    // substitution raises FactorReleased instead; the caller then solves again keeping them.
    bool keepFactor = true;
    struct FactorReleased {};

    // The share of stored entries at which the remaining rows are finished densely; above 1, never.
    double denseFinishShare = 0.25;
    // The largest dense array (rows × columns) the finish makes: 2 GiB of entries. Once a quarter
    // of the remaining array is stored, the sparse rows (16 bytes an entry, besides the column
    // lists) hold more than the dense array would, so the bound only keeps a finish from asking
    // for more memory at once than a model of that size is likely to have.
    static constexpr size_t denseEntryLimit = size_t(1) << 28;
    // The entries of the last solve updated by row eliminations (the pivot row's entries besides
    // the pivot, once per eliminated row).
    size_t entryUpdates = 0;
    // Whether the last solve finished densely, and at which step.
    bool finishedDensely = false;
    size_t denseFrom = 0;

    // Original column j now stands at position columnPosition[j] (the inverse of colOrder).
    std::shared_ptr<std::vector<size_t>> columnPosition;
    // One list per original column of the rows (by original row number) that have stored an entry
    // in it; a listed row still takes part while its position is beyond the current step.
    std::shared_ptr<std::vector<std::shared_ptr<std::vector<size_t>>>> rowsOfColumn;

protected:
    // The block ends the search uses: ascending, the last one m.
    virtual std::vector<size_t> searchBlockEnds();
    // The magnitude below which a best pivot counts as zero: pivotTolerance, or 20·√(m/2)·ε·g on
    // scaled rows (see above).
    double zeroPivotLimit() const;
    // Finds the pivot among the rows of the blocks ending at or before limit, brings it to (p, p)
    // and records its magnitude; returns the magnitude.
    double pivotWithinLimit(size_t p, size_t limit);
    // rowsToEliminate := the positions beyond p of the rows with an entry in the pivot column;
    // the pivot row leaves the search.
    void listRowsToEliminate(size_t p);
    // Ends a dense finish: the dense rows back into workingRows (their nonzero entries), the
    // column lists extended by the rows that stored an entry there; nothing when sparse.
    void leaveDenseFinish();

    std::vector<size_t> blockEnds; // searchBlockEnds() of the current solve
    // Rows scaled to a largest magnitude of 1 at preparation, and the relative zero test.
    bool scaledRows = false;
    double largestMagnitude = 1.0; // g: the largest magnitude of the working rows so far

private:
    struct Entry {
        size_t column; // original column
        double value;
    };
    using WorkingRow = std::vector<Entry>;
    // The entry of row at the original column, or row.end().
    static WorkingRow::iterator entryAt(WorkingRow& row, size_t column);
    struct RowKey {
        double magnitude;
        size_t position;
        bool operator<(const RowKey& other) const {
            if (magnitude != other.magnitude) {
                return magnitude > other.magnitude;
            }
            return position < other.position;
        }
    };
    void indexRow(size_t row);
    void unindexRow(size_t row);
    void refreshRowMaximum(size_t row);
    void swapRowPositions(size_t p, size_t q);
    size_t blockOf(size_t position) const;

    std::vector<std::set<RowKey>> blockRows; // the remaining rows of each block
    std::vector<size_t> rowAtPosition;       // original row now at position i
    std::vector<size_t> positionOfRow;       // position of original row r
    std::vector<double> rowMaximum;          // largest magnitude of row r (not-a-number ignored)
    std::vector<size_t> rowMaximumColumn;    // smallest original column holding it
    std::vector<bool> rowIndexed;            // row r sits in its block's set
    std::vector<Entry> pivotEntries;         // the pivot row without the pivot
    std::vector<WorkingRow> workingRows;     // the rows by original row number
    std::vector<size_t> pivotMark;           // column j is in the pivot row of step mark - 1
    std::vector<double> pivotValueAt;        // the pivot row's entry at column j
    std::vector<size_t> updateMark;          // column j was updated by row update mark
    size_t updateCount = 0;                  // the row updates of the solve
    size_t remainingEntries = 0;             // entries stored by the rows not yet pivoted
    bool noNaN = true;                       // no not-a-number among the conditioned entries

    // The dense finish (see above).
    void enterDenseFinish(size_t p);
    void denseEliminate(size_t p);
    bool dense = false;
    size_t denseColumns = 0;             // C: the columns remaining when the finish began
    size_t denseFirst = 0;               // slots before it hold pivoted columns
    std::vector<std::unique_ptr<double[]>> denseRows; // dense row d, slot k; released once pivoted
    std::vector<size_t> denseRowOfRow;   // original row -> dense row
    std::vector<size_t> rowOfDenseRow;   // dense row -> original row
    std::vector<size_t> columnOfSlot;    // slot -> original column
    std::vector<size_t> slotOfColumn;    // original column -> slot
    std::vector<double> pivotSlots;      // the pivot row beyond its pivot slot
    std::vector<size_t> columnStamp;     // rows already listed for a column, while leaving
    std::vector<size_t> columnStart, columnFill, bucketedRows; // the dense rows by column, while leaving
};

class GESpMatFullPvPosIC : public GESpMatFullPv {
public:
    using GESpMat::basicSolvewithsaveOriginal;
    using GESpMat::preSolvewithsaveOriginal;
    // The search ends in a redundancy far more often than in an answer: it runs without keeping
    // its pivot rows, and one that pivots every row runs again from the caller's matrix and
    // right-hand side keeping them (the same steps, so the same answer).
    std::shared_ptr<FullColumn<double>>
    basicSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    // The full-pivot preparation, then blockLimits from the owner (kept as set when there is no
    // owner) and blockLimit := -1.
    void preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                  std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    // The full-pivot search confined to the rows before blockLimit, widened block by block while
    // the best pivot is below 2^-50. When no block is left, the rows from p to blockLimit - 1 are
    // redundant: SingularMatrixError("", their original equation numbers in position order).
    void doPivoting(size_t p) override;
    // The full-pivot answer, unless the fast Markowitz elimination finds the system singular and
    // the completion pass finds rows without a pivot: SingularMatrixError("", those equations).
    void postSolve() override;

    PosICNewtonRaphson* ownerSolver = nullptr; // not owned; set by the creator before solving
    // Ascending ends of the equation blocks; the last is the number of equations.
    std::shared_ptr<std::vector<size_t>> blockLimits;
    size_t blockLimit = static_cast<size_t>(-1);
    // The equations of the coordinates, which come first (taken from the owner at preparation; -1
    // without one): with it the search's set is verified on the constraint rows.
    size_t coordinateCount = static_cast<size_t>(-1);
    // Completion passes run by the last solve, or 1 when the verification changed the search's
    // set (0 when the search alone was right).
    size_t completionPasses = 0;
    // How far the verdicts of the last solve stood from their zero tests, as ratios to the limit
    // in force at the step: the smallest pivot taken and the largest magnitude left in the rows
    // reported redundant (+inf and 0 where there was none). search: the search on unscaled rows;
    // completion: the verification on the constraint rows, or over the completion passes.
    struct Margins {
        double smallestPivot = std::numeric_limits<double>::infinity();
        double largestRemainder = 0.0;
    };
    Margins searchMargins, completionMargins;
    // Whether the last solve verified the search's set on the constraint rows.
    bool verified = false;
    // The equations the search on unscaled rows reported, before any completion.
    size_t searchRedundantCount = 0;

protected:
    // blockLimits, clipped to m, with m appended when the last end falls short of it.
    std::vector<size_t> searchBlockEnds() override;

private:
    // The redundant equations found by the search, completed until the fast Markowitz elimination
    // of the reduced system is regular or a completion pass finds nothing more.
    std::vector<size_t> completedRedundantSet(std::vector<size_t> redundant);
    // The search's redundant equations checked on the constraint rows (see above).
    std::vector<size_t> verifiedRedundantSet(std::vector<size_t> redundant);
    // Whether the verification applies: a square system with its coordinates first.
    bool verifiesOnConstraintRows() const;

    std::shared_ptr<SparseMatrix<double>> searchedMatrix; // the caller's matrix, during the solve
};

} // namespace Qor
