#include "solvers/GESpMatFullPv.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "solvers/PosNewtonRaphson.h"

namespace Qor {

namespace {

constexpr size_t noColumn = static_cast<size_t>(-1);

[[noreturn]] void throwMissingEntry() {
    throw std::out_of_range("invalid map<K, T> key");
}

} // namespace

// ------------------------------------------------------------------------------ GESpMatFullPv

void GESpMatFullPv::preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                             std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) {
    const SparseMatrix<double>& a = *spMat;
    if (a.empty()) {
        throw std::out_of_range("invalid vector subscript");
    }
    const size_t rows = a.size();
    const size_t cols = a[0] ? a[0]->n : 0;
    if (!(matrixA && columnPosition && rowsOfColumn && rows == m && cols == n)) {
        m = rows;
        n = cols;
        matrixA = std::make_shared<SparseMatrix<double>>(m);
        rowsToEliminate = std::make_shared<std::vector<size_t>>();
        pivotMagnitudes = std::make_shared<FullColumn<double>>(m);
        rowOrder = std::make_shared<FullColumn<size_t>>(m);
        colOrder = std::make_shared<FullRow<size_t>>(n);
        columnPosition = std::make_shared<std::vector<size_t>>(n);
        rowsOfColumn = std::make_shared<std::vector<std::shared_ptr<std::vector<size_t>>>>(n);
        for (auto& list : *rowsOfColumn) {
            list = std::make_shared<std::vector<size_t>>();
        }
    }
    rightHandSideB = saveOriginal ? fullCol->copy() : fullCol;
    for (auto& list : *rowsOfColumn) {
        list->clear();
    }
    rowAtPosition.resize(m);
    positionOfRow.resize(m);
    std::iota(rowAtPosition.begin(), rowAtPosition.end(), size_t(0));
    std::iota(positionOfRow.begin(), positionOfRow.end(), size_t(0));
    rowMaximum.assign(m, 0.0);
    rowMaximumColumn.assign(m, noColumn);
    rowIndexed.assign(m, false);

    workingRows.resize(m);
    pivotMark.assign(n, 0);
    pivotValueAt.assign(n, 0.0);
    updateMark.assign(n, 0);
    updateCount = 0;
    largestMagnitude = 1.0;
    remainingEntries = 0;
    noNaN = true;
    dense = false;
    finishedDensely = false;
    denseFrom = 0;
    entryUpdates = 0;
    for (size_t i = 0; i < m; i++) {
        double maxRowMagnitude = a[i] ? a[i]->maxMagnitude() : 0.0;
        // A zero row is singular; so is a row with an infinite entry, whose finite entries would
        // otherwise all be dropped as negligible against it.
        if (maxRowMagnitude == 0.0 || std::isinf(maxRowMagnitude)) {
            throwSingularMatrixError("");
        }
        // The entries that the conditioned copy keeps: not below r·2^-50 (not-a-number kept).
        const double tol = maxRowMagnitude * pivotTolerance;
        WorkingRow& row = workingRows[i];
        row.clear();
        for (const auto& [j, value] : *a[i]) {
            if (std::abs(value) < tol) {
                continue;
            }
            if (j >= n) {
                throw std::out_of_range("invalid vector subscript");
            }
            (*rowsOfColumn)[j]->push_back(i);
            row.push_back({j, scaledRows ? value / maxRowMagnitude : value});
            noNaN = noNaN && !std::isnan(value);
        }
        remainingEntries += row.size();
        if (scaledRows) {
            (*rightHandSideB)[i] = (*rightHandSideB)[i] / maxRowMagnitude;
        }
        (*rowOrder)[i] = i;
        // matrixA holds the reduced rows only after a completed solve, in rows of its own.
        (*matrixA)[i] = std::make_shared<SparseRow<double>>(n);
    }
    for (size_t j = 0; j < n; j++) {
        (*colOrder)[j] = j;
        (*columnPosition)[j] = j;
    }

    blockEnds = searchBlockEnds();
    blockRows.resize(blockEnds.size());
    for (auto& set : blockRows) {
        set.clear();
    }
    for (size_t r = 0; r < m; r++) {
        refreshRowMaximum(r);
        indexRow(r);
    }
}

std::vector<size_t> GESpMatFullPv::searchBlockEnds() {
    return {m};
}

double GESpMatFullPv::zeroPivotLimit() const {
    if (!scaledRows) {
        return pivotTolerance;
    }
    // Each update a - l·u rounds twice (the product, then the difference), each time by at most
    // ε/2 of a magnitude bounded by g. Over the k < m updates of an entry these errors add up like
    // independent random steps, of spread √(2m)·(ε/2)·g = √(m/2)·ε·g (the worst case, m·ε·g, is
    // never approached); the remainder of a dependent row is such an error alone. A pivot below
    // twenty times that spread is taken for zero.
    const double spread = std::sqrt(0.5 * static_cast<double>(m)) * std::numeric_limits<double>::epsilon();
    return 20.0 * spread * largestMagnitude;
}

size_t GESpMatFullPv::blockOf(size_t position) const {
    return static_cast<size_t>(std::upper_bound(blockEnds.begin(), blockEnds.end(), position) -
                               blockEnds.begin());
}

void GESpMatFullPv::indexRow(size_t row) {
    blockRows[blockOf(positionOfRow[row])].insert({rowMaximum[row], positionOfRow[row]});
    rowIndexed[row] = true;
}

void GESpMatFullPv::unindexRow(size_t row) {
    if (rowIndexed[row]) {
        blockRows[blockOf(positionOfRow[row])].erase({rowMaximum[row], positionOfRow[row]});
        rowIndexed[row] = false;
    }
}

GESpMatFullPv::WorkingRow::iterator GESpMatFullPv::entryAt(WorkingRow& row, size_t column) {
    auto entry = std::lower_bound(row.begin(), row.end(), column,
                                  [](const Entry& e, size_t j) { return e.column < j; });
    return (entry != row.end() && entry->column == column) ? entry : row.end();
}

// Whether an entry of magnitude `magnitude` in column j replaces the row's largest so far: the
// larger magnitude, of equal nonzero ones the smaller original column; NaN never compares larger.
static inline bool supersedes(double magnitude, size_t j, double largest, size_t column) {
    return magnitude > largest || (magnitude == largest && magnitude > 0.0 && j < column);
}

void GESpMatFullPv::refreshRowMaximum(size_t row) {
    // The largest magnitude, of equal ones the smallest original column; NaN never compares larger.
    double largest = 0.0;
    size_t column = noColumn;
    for (const auto& [j, value] : workingRows[row]) {
        double magnitude = std::abs(value);
        if (supersedes(magnitude, j, largest, column)) {
            largest = magnitude;
            column = j;
        }
    }
    rowMaximum[row] = largest;
    rowMaximumColumn[row] = column;
}

void GESpMatFullPv::swapRowPositions(size_t p, size_t q) {
    const size_t rowP = rowAtPosition[p];
    const size_t rowQ = rowAtPosition[q];
    const bool indexedP = rowIndexed[rowP];
    const bool indexedQ = rowIndexed[rowQ];
    unindexRow(rowP);
    unindexRow(rowQ);
    rightHandSideB->swapElems(p, q);
    rowOrder->swapElems(p, q);
    std::swap(rowAtPosition[p], rowAtPosition[q]);
    positionOfRow[rowP] = q;
    positionOfRow[rowQ] = p;
    if (indexedP) {
        indexRow(rowP);
    }
    if (indexedQ) {
        indexRow(rowQ);
    }
}

namespace {
size_t smallestColumnAt(const double* row, const size_t* column, double largest, size_t count);
} // namespace

double GESpMatFullPv::pivotWithinLimit(size_t p, size_t limit) {
    if (!dense && noNaN && p < std::min(m, n)) {
        const size_t rows = m - p, columns = n - p;
        if (rows * columns <= denseEntryLimit &&
            static_cast<double>(remainingEntries) >= denseFinishShare * static_cast<double>(rows * columns)) {
            enterDenseFinish(p);
        }
    }
    double best = 0.0;
    size_t pivotPosition = p;
    size_t pivotColumnPosition = p;
    bool found = false;
    size_t bestRowPosition = 0;
    if (dense) {
        // The blocks are ranges of positions: the rows of the blocks ending at or before limit are
        // those before it. Of equal magnitudes the first position, as the ordered sets give it.
        for (size_t q = p; q < std::min(limit, m); q++) {
            const double magnitude = rowMaximum[rowAtPosition[q]];
            if (magnitude > best) {
                best = magnitude;
                bestRowPosition = q;
                found = true;
            }
        }
    }
    for (size_t k = 0; !dense && k < blockEnds.size() && blockEnds[k] <= limit; k++) {
        if (blockRows[k].empty()) {
            continue;
        }
        const RowKey& top = *blockRows[k].begin();
        // Blocks come in ascending positions, so a tie keeps the earlier block's row.
        if (top.magnitude > best) {
            best = top.magnitude;
            bestRowPosition = top.position;
            found = true;
        }
    }
    if (found) {
        const size_t row = rowAtPosition[bestRowPosition];
        if (dense) {
            // Of equal largest magnitudes the smallest original column.
            const size_t first = denseFirst;
            rowMaximumColumn[row] =
                smallestColumnAt(denseRows[denseRowOfRow[row]].get() + first,
                                 columnOfSlot.data() + first, best, denseColumns - first);
        }
        pivotPosition = bestRowPosition;
        pivotColumnPosition = (*columnPosition)[rowMaximumColumn[row]];
    }
    if (pivotPosition != p) {
        swapRowPositions(p, pivotPosition);
    }
    if (pivotColumnPosition != p) {
        FullRow<size_t>& order = *colOrder;
        order.swapElems(p, pivotColumnPosition);
        (*columnPosition)[order[p]] = p;
        (*columnPosition)[order[pivotColumnPosition]] = pivotColumnPosition;
    }
    (*pivotMagnitudes)[p] = best;
    return best;
}

void GESpMatFullPv::listRowsToEliminate(size_t p) {
    const size_t column = (*colOrder)[p];
    rowsToEliminate->clear();
    if (dense) {
        // The pivot column moves to the first remaining slot in the rows not yet pivoted (the
        // pivoted ones left the array), in the same pass that lists the rows
        // holding a nonzero there.
        const size_t pivotSlot = slotOfColumn[column], s0 = denseFirst;
        for (size_t q = p; q < m; q++) {
            double* row = denseRows[denseRowOfRow[rowAtPosition[q]]].get();
            std::swap(row[pivotSlot], row[s0]);
            if (q > p && row[s0] != 0.0) {
                rowsToEliminate->push_back(q);
            }
        }
        std::swap(columnOfSlot[pivotSlot], columnOfSlot[s0]);
        slotOfColumn[columnOfSlot[pivotSlot]] = pivotSlot;
        slotOfColumn[columnOfSlot[s0]] = s0;
        rowsToEliminateCount = rowsToEliminate->size();
        return;
    }
    remainingEntries -= workingRows[rowAtPosition[p]].size();
    for (size_t row : *(*rowsOfColumn)[column]) {
        size_t position = positionOfRow[row];
        if (position > p) {
            rowsToEliminate->push_back(position);
        }
    }
    rowsToEliminateCount = rowsToEliminate->size();
    unindexRow(rowAtPosition[p]);
}

void GESpMatFullPv::doPivoting(size_t p) {
    if (pivotWithinLimit(p, m) < zeroPivotLimit()) {
        leaveDenseFinish();
        throwSingularMatrixError("");
    }
    listRowsToEliminate(p);
}

void GESpMatFullPv::forwardEliminateWithPivot(size_t p) {
    if (dense) {
        denseEliminate(p);
        return;
    }
    const size_t column = (*colOrder)[p];
    const WorkingRow& pivotRow = workingRows[rowAtPosition[p]];
    // The pivot row's other entries, collected and scattered once for all the rows to eliminate.
    const size_t mark = p + 1;
    bool pivotFound = false;
    double app = 0.0;
    pivotEntries.clear();
    for (const Entry& entry : pivotRow) {
        if (entry.column == column) {
            pivotFound = true;
            app = entry.value;
        } else {
            pivotEntries.push_back(entry);
            pivotMark[entry.column] = mark;
            pivotValueAt[entry.column] = entry.value;
        }
    }
    if (!pivotFound) {
        throwMissingEntry();
    }
    FullColumn<double>& b = *rightHandSideB;
    const double bp = b[p];
    for (size_t k = 0; k < rowsToEliminateCount; k++) {
        const size_t i = (*rowsToEliminate)[k];
        const size_t rowId = rowAtPosition[i];
        WorkingRow& row = workingRows[rowId];
        auto entry =
            std::find_if(row.begin(), row.end(), [column](const Entry& e) { return e.column == column; });
        if (entry == row.end()) {
            continue;
        }
        unindexRow(rowId);
        const double aic = entry->value;
        *entry = row.back();
        row.pop_back();
        const size_t before = row.size();
        const double f = aic / app;
        // row_i -= f·row_p: the shared entries in place, then the fill-in, created as 0.0 - a_pj·f.
        // The same passes find the row's new largest magnitude, as refreshRowMaximum does.
        const size_t update = ++updateCount;
        double largest = 0.0;
        size_t largestColumn = noColumn;
        auto consider = [&](size_t j, double value) {
            double magnitude = std::abs(value);
            if (supersedes(magnitude, j, largest, largestColumn)) {
                largest = magnitude;
                largestColumn = j;
            }
        };
        for (Entry& e : row) {
            if (pivotMark[e.column] == mark) {
                e.value = e.value - pivotValueAt[e.column] * f;
                updateMark[e.column] = update;
            }
            consider(e.column, e.value);
        }
        for (const auto& [j, apj] : pivotEntries) {
            if (updateMark[j] != update) {
                const double value = 0.0 - apj * f;
                row.push_back({j, value});
                (*rowsOfColumn)[j]->push_back(rowId);
                consider(j, value);
            }
        }
        b[i] = b[i] - f * bp;
        remainingEntries += row.size() - before - 1;
        entryUpdates += pivotEntries.size();
        if (largest > largestMagnitude) {
            largestMagnitude = largest;
        }
        rowMaximum[rowId] = largest;
        rowMaximumColumn[rowId] = largestColumn;
        indexRow(rowId);
    }
    if (!keepFactor) {
        WorkingRow().swap(workingRows[rowAtPosition[p]]);
        std::vector<size_t>().swap(*(*rowsOfColumn)[column]);
    }
}

void GESpMatFullPv::enterDenseFinish(size_t p) {
    dense = true;
    finishedDensely = true;
    denseFrom = p;
    const size_t rows = m - p;
    denseColumns = n - p;
    denseFirst = 0;
    // The slots in ascending original column (any order would do: ties compare the columns).
    columnOfSlot.assign(colOrder->begin() + static_cast<std::ptrdiff_t>(p), colOrder->end());
    std::sort(columnOfSlot.begin(), columnOfSlot.end());
    slotOfColumn.assign(n, noColumn);
    for (size_t k = 0; k < denseColumns; k++) {
        slotOfColumn[columnOfSlot[k]] = k;
    }
    denseRowOfRow.assign(m, noColumn);
    rowOfDenseRow.resize(rows);
    if (!keepFactor) {
        // Only the lists of the pivot columns of the sparse steps are read (see listRowsToEliminate).
        for (size_t q = p; q < n; q++) {
            std::vector<size_t>().swap(*(*rowsOfColumn)[(*colOrder)[q]]);
        }
    }
    // Each row's sparse storage is released as its dense row is made, so that the dense rows can
    // take the memory the sparse ones leave.
    denseRows.clear();
    denseRows.resize(rows);
    for (size_t d = 0; d < rows; d++) {
        const size_t row = rowAtPosition[p + d];
        denseRowOfRow[row] = d;
        rowOfDenseRow[d] = row;
        denseRows[d] = std::make_unique<double[]>(denseColumns);
        double* values = denseRows[d].get();
        for (const auto& [j, value] : workingRows[row]) {
            values[slotOfColumn[j]] = value;
        }
        WorkingRow().swap(workingRows[row]);
        rowIndexed[row] = false;
    }
    for (auto& set : blockRows) {
        set.clear();
    }
}

namespace {

// row[k] = row[k] - u[k]·f for k < count: one product and one difference per entry, rounded as
// the sparse update rounds them (four lanes at a time in two pairs where the target has them;
// each lane is the same IEEE operation, so the order of the entries does not matter). Returns the
// largest |row[k]| afterwards (0.0 for none; NaN ignored).
double subtractMultiple(double* __restrict row, const double* __restrict u, double f, size_t count) {
    size_t k = 0;
    double largest = 0.0;
#if defined(__SSE2__)
    const __m128d factor = _mm_set1_pd(f);
    const __m128d sign = _mm_set1_pd(-0.0);
    __m128d lanes = _mm_setzero_pd(), moreLanes = _mm_setzero_pd();
    for (; k + 4 <= count; k += 4) {
        const __m128d value = _mm_sub_pd(_mm_loadu_pd(row + k), _mm_mul_pd(_mm_loadu_pd(u + k), factor));
        const __m128d next = _mm_sub_pd(_mm_loadu_pd(row + k + 2), _mm_mul_pd(_mm_loadu_pd(u + k + 2), factor));
        _mm_storeu_pd(row + k, value);
        _mm_storeu_pd(row + k + 2, next);
        // The running maximum is the second operand, which _mm_max_pd keeps against a NaN.
        lanes = _mm_max_pd(_mm_andnot_pd(sign, value), lanes);
        moreLanes = _mm_max_pd(_mm_andnot_pd(sign, next), moreLanes);
    }
    if (k + 2 <= count) {
        const __m128d value = _mm_sub_pd(_mm_loadu_pd(row + k), _mm_mul_pd(_mm_loadu_pd(u + k), factor));
        _mm_storeu_pd(row + k, value);
        lanes = _mm_max_pd(_mm_andnot_pd(sign, value), lanes);
        k += 2;
    }
    // Both operands are magnitudes or zero: the maximum of the two pairs needs no NaN rule.
    lanes = _mm_max_pd(lanes, moreLanes);
    double pair[2];
    _mm_storeu_pd(pair, lanes);
    largest = std::max(pair[0], pair[1]);
#endif
    for (; k < count; k++) {
        row[k] = row[k] - u[k] * f;
        largest = std::max(largest, std::abs(row[k]));
    }
    return largest;
}

// The smallest column[k] over the k < count with |row[k]| == largest (> 0).
size_t smallestColumnAt(const double* row, const size_t* column, double largest, size_t count) {
    size_t smallest = static_cast<size_t>(-1);
    size_t k = 0;
#if defined(__SSE2__)
    const __m128d target = _mm_set1_pd(largest);
    const __m128d sign = _mm_set1_pd(-0.0);
    for (; k + 2 <= count; k += 2) {
        const __m128d magnitude = _mm_andnot_pd(sign, _mm_loadu_pd(row + k));
        const int equal = _mm_movemask_pd(_mm_cmpeq_pd(magnitude, target));
        if (equal != 0) {
            if ((equal & 1) != 0) {
                smallest = std::min(smallest, column[k]);
            }
            if ((equal & 2) != 0) {
                smallest = std::min(smallest, column[k + 1]);
            }
        }
    }
#endif
    for (; k < count; k++) {
        if (std::abs(row[k]) == largest) {
            smallest = std::min(smallest, column[k]);
        }
    }
    return smallest;
}

} // namespace

void GESpMatFullPv::denseEliminate(size_t p) {
    // The pivot column stands in slot s0 (listRowsToEliminate moved it there).
    const size_t C = denseColumns;
    const size_t s0 = denseFirst;
    denseFirst = s0 + 1;
    const size_t pivotId = rowAtPosition[p];
    const double* pivotRow = denseRows[denseRowOfRow[pivotId]].get();
    const double app = pivotRow[s0];
    const size_t width = C - s0 - 1;
    pivotSlots.assign(pivotRow + s0 + 1, pivotRow + C);
    // The pivot row is final: back into its sparse row, its nonzero entries (when kept), and its
    // dense row is released.
    WorkingRow& pivotEntriesOut = workingRows[pivotId];
    for (size_t k = s0; keepFactor && k < C; k++) {
        if (pivotRow[k] != 0.0) {
            pivotEntriesOut.push_back({columnOfSlot[k], pivotRow[k]});
        }
    }
    denseRows[denseRowOfRow[pivotId]].reset();
    FullColumn<double>& b = *rightHandSideB;
    const double bp = b[p];
    for (size_t k = 0; k < rowsToEliminateCount; k++) {
        const size_t i = (*rowsToEliminate)[k];
        const size_t rowId = rowAtPosition[i];
        double* row = denseRows[denseRowOfRow[rowId]].get();
        const double aic = row[s0];
        if (aic == 0.0) {
            continue;
        }
        row[s0] = 0.0;
        const double f = aic / app;
        double* rest = row + s0 + 1;
        double largest = 0.0;
        if (std::isfinite(f)) {
            largest = subtractMultiple(rest, pivotSlots.data(), f, width);
        } else {
            // 0.0·f is not 0.0 here: only the pivot row's nonzero entries update, as stored.
            for (size_t s = 0; s < width; s++) {
                if (pivotSlots[s] != 0.0) {
                    rest[s] = rest[s] - pivotSlots[s] * f;
                }
                if (std::abs(rest[s]) > largest) {
                    largest = std::abs(rest[s]);
                }
            }
        }
        ++updateCount;
        entryUpdates += width;
        b[i] = b[i] - f * bp;
        if (largest > largestMagnitude) {
            largestMagnitude = largest;
        }
        // The column holding the largest magnitude is needed only when the row becomes the pivot
        // row; pivotWithinLimit finds it then, from the same values.
        rowMaximum[rowId] = largest;
        rowMaximumColumn[rowId] = noColumn;
    }
}

void GESpMatFullPv::leaveDenseFinish() {
    if (!dense) {
        return;
    }
    dense = false;
    if (!keepFactor) {
        // Nothing reads the rows or the column lists after a solve that did not keep its factor.
        denseRows.clear();
        return;
    }
    const size_t C = denseColumns;
    // The rows not pivoted in the array: their remaining slots (the earlier ones hold zeros).
    for (size_t q = denseFirst + denseFrom; q < m; q++) {
        const size_t row = rowAtPosition[q];
        const double* values = denseRows[denseRowOfRow[row]].get();
        for (size_t k = denseFirst; k < C; k++) {
            if (values[k] != 0.0) {
                workingRows[row].push_back({columnOfSlot[k], values[k]});
            }
        }
    }
    // The column lists name every row that has stored an entry in the column, once: the dense
    // rows' entries are bucketed by column, then appended where the list lacks the row.
    columnStart.assign(n + 1, 0);
    for (size_t row : rowOfDenseRow) {
        for (const Entry& e : workingRows[row]) {
            columnStart[e.column + 1]++;
        }
    }
    for (size_t j = 0; j < n; j++) {
        columnStart[j + 1] += columnStart[j];
    }
    bucketedRows.resize(columnStart[n]);
    columnFill.assign(columnStart.begin(), columnStart.end() - 1);
    for (size_t row : rowOfDenseRow) {
        for (const Entry& e : workingRows[row]) {
            bucketedRows[columnFill[e.column]++] = row;
        }
    }
    columnStamp.assign(m, noColumn);
    for (size_t j = 0; j < n; j++) {
        auto& list = *(*rowsOfColumn)[j];
        for (size_t row : list) {
            columnStamp[row] = j;
        }
        for (size_t k = columnStart[j]; k < columnStart[j + 1]; k++) {
            if (columnStamp[bucketedRows[k]] != j) {
                list.push_back(bucketedRows[k]);
                columnStamp[bucketedRows[k]] = j;
            }
        }
    }
}

void GESpMatFullPv::backSubstituteIntoDU() {
    leaveDenseFinish();
    if (!keepFactor) {
        throw FactorReleased{};
    }
    solutionX = std::make_shared<FullColumn<double>>(m);
    FullColumn<double>& x = *solutionX;
    const FullColumn<double>& b = *rightHandSideB;
    const FullRow<size_t>& order = *colOrder;
    const std::vector<size_t>& position = *columnPosition;
    for (WorkingRow& row : workingRows) {
        std::sort(row.begin(), row.end(),
                  [](const Entry& e1, const Entry& e2) { return e1.column < e2.column; });
    }
    WorkingRow& last = workingRows[rowAtPosition[m - 1]];
    auto lastDiagonal = entryAt(last, order[n - 1]);
    if (lastDiagonal == last.end()) {
        throwMissingEntry();
    }
    x[order[n - 1]] = b[m - 1] / lastDiagonal->value;
    for (size_t i = n - 1; i-- > 0;) {
        double sum = 0.0;
        double divisor = 0.0;
        for (const auto& [j, a] : workingRows[rowAtPosition[i]]) {
            if (position[j] > i) {
                sum += a * x[j];
            } else {
                divisor = a;
            }
        }
        x[order[i]] = (b[i] - sum) / divisor;
    }
}

void GESpMatFullPv::postSolve() {
    // The reduced rows, sorted by the back substitution, become matrixA in position order.
    SparseMatrix<double>& rows = *matrixA;
    for (size_t i = 0; i < m; i++) {
        SparseRow<double>& target = *rows[i];
        for (const auto& [j, value] : workingRows[rowAtPosition[i]]) {
            target.emplace_hint(target.end(), j, value);
        }
    }
}

// ------------------------------------------------------------------------- GESpMatFullPvPosIC

std::shared_ptr<FullColumn<double>>
GESpMatFullPvPosIC::basicSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) {
    // The elimination reduces the caller's column in place unless saveOriginal: its values are kept
    // for a second run.
    const auto original = saveOriginal ? fullCol : fullCol->copy();
    keepFactor = false;
    try {
        return GESpMat::basicSolvewithsaveOriginal(spMat, fullCol, saveOriginal);
    } catch (const FactorReleased&) {
        keepFactor = true;
    }
    if (!saveOriginal) {
        std::copy(original->begin(), original->end(), fullCol->begin());
    }
    return GESpMat::basicSolvewithsaveOriginal(std::move(spMat), std::move(fullCol), saveOriginal);
}

void GESpMatFullPvPosIC::preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                                  std::shared_ptr<FullColumn<double>> fullCol,
                                                  bool saveOriginal) {
    // The limits are taken first because the preparation sorts the rows into their blocks.
    if (ownerSolver != nullptr) {
        blockLimits = ownerSolver->blockRowLimits;
        coordinateCount = ownerSolver->coordinateCount;
    }
    if (!blockLimits) {
        blockLimits = std::make_shared<std::vector<size_t>>();
    }
    searchedMatrix = spMat;
    completionPasses = 0;
    searchMargins = completionMargins = Margins{};
    searchRedundantCount = 0;
    verified = false;
    GESpMatFullPv::preSolvewithsaveOriginal(std::move(spMat), std::move(fullCol), saveOriginal);
    blockLimit = static_cast<size_t>(-1);
}

std::vector<size_t> GESpMatFullPvPosIC::searchBlockEnds() {
    std::vector<size_t> ends;
    for (size_t limit : *blockLimits) {
        size_t end = std::min(limit, m);
        if (end > 0 && (ends.empty() || end > ends.back())) {
            ends.push_back(end);
        }
    }
    if (ends.empty() || ends.back() < m) {
        ends.push_back(m);
    }
    return ends;
}

void GESpMatFullPvPosIC::doPivoting(size_t p) {
    const std::vector<size_t>& ends = blockEnds;
    auto firstEndBeyond = [&](size_t position) {
        return std::upper_bound(ends.begin(), ends.end(), position);
    };
    if (blockLimit == static_cast<size_t>(-1) || p >= blockLimit) {
        auto end = firstEndBeyond(p);
        if (end == ends.end()) {
            throw std::out_of_range("invalid vector subscript");
        }
        blockLimit = *end;
    }
    double best = 0.0, limit = 0.0;
    while ((best = pivotWithinLimit(p, blockLimit)) < (limit = zeroPivotLimit())) {
        auto wider = firstEndBeyond(blockLimit);
        if (wider == ends.end()) {
            searchMargins.largestRemainder = best / limit;
            searchRedundantCount = blockLimit - p;
            std::vector<size_t> redundant(rowOrder->begin() + static_cast<std::ptrdiff_t>(p),
                                          rowOrder->begin() + static_cast<std::ptrdiff_t>(blockLimit));
            leaveDenseFinish();
            if (!scaledRows) {
                redundant = verifiesOnConstraintRows() ? verifiedRedundantSet(std::move(redundant))
                                                       : completedRedundantSet(std::move(redundant));
            }
            searchedMatrix.reset();
            throwSingularMatrixError("", std::make_shared<FullColumn<size_t>>(redundant));
        }
        blockLimit = *wider;
    }
    searchMargins.smallestPivot = std::min(searchMargins.smallestPivot, best / limit);
    listRowsToEliminate(p);
}

namespace {

// The square system A with the rows and columns of `removed` taken out, renumbered in ascending
// order; kept[k] is the original number of equation k.
std::shared_ptr<SparseMatrix<double>> reducedSystem(const SparseMatrix<double>& a, const std::vector<bool>& removed,
                                                    std::vector<size_t>& kept) {
    const size_t m = a.size();
    std::vector<size_t> reducedIndex(m, noColumn);
    kept.clear();
    for (size_t i = 0; i < m; i++) {
        if (!removed[i]) {
            reducedIndex[i] = kept.size();
            kept.push_back(i);
        }
    }
    auto reduced = std::make_shared<SparseMatrix<double>>(kept.size(), kept.size());
    for (size_t k = 0; k < kept.size(); k++) {
        SparseRow<double>& row = *(*reduced)[k];
        if (!a[kept[k]]) {
            continue;
        }
        for (const auto& [j, value] : *a[kept[k]]) {
            if (j < m && reducedIndex[j] != noColumn) {
                row.emplace_hint(row.end(), reducedIndex[j], value);
            }
        }
    }
    return reduced;
}

// Whether the elimination that the assembly's Newton steps start with finds A singular: the fast
// Markowitz rule in the fill-reducing order (its verdict of singular is the natural order's). A
// pass of the assembly meets its first singular matrix there and searches at once.
bool singularForTheSolvers(const std::shared_ptr<SparseMatrix<double>>& a) {
    auto elimination = CREATE<GESpMatParPvMarkoFast>::With();
    elimination->useFillReducingOrders(nullptr);
    try {
        elimination->solvewithsaveOriginal(a, std::make_shared<FullColumn<double>>(a->size()), true);
        return false;
    } catch (const SingularMatrixError&) {
        return true;
    }
}

// The full-pivot search on the constraint rows that verifies a redundant set: the search of the
// assembly's redundancy, on rows scaled to 1, for its verdict alone (the matrix need not be
// square, and nothing is solved).
class ConstraintRowSearch : public GESpMatFullPvPosIC {
public:
    ConstraintRowSearch() { scaledRows = true; }
    void backSubstituteIntoDU() override { leaveDenseFinish(); }
    void postSolve() override {}
};

} // namespace

bool GESpMatFullPvPosIC::verifiesOnConstraintRows() const {
    const SparseMatrix<double>* a = searchedMatrix.get();
    return a != nullptr && m == n && a->size() == m && coordinateCount < m;
}

std::vector<size_t> GESpMatFullPvPosIC::verifiedRedundantSet(std::vector<size_t> redundant) {
    const SparseMatrix<double>& a = *searchedMatrix;
    const size_t c = coordinateCount;
    verified = true;
    std::vector<bool> removed(m, false);
    for (size_t r : redundant) {
        removed[r] = true;
    }
    // The constraint rows: those kept in ascending equation number (the blocks' order), then the
    // search's set in its order; only their entries in the coordinate columns.
    std::vector<size_t> equationOfRow;
    equationOfRow.reserve(m - c);
    for (size_t i = c; i < m; i++) {
        if (!removed[i]) {
            equationOfRow.push_back(i);
        }
    }
    const size_t keptRows = equationOfRow.size();
    for (size_t r : redundant) {
        if (r >= c) {
            equationOfRow.push_back(r);
        }
    }
    // A coordinate equation in the set has no row of C to verify: the search's set stands.
    if (equationOfRow.size() != m - c || equationOfRow.empty()) {
        return redundant;
    }
    // A row of C without a nonzero entry (an equation that vanishes at this pose) is dependent as
    // it stands; it is reported without entering the elimination, which takes zero rows for a
    // fault. searched: the equations of the rows of C that the elimination meets, in order.
    std::vector<size_t> found;
    std::vector<size_t> searched;
    searched.reserve(equationOfRow.size());
    size_t keptSearched = 0;
    for (size_t k = 0; k < equationOfRow.size(); k++) {
        const auto& source = a[equationOfRow[k]];
        bool nonzero = false;
        if (source) {
            for (const auto& [j, value] : *source) {
                nonzero = nonzero || (j < c && value != 0.0);
            }
        }
        if (nonzero) {
            searched.push_back(equationOfRow[k]);
            keptSearched += k < keptRows;
        } else {
            found.push_back(equationOfRow[k]);
        }
    }
    std::vector<size_t> keptBefore(m + 1, 0); // kept rows of C among the equations below i
    for (size_t k = 0; k < keptSearched; k++) {
        keptBefore[searched[k] + 1] = 1;
    }
    for (size_t i = 0; i < m; i++) {
        keptBefore[i + 1] += keptBefore[i];
    }
    const size_t rows = searched.size();
    auto constraintRows = std::make_shared<SparseMatrix<double>>(rows, c);
    for (size_t k = 0; k < rows; k++) {
        SparseRow<double>& row = *(*constraintRows)[k];
        for (const auto& [j, value] : *a[searched[k]]) {
            if (j < c) {
                row.emplace_hint(row.end(), j, value);
            }
        }
    }
    // The search's block ends among the kept rows, then the end of the set.
    auto verification = CREATE<ConstraintRowSearch>::With();
    verification->blockLimits = std::make_shared<std::vector<size_t>>();
    for (size_t end : blockEnds) {
        if (end > c) {
            verification->blockLimits->push_back(keptBefore[end]);
        }
    }
    verification->blockLimits->push_back(rows);
    if (rows > 0) {
        try {
            verification->solvewithsaveOriginal(constraintRows, std::make_shared<FullColumn<double>>(rows), false);
        } catch (const SingularMatrixError& e) {
            const auto& numbers = e.getRedundantEqnNos();
            // An error without equation numbers (an infinite entry) leaves no verdict: the set stands.
            if (!numbers) {
                return redundant;
            }
            for (size_t k : *numbers) {
                found.push_back(searched[k]);
            }
        }
    }
    completionMargins = verification->searchMargins;
    std::vector<size_t> sortedFound = found, sortedSet = redundant;
    std::sort(sortedFound.begin(), sortedFound.end());
    std::sort(sortedSet.begin(), sortedSet.end());
    if (found.empty() || sortedFound == sortedSet) {
        return redundant;
    }
    completionPasses = 1;
    return found;
}

void GESpMatFullPvPosIC::postSolve() {
    GESpMatFullPv::postSolve();
    if (!scaledRows) {
        std::vector<size_t> redundant;
        if (!verifiesOnConstraintRows()) {
            redundant = completedRedundantSet({});
        } else if (searchedMatrix && singularForTheSolvers(searchedMatrix)) {
            redundant = verifiedRedundantSet({});
        }
        searchedMatrix.reset();
        if (!redundant.empty()) {
            throwSingularMatrixError("", std::make_shared<FullColumn<size_t>>(redundant));
        }
    }
}

std::vector<size_t> GESpMatFullPvPosIC::completedRedundantSet(std::vector<size_t> redundant) {
    // Rows and columns are taken out together (an equation's multiplier is the unknown of the same
    // number), which needs a square system.
    const SparseMatrix<double>* a = searchedMatrix.get();
    if (a == nullptr || m != n || a->size() != m) {
        return redundant;
    }
    std::vector<bool> removed(m, false);
    for (size_t r : redundant) {
        removed[r] = true;
    }
    std::vector<size_t> kept;
    // Each pass that finds something takes at least one equation out, so the loop is bounded by m.
    while (true) {
        auto reduced = reducedSystem(*a, removed, kept);
        if (kept.empty() || !singularForTheSolvers(reduced)) {
            return redundant;
        }
        auto completion = CREATE<GESpMatFullPvPosIC>::With();
        completion->scaledRows = true;
        // The block ends in the numbering of the reduced system.
        completion->blockLimits = std::make_shared<std::vector<size_t>>();
        for (size_t end : blockEnds) {
            const size_t below = static_cast<size_t>(std::count(removed.begin(), removed.begin() + end, true));
            completion->blockLimits->push_back(end - below);
        }
        completionPasses++;
        std::shared_ptr<std::vector<size_t>> found;
        try {
            completion->solvewithsaveOriginal(reduced, std::make_shared<FullColumn<double>>(kept.size()), false);
        } catch (const SingularMatrixError& e) {
            found = e.getRedundantEqnNos();
        }
        completionMargins.smallestPivot =
            std::min(completionMargins.smallestPivot, completion->searchMargins.smallestPivot);
        completionMargins.largestRemainder =
            std::max(completionMargins.largestRemainder, completion->searchMargins.largestRemainder);
        if (!found || found->empty()) {
            return redundant;
        }
        for (size_t k : *found) {
            removed[kept[k]] = true;
            redundant.push_back(kept[k]);
        }
    }
}

} // namespace Qor
