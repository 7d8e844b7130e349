#include "solvers/GESpMat.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <typeinfo>

#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"

namespace Qor {

namespace {

[[noreturn]] void throwMissingEntry() {
    throw std::out_of_range("invalid map<K, T> key");
}

// x[n-1] = b[m-1] / a(m-1, n-1); x[i] = (b[i] - Σ_{j>i} a_ij·x[j]) / a_ii for i = n-2 .. 0, over the
// reduced rows rowAt(position), whose entries (column, value) stand in ascending column.
template <typename RowAt>
void substituteBack(FullColumn<double>& x, const FullColumn<double>& b, size_t m, size_t n, RowAt rowAt) {
    bool found = false;
    double lastDiagonal = 0.0;
    for (const auto& [j, a] : rowAt(m - 1)) {
        if (j == n - 1) {
            lastDiagonal = a;
            found = true;
            break;
        }
    }
    if (!found) {
        throwMissingEntry();
    }
    x[n - 1] = b[m - 1] / lastDiagonal;
    for (size_t i = n - 1; i-- > 0;) {
        double sum = 0.0;
        double divisor = 0.0;
        for (const auto& [j, a] : rowAt(i)) {
            if (j > i) {
                sum += a * x[j];
            } else {
                divisor = a;
            }
        }
        x[i] = (b[i] - sum) / divisor;
    }
}

} // namespace

// ------------------------------------------------------------------------------------ GESpMat

std::shared_ptr<FullColumn<double>>
GESpMat::basicSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                    std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) {
    preSolvewithsaveOriginal(spMat, fullCol, saveOriginal);
    for (size_t p = 0; p < m; p++) {
        doPivoting(p);
        forwardEliminateWithPivot(p);
    }
    backSubstituteIntoDU();
    postSolve();
    return solutionX;
}

std::shared_ptr<FullColumn<double>>
GESpMat::basicSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                                    std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) {
    const FullMatrix<double>& dense = *fullMat;
    auto spMat = std::make_shared<SparseMatrix<double>>(dense.size(), dense.rowAt(0).size());
    for (size_t i = 0; i < dense.size(); i++) {
        const FullRow<double>& row = dense.rowAt(i);
        SparseRow<double>& target = *(*spMat)[i];
        for (size_t j = 0; j < row.size(); j++) {
            // Zeros are left out; a NaN compares unequal to 0.0 and is kept.
            if (row[j] != 0.0) {
                target.emplace_hint(target.end(), j, row[j]);
            }
        }
    }
    return basicSolvewithsaveOriginal(spMat, std::move(fullCol), saveOriginal);
}

void GESpMat::preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>>,
                                       std::shared_ptr<FullColumn<double>>, bool) {
    throw SimulationStoppingError("To be implemented.");
}

void GESpMat::preSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>>,
                                       std::shared_ptr<FullColumn<double>>, bool) {
    throw SimulationStoppingError("To be implemented.");
}

double GESpMat::getmatrixArowimaxMagnitude(size_t i) {
    return (*matrixA)[i]->maxMagnitude();
}

// ------------------------------------------------------------------------------- GESpMatParPv

std::shared_ptr<FullColumn<double>>
GESpMatParPv::basicSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                         std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) {
    flat = eliminatesOnFlatRows();
    flatRowsUnpublished = false;
    try {
        auto answer = solveInFillReducingOrder(std::move(spMat), std::move(fullCol), saveOriginal);
        endFlatSolve();
        return answer;
    } catch (...) {
        endFlatSolve();
        throw;
    }
}

void GESpMatParPv::endFlatSolve() {
    if (publishReducedMatrix) {
        publishFlatRows();
    } else {
        flatRowsUnpublished = flat;
    }
}

const std::shared_ptr<SparseMatrix<double>>& GESpMatParPv::reducedMatrix() {
    if (flatRowsUnpublished) {
        publishFlatRows();
    }
    return matrixA;
}

double GESpMatParPv::getmatrixArowimaxMagnitude(size_t i) {
    return (*reducedMatrix())[i]->maxMagnitude();
}

std::shared_ptr<FullColumn<double>>
GESpMatParPv::solveInFillReducingOrder(std::shared_ptr<SparseMatrix<double>> spMat,
                                       std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) {
    ordered = false;
    activeOrder = nullptr;
    if (fillReducingOrder && spMat && !spMat->empty() && fullCol && fullCol->size() == spMat->size()) {
        if (fillReducingOrders) {
            activeOrder = fillReducingOrders->orderFor(*spMat);
        } else if (ownOrder.prepareFor(*spMat)) {
            activeOrder = &ownOrder;
        }
    }
    eliminationWork = 0;
    workLimit = static_cast<size_t>(-1);
    if (activeOrder == nullptr) {
        return GESpMat::basicSolvewithsaveOriginal(std::move(spMat), std::move(fullCol), saveOriginal);
    }
    MinimumDegreeOrder& pattern = *activeOrder;
    if (pattern.orderedWork != 0 && pattern.naturalWork == 0) {
        // The natural numbering's trial, within the work of the permuted elimination.
        workLimit = pattern.orderedWork;
        try {
            // On a copy of b: an abandoned trial leaves the caller's column as it was.
            GESpMat::basicSolvewithsaveOriginal(spMat, fullCol, true);
            pattern.naturalWork = std::max<size_t>(eliminationWork, 1);
            workLimit = static_cast<size_t>(-1);
            return solutionX;
        } catch (const AbandonedElimination&) {
            pattern.naturalWork = static_cast<size_t>(-1);
        }
        workLimit = static_cast<size_t>(-1);
        eliminationWork = 0;
    } else if (pattern.naturalWork != 0 && pattern.naturalWork < pattern.orderedWork) {
        return GESpMat::basicSolvewithsaveOriginal(std::move(spMat), std::move(fullCol), saveOriginal);
    }
    ordered = true;
    try {
        GESpMat::basicSolvewithsaveOriginal(spMat, fullCol, saveOriginal);
    } catch (const SingularMatrixError&) {
        // Pivots of dependent rows sit at round-off, where two orders may judge differently: the
        // caller's own order decides.
        ordered = false;
        return GESpMat::basicSolvewithsaveOriginal(std::move(spMat), std::move(fullCol), saveOriginal);
    }
    if (pattern.orderedWork == 0) {
        pattern.orderedWork = std::max<size_t>(eliminationWork, 1);
    }
    // x was solved for in the renumbered unknowns: unknown order[k] is x[k].
    auto answer = std::make_shared<FullColumn<double>>(m);
    const FullColumn<double>& x = *solutionX;
    for (size_t k = 0; k < m; k++) {
        (*answer)[activeOrder->order[k]] = x[k];
    }
    solutionX = answer;
    return solutionX;
}

void GESpMatParPv::useFillReducingOrders(std::shared_ptr<MinimumDegreeOrders>* shared) {
    fillReducingOrder = true;
    if (shared != nullptr) {
        if (!*shared) {
            *shared = std::make_shared<MinimumDegreeOrders>();
        }
        fillReducingOrders = *shared;
    }
}

bool GESpMatParPv::keepShapeOf(const SparseMatrix<double>& spMat) {
    if (spMat.empty()) {
        throw std::out_of_range("invalid vector subscript");
    }
    const auto& row0 = spMat[0];
    size_t rows = spMat.size();
    size_t cols = row0 ? row0->n : 0;
    if (matrixA && rowsToEliminate && rows == m && cols == n) {
        return true;
    }
    m = rows;
    n = cols;
    matrixA = std::make_shared<SparseMatrix<double>>(m);
    rowsToEliminate = std::make_shared<std::vector<size_t>>();
    return false;
}

void GESpMatParPv::takeRightHandSide(const std::shared_ptr<FullColumn<double>>& fullCol, bool saveOriginal) {
    if (ordered) {
        // The caller's column stays as it is: a singular verdict is checked on it.
        auto b = std::make_shared<FullColumn<double>>(m);
        const FullColumn<double>& source = *fullCol;
        for (size_t k = 0; k < m; k++) {
            (*b)[k] = source[activeOrder->order[k]];
        }
        rightHandSideB = b;
        return;
    }
    rightHandSideB = saveOriginal ? fullCol->copy() : fullCol;
}

void GESpMatParPv::startRowIndex() {
    if (m > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("GESpMatParPv: more rows than the elimination numbers.");
    }
    rowAtPosition.resize(m);
    positionOfRow.resize(m);
    std::iota(rowAtPosition.begin(), rowAtPosition.end(), size_t(0));
    std::iota(positionOfRow.begin(), positionOfRow.end(), size_t(0));
    rowsWithColumn.resize(m);
    for (auto& list : rowsWithColumn) {
        list.clear();
    }
    if (flat) {
        flatRows.resize(m);
        flatRowDimensions.resize(m);
    }
}

double GESpMatParPv::gatherSourceRow(const SparseMatrix<double>& spMat, size_t i) {
    sourceEntries.clear();
    sourceDimension = 0;
    const auto& row = spMat[sourceRow(i)];
    if (!row) {
        return 0.0;
    }
    sourceDimension = row->n;
    double maxRowMagnitude = 0.0;
    for (const auto& [j, value] : *row) {
        sourceEntries.push_back({j, value});
        const double mag = std::abs(value);
        if (mag > maxRowMagnitude) {
            maxRowMagnitude = mag;
        }
    }
    // An infinite entry would make every finite entry of its row negligible and the row's scaling
    // zero: the row would silently lose its other entries. It is reported as a zero row is.
    return std::isinf(maxRowMagnitude) ? 0.0 : maxRowMagnitude;
}

void GESpMatParPv::placeWorkingRow(size_t i, bool scaled, double f, double tol) {
    // Row i (at position i before any exchange) is refilled in the storage of the last solve: its
    // flat row, or the slot's map row, emptied with its nodes kept (rows exchanged by the pivoting
    // are still distinct objects, one per slot).
    SparseRow<double>* target = nullptr;
    if (flat) {
        flatRows[i].clear();
        flatRowDimensions[i] = sourceDimension;
    } else {
        auto& slot = (*matrixA)[i];
        if (!slot) {
            slot = std::make_shared<SparseRow<double>>(sourceDimension);
        } else {
            slot->zeroSelf();
            slot->n = sourceDimension;
        }
        target = slot.get();
    }
    auto append = [&](size_t j, double value) {
        // A column beyond the last unknown has no place in x; the back substitution would fail on
        // it, so it fails here, before any work.
        if (j >= m) {
            throw std::out_of_range("invalid vector subscript");
        }
        rowsWithColumn[j].push_back(static_cast<std::uint32_t>(i));
        if (target == nullptr) {
            flatRows[i].push_back({j, value});
        } else {
            sparse_detail::NodeReuse::emplaceAt(*target, target->end(), j, value);
        }
    };
    // The entries of magnitude at least tol (after scaling by f when scaled), NaN included:
    // !(|v| < tol) keeps |v| >= tol and every NaN, as the conditioned copies of a row do.
    if (!ordered) {
        for (const auto& [j, value] : sourceEntries) {
            const double entry = scaled ? f * value : value;
            if (!(std::abs(entry) < tol)) {
                append(j, entry);
            }
        }
        return;
    }
    // In the fill-reducing order, column j is renumbered rank[j].
    rowEntries.clear();
    for (const auto& [j, value] : sourceEntries) {
        const double entry = scaled ? f * value : value;
        if (!(std::abs(entry) < tol)) {
            rowEntries.emplace_back(activeOrder->rank[j], entry);
        }
    }
    std::sort(rowEntries.begin(), rowEntries.end(),
              [](const auto& e1, const auto& e2) { return e1.first < e2.first; });
    for (const auto& entry : rowEntries) {
        append(entry.first, entry.second);
    }
}

bool GESpMatParPv::measureGreater(double h1, size_t k1, double h2, size_t k2) {
    // h / 2^k compared as mantissa · 2^(exponent - k): exact, and finite for any entry count.
    if (h1 == 0.0) {
        return false;
    }
    if (h2 == 0.0) {
        return true;
    }
    if (std::isinf(h1) || std::isinf(h2)) {
        return !std::isinf(h2);
    }
    if (h1 >= std::numeric_limits<double>::min() && h1 <= std::numeric_limits<double>::max() &&
        h2 >= std::numeric_limits<double>::min() && h2 <= std::numeric_limits<double>::max()) {
        // Positive normal numbers: h = (1 + F·2^-52)·2^(E - 1023) with E and F the exponent and
        // fraction fields, so frexp's exponent is E - 1022 and its mantissas order as the F do.
        const auto b1 = std::bit_cast<std::uint64_t>(h1);
        const auto b2 = std::bit_cast<std::uint64_t>(h2);
        const long long x1 = static_cast<long long>(b1 >> 52) - static_cast<long long>(k1);
        const long long x2 = static_cast<long long>(b2 >> 52) - static_cast<long long>(k2);
        if (x1 != x2) {
            return x1 > x2;
        }
        constexpr std::uint64_t fraction = (std::uint64_t(1) << 52) - 1;
        return (b1 & fraction) > (b2 & fraction);
    }
    int e1 = 0;
    int e2 = 0;
    double m1 = std::frexp(h1, &e1);
    double m2 = std::frexp(h2, &e2);
    long long x1 = static_cast<long long>(e1) - static_cast<long long>(k1);
    long long x2 = static_cast<long long>(e2) - static_cast<long long>(k2);
    if (x1 != x2) {
        return x1 > x2;
    }
    return m1 > m2;
}

void GESpMatParPv::swapRows(size_t p, size_t q, bool swapScalings, bool swapRowOrder) {
    // Flat rows are kept by original row number: only the positions change.
    if (!flat) {
        matrixA->swapElems(p, q);
    }
    rightHandSideB->swapElems(p, q);
    if (swapScalings) {
        rowScalings->swapElems(p, q);
    }
    if (swapRowOrder) {
        rowOrder->swapElems(p, q);
    }
    std::swap(rowAtPosition[p], rowAtPosition[q]);
    positionOfRow[rowAtPosition[p]] = p;
    positionOfRow[rowAtPosition[q]] = q;
}

void GESpMatParPv::pivotByRule(size_t p, bool scaled, bool markowitz, bool swapRowOrder, bool recordMagnitude,
                               const char* message) {
    if (p >= rowsWithColumn.size()) {
        throw std::out_of_range("invalid vector subscript");
    }
    rowsToEliminate->clear();
    candidates.clear();
    for (const size_t r : rowsWithColumn[p]) {
        size_t pos = positionOfRow[r];
        if (pos < p) {
            continue; // pivot row of an earlier step
        }
        double first;
        size_t count;
        if (flat) {
            const FlatRow& row = flatRows[r];
            assert(!row.empty() && row.front().column == p);
            first = row.front().value;
            count = row.size();
        } else {
            const SparseRow<double>& row = *(*matrixA)[pos];
            assert(row.begin() != row.end() && row.begin()->first == p);
            first = row.begin()->second;
            count = row.size();
        }
        double h = scaled ? std::abs(first * (*rowScalings)[pos]) : std::abs(first);
        candidates.push_back({r, h, count});
    }
    if (candidates.empty()) {
        throwSingularMatrixError(message);
    }

    // best and c are compared as the bottom-up scan compares them: the larger measure wins, and
    // of equal measures the row at the larger position.
    size_t best = candidates.size();
    auto lower = [&](size_t c, size_t b) {
        return positionOfRow[candidates[c].row] > positionOfRow[candidates[b].row];
    };
    for (size_t c = 0; c < candidates.size(); c++) {
        if (std::isnan(candidates[c].magnitude) && (best == candidates.size() || lower(c, best))) {
            best = c;
        }
    }
    if (best == candidates.size()) {
        double threshold = 0.0;
        if (markowitz) {
            double largest = 0.0;
            for (const auto& c : candidates) {
                largest = std::max(largest, c.magnitude);
            }
            threshold = relativePivotThreshold * largest;
        }
        for (size_t c = 0; c < candidates.size(); c++) {
            const Candidate& cand = candidates[c];
            if (cand.magnitude < threshold) {
                continue;
            }
            if (best == candidates.size()) {
                best = c;
                continue;
            }
            const Candidate& incumbent = candidates[best];
            bool greater;
            bool equal;
            if (markowitz) {
                greater = measureGreater(cand.magnitude, cand.count, incumbent.magnitude, incumbent.count);
                equal = !greater &&
                        !measureGreater(incumbent.magnitude, incumbent.count, cand.magnitude, cand.count);
            } else {
                greater = cand.magnitude > incumbent.magnitude;
                equal = cand.magnitude == incumbent.magnitude;
            }
            if (greater || (equal && lower(c, best))) {
                best = c;
            }
        }
    }

    const size_t pivotRow = candidates[best].row;
    const double pivotMagnitude = candidates[best].magnitude;
    const size_t from = positionOfRow[pivotRow];
    if (from != p) {
        swapRows(p, from, scaled, swapRowOrder);
    }
    for (const auto& c : candidates) {
        if (c.row != pivotRow) {
            rowsToEliminate->push_back(positionOfRow[c.row]);
        }
    }
    rowsToEliminateCount = rowsToEliminate->size();
    if (recordMagnitude) {
        (*pivotMagnitudes)[p] = pivotMagnitude;
    }
    if (pivotMagnitude < pivotTolerance) {
        throwSingularMatrixError(message);
    }
}

void GESpMatParPv::forwardEliminateWithPivot(size_t p) {
    if (flat) {
        forwardEliminateFlat(p);
        return;
    }
    SparseMatrix<double>& rows = *matrixA;
    const SparseRow<double>& pivotRow = *rows[p];
    // Rows at positions >= p store no entry left of column p, so the pivot is the first entry.
    auto pivotEntry = pivotRow.begin();
    if (pivotEntry == pivotRow.end() || pivotEntry->first != p) {
        throwMissingEntry();
    }
    const double app = pivotEntry->second;
    // The pivot row's entries right of the pivot, collected once for all the rows below.
    pivotEntries.assign(std::next(pivotEntry), pivotRow.end());
    FullColumn<double>& b = *rightHandSideB;
    const double bp = b[p];
    eliminationWork += rowsToEliminateCount * (pivotEntries.size() + 1);
    if (eliminationWork > workLimit) {
        throw AbandonedElimination{};
    }
    for (size_t k = 0; k < rowsToEliminateCount; k++) {
        const size_t i = (*rowsToEliminate)[k];
        SparseRow<double>& row = *rows[i];
        const size_t rowId = rowAtPosition[i];
        auto first = row.begin();
        if (first == row.end() || first->first != p) {
            throwMissingEntry();
        }
        const double aip = first->second;
        auto hint = sparse_detail::NodeReuse::eraseAt(row, first);
        const double f = aip / app;
        // row_i -= f·row_p over the pivot row's entries right of the pivot. Both rows are walked in
        // ascending column; the hint makes every access constant time where the patterns agree.
        for (const auto& [j, apj] : pivotEntries) {
            if (hint != row.end() && hint->first < j) {
                hint = row.lower_bound(j);
            }
            if (hint != row.end() && hint->first == j) {
                hint->second = hint->second - apj * f;
            } else {
                hint = sparse_detail::NodeReuse::emplaceAt(row, hint, j, 0.0 - apj * f);
                rowsWithColumn[j].push_back(static_cast<std::uint32_t>(rowId));
            }
            ++hint;
        }
        b[i] = b[i] - f * bp;
    }
}

// The same update on flat rows: for every listed row i, f = a_ip / a_pp, the entry of column p is
// removed, and every entry (j, a_pj) of the pivot row right of the pivot makes row i's entry of
// column j a_ij - a_pj·f, or, when row i has none, a new entry 0.0 - a_pj·f, listed for its column.
void GESpMatParPv::forwardEliminateFlat(size_t p) {
    const FlatRow& pivotRow = flatRows[rowAtPosition[p]];
    if (pivotRow.empty() || pivotRow.front().column != p) {
        throwMissingEntry();
    }
    const double app = pivotRow.front().value;
    const size_t pivotLength = pivotRow.size();
    FullColumn<double>& b = *rightHandSideB;
    const double bp = b[p];
    eliminationWork += rowsToEliminateCount * pivotLength;
    if (eliminationWork > workLimit) {
        throw AbandonedElimination{};
    }
    for (size_t k = 0; k < rowsToEliminateCount; k++) {
        const size_t i = (*rowsToEliminate)[k];
        const size_t rowId = rowAtPosition[i];
        FlatRow& row = flatRows[rowId];
        if (row.empty() || row.front().column != p) {
            throwMissingEntry();
        }
        const double f = row.front().value / app;
        const size_t length = row.size();
        if (8 * pivotLength >= length) {
            mergeUpdate(row, pivotRow, f, rowId);
            b[i] = b[i] - f * bp;
            continue;
        }
        fillIns.clear();
        size_t at = 1;
        for (size_t q = 1; q < pivotLength; q++) {
            const size_t j = pivotRow[q].column;
            const double apj = pivotRow[q].value;
            at = seekColumn(row, at, j);
            if (at != length && row[at].column == j) {
                row[at].value = row[at].value - apj * f;
                ++at;
            } else {
                fillIns.push_back({at, {j, 0.0 - apj * f}});
                rowsWithColumn[j].push_back(static_cast<std::uint32_t>(rowId));
            }
        }
        // Old entry x (x >= 1) goes to x - 1 + (the fill-in before it), fill-in t to before + t - 1.
        // The runs that move right are moved from the last, into the row grown first; the run
        // before the first fill-in moves one place left, before that fill-in is placed.
        const size_t fills = fillIns.size();
        if (fills == 0) {
            std::memmove(row.data(), row.data() + 1, (length - 1) * sizeof(FlatEntry));
            row.pop_back();
        } else {
            // Grown by an eighth at least, so that a row filling in entry by entry is seldom moved.
            const size_t needed = length - 1 + fills;
            if (needed > row.capacity()) {
                row.reserve(std::max(needed, row.capacity() + row.capacity() / 8));
            }
            row.resize(needed);
            FlatEntry* entries = row.data();
            size_t end = length; // the run being placed is old entries [fill.before, end)
            for (size_t t = fills; t-- > 0;) {
                const FillIn& fill = fillIns[t];
                std::memmove(entries + fill.before + t, entries + fill.before,
                             (end - fill.before) * sizeof(FlatEntry));
                end = fill.before;
                if (t == 0) {
                    // The first fill-in's place is the last of the left run's old places.
                    std::memmove(entries, entries + 1, (end - 1) * sizeof(FlatEntry));
                }
                entries[fill.before + t - 1] = fill.entry;
            }
        }
        b[i] = b[i] - f * bp;
    }
}

void GESpMatParPv::publishFlatRows() {
    if (!flat || !matrixA || flatRows.size() != m) {
        return;
    }
    flatRowsUnpublished = false;
    SparseMatrix<double>& rows = *matrixA;
    for (size_t pos = 0; pos < m; pos++) {
        const size_t r = rowAtPosition[pos];
        auto& slot = rows[pos];
        if (!slot) {
            slot = std::make_shared<SparseRow<double>>(flatRowDimensions[r]);
        } else {
            slot->zeroSelf();
            slot->n = flatRowDimensions[r];
        }
        for (const auto& entry : flatRows[r]) {
            sparse_detail::NodeReuse::emplaceAt(*slot, slot->end(), entry.column, entry.value);
        }
    }
}

void GESpMatParPv::backSubstituteIntoDU() {
    if (flat) {
        backSubstituteFlat();
        return;
    }
    solutionX = std::make_shared<FullColumn<double>>(m);
    const SparseMatrix<double>& rows = *matrixA;
    substituteBack(*solutionX, *rightHandSideB, m, n,
                   [&](size_t i) -> const SparseRow<double>& { return *rows[i]; });
}

void GESpMatParPv::backSubstituteFlat() {
    solutionX = std::make_shared<FullColumn<double>>(m);
    substituteBack(*solutionX, *rightHandSideB, m, n,
                   [&](size_t i) -> const FlatRow& { return flatRows[rowAtPosition[i]]; });
}

void GESpMatParPv::postSolve() {}

void GESpMatParPv::mergeUpdate(FlatRow& row, const FlatRow& pivotRow, double f, size_t rowId) {
    // Through plain pointers into a buffer of the largest size the merge can need, grown and never
    // shrunk.
    const size_t bound = row.size() - 1 + pivotRow.size() - 1;
    if (mergedRow.size() < bound) {
        mergedRow.resize(bound);
    }
    FlatEntry* out = mergedRow.data();
    const FlatEntry* a = row.data() + 1;
    const FlatEntry* const aEnd = row.data() + row.size();
    const FlatEntry* const pivotEnd = pivotRow.data() + pivotRow.size();
    for (const FlatEntry* q = pivotRow.data() + 1; q != pivotEnd; ++q) {
        const size_t j = q->column;
        const double apj = q->value;
        while (a != aEnd && a->column < j) {
            *out++ = *a++;
        }
        if (a != aEnd && a->column == j) {
            *out++ = {j, a->value - apj * f};
            ++a;
        } else {
            *out++ = {j, 0.0 - apj * f};
            rowsWithColumn[j].push_back(static_cast<std::uint32_t>(rowId));
        }
    }
    while (a != aEnd) {
        *out++ = *a++;
    }
    // Copied back into the row's own storage, which keeps its capacity from solve to solve.
    row.assign(mergedRow.data(), out);
}

size_t GESpMatParPv::seekColumn(const FlatRow& row, size_t from, size_t j) {
    const size_t end = row.size();
    if (from == end || row[from].column >= j) {
        return from;
    }
    // row[low].column < j; the answer lies in (low, high].
    size_t low = from;
    size_t step = 1;
    while (low + step < end && row[low + step].column < j) {
        low += step;
        step *= 2;
    }
    const size_t high = std::min(low + step, end);
    auto found = std::lower_bound(row.begin() + static_cast<std::ptrdiff_t>(low + 1),
                                  row.begin() + static_cast<std::ptrdiff_t>(high), j,
                                  [](const FlatEntry& e, size_t column) { return e.column < column; });
    return static_cast<size_t>(found - row.begin());
}

// -------------------------------------------------------------------------- GESpMatParPvMarko

void GESpMatParPvMarko::preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                                 std::shared_ptr<FullColumn<double>> fullCol,
                                                 bool saveOriginal) {
    const SparseMatrix<double>& a = *spMat;
    if (!keepShapeOf(a)) {
        rowScalings = std::make_shared<FullColumn<double>>(m);
    }
    takeRightHandSide(fullCol, saveOriginal);
    startRowIndex();
    for (size_t i = 0; i < m; i++) {
        double maxRowMagnitude = gatherSourceRow(a, i);
        if (maxRowMagnitude == 0.0) {
            throwSingularMatrixError("");
        }
        (*rowScalings)[i] = 1.0 / maxRowMagnitude;
        placeWorkingRow(i, false, 1.0, maxRowMagnitude * pivotTolerance);
    }
}

void GESpMatParPvMarko::doPivoting(size_t p) {
    pivotByRule(p, true, true, false, false, "");
}

// ---------------------------------------------------------------------- GESpMatParPvMarkoFast

void GESpMatParPvMarkoFast::preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                                     std::shared_ptr<FullColumn<double>> fullCol,
                                                     bool saveOriginal) {
    const SparseMatrix<double>& a = *spMat;
    keepShapeOf(a);
    takeRightHandSide(fullCol, saveOriginal);
    startRowIndex();
    FullColumn<double>& b = *rightHandSideB;
    for (size_t i = 0; i < m; i++) {
        double maxRowMagnitude = gatherSourceRow(a, i);
        if (maxRowMagnitude == 0.0) {
            throwSingularMatrixError("");
        }
        double scaling = 1.0 / maxRowMagnitude;
        placeWorkingRow(i, true, scaling, pivotTolerance);
        b[i] = scaling * b[i];
    }
}

void GESpMatParPvMarkoFast::doPivoting(size_t p) {
    pivotByRule(p, false, true, false, false, "");
}

// ------------------------------------------------------------------------ GESpMatParPvPrecise

void GESpMatParPvPrecise::preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                                   std::shared_ptr<FullColumn<double>> fullCol,
                                                   bool saveOriginal) {
    const SparseMatrix<double>& a = *spMat;
    if (!keepShapeOf(a)) {
        rowScalings = std::make_shared<FullColumn<double>>(m);
        pivotMagnitudes = std::make_shared<FullColumn<double>>(m);
        rowOrder = std::make_shared<FullColumn<size_t>>(m);
    }
    takeRightHandSide(fullCol, saveOriginal);
    startRowIndex();
    for (size_t i = 0; i < m; i++) {
        double maxRowMagnitude = gatherSourceRow(a, i);
        if (maxRowMagnitude == 0.0) {
            throwSingularMatrixError("preSolvewithsaveOriginal");
        }
        (*rowScalings)[i] = 1.0 / maxRowMagnitude;
        placeWorkingRow(i, false, 1.0, maxRowMagnitude * pivotTolerance);
        (*rowOrder)[i] = sourceRow(i);
    }
}

void GESpMatParPvPrecise::doPivoting(size_t p) {
    pivotByRule(p, true, false, true, true, "doPivoting");
}

void GESpMatParPvPrecise::runSpMat() {
    auto spMat = std::make_shared<SparseMatrix<double>>(3, 3);
    spMat->atijput(0, 0, 1.0);
    spMat->atijput(0, 1, 1.0);
    spMat->atijput(1, 0, 1.0);
    spMat->atijput(1, 1, 1.0);
    spMat->atijput(1, 2, 1.0);
    spMat->atijput(2, 1, 1.0);
    spMat->atijput(2, 2, 1.0);
    auto fullCol = std::make_shared<FullColumn<double>>(ListD{1.0, 2.0, 3.0});
    auto matSolver = CREATE<GESpMatParPvPrecise>::With();
    auto x = matSolver->solvewithsaveOriginal(spMat, fullCol, true);
    spMat->timesFullColumn(x);
}

// ---------------------------------------------------------------------------- KeptEliminations

namespace {

template <typename E> std::shared_ptr<MatrixSolver> madeOrInitialised(std::shared_ptr<E>& kept) {
    if (!kept) {
        kept = CREATE<E>::With();
        // The phase solvers read the answer only; the reduced rows are built when asked for.
        kept->publishReducedMatrix = false;
    } else {
        kept->initialize();
    }
    return kept;
}

} // namespace

std::shared_ptr<MatrixSolver> KeptEliminations::markoFast() {
    return madeOrInitialised(fast);
}

std::shared_ptr<MatrixSolver> KeptEliminations::precise() {
    return madeOrInitialised(exact);
}

} // namespace Qor
