#pragma once

// SparseMatrix: a list of shared SparseRow rows, the Jacobian of every solve.
//
// Rows are shared handles: atiput(i, row) stores the caller's own row object, and exchanging two
// rows (swapElems) exchanges the handles. Block operations are addressed by the top-left position
// (i, j) of the block. A row index is checked against the number of row slots before that row is
// touched (std::out_of_range "invalid vector subscript"); column indices are never checked. Every
// addition or subtraction creates the target entry as 0.0 when it is absent, so the fill pattern is
// the union of the blocks written, zeros included.
//
// Refills of one pattern. A solver that fills the same matrix again and again, in the same order
// of entries, brackets each fill with sparse_detail::FillTrace::begin and finish. The first such
// fill records the entry of every element operation; the next ones set the recorded entries to 0.0
// and, while the operations meet the recorded entries in order, update them without a search. An
// operation off the record ends the replay; finish then reports that entries of the last pattern
// may remain, and the solver fills once more from an empty matrix. Either way the matrix holds
// exactly the entries, and each entry exactly the sum, that a fill after zeroSelf gives.
//
// The record's rule of validity: it holds addresses of entries inside the rows' own nodes, and it
// is trusted only while every row is the row object it was made with and holds exactly the
// recorded entries, index by index, in the very nodes recorded. begin() checks this on every row
// before it writes through any recorded address (a walk over the stored entries, which it makes
// anyway to set them to 0.0). Values written by others are simply overwritten; whoever changes
// which entries the rows hold between two fills (a host editing a kept solver's Jacobian: a row
// replaced, an entry erased, a row emptied or refilled with other indices) costs one fresh fill,
// never a write into a freed node or into another column.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "numerics/DiagonalMatrix.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"
#include "numerics/SparseRow.h"

namespace Qor {

namespace sparse_detail {
struct FillTrace;
} // namespace sparse_detail

template <typename T> class SparseMatrix : public RowTypeMatrix<std::shared_ptr<SparseRow<T>>> {
public:
    // m empty (null) row slots, to be filled with atiput before use.
    explicit SparseMatrix(size_t m) : RowTypeMatrix<std::shared_ptr<SparseRow<T>>>(m) {}
    // m new empty rows of dimension n.
    SparseMatrix(size_t m, size_t n);

    void zeroSelf() override;
    double sumOfSquares() override;
    double maxMagnitude() override;
    void printOn(std::ostream& s) const override;

    // Slot i := row (the same object, not a copy).
    void atiput(size_t i, std::shared_ptr<SparseRow<T>> row) { (*this)[i] = std::move(row); }
    // Entry (i, j) := x, created even when x is 0.0.
    void atijput(size_t i, size_t j, T x) { entryAt(i, j) = x; }
    // Entry (i, j) += x.
    void atijplusNumber(size_t i, size_t j, T x) {
        T& e = entryAt(i, j);
        e = e + x;
    }
    // Entry (i, j) -= x.
    void atijminusNumber(size_t i, size_t j, T x) {
        T& e = entryAt(i, j);
        e = e - x;
    }
    // Entry (i, j + k) += r[k]; row i is checked even when r is empty.
    void atijplusFullRow(size_t i, size_t j, const std::shared_ptr<FullRow<T>>& r) {
        rowUpdate(i, j, r, "SparseRow::atiplusFullRow: the operand handle is empty.",
                  [](T a, T b) { return a + b; });
    }
    // Entry (i + k, j) += c[k].
    void atijplusFullColumn(size_t i, size_t j, const std::shared_ptr<FullColumn<T>>& c);
    // Entry (i + r, j + s) += M[r][s], each row of M with its own length.
    void atijplusFullMatrix(size_t i, size_t j, const std::shared_ptr<FullMatrix<T>>& mat);
    // Entry (i + r, j + s) += f·M[r][s].
    void atijplusFullMatrixtimes(size_t i, size_t j, const std::shared_ptr<FullMatrix<T>>& mat, T f);
    // Entry (i + r, j + s) -= M[r][s].
    void atijminusFullMatrix(size_t i, size_t j, const std::shared_ptr<FullMatrix<T>>& mat);
    // Entry (i + s, j + r) += M[r][s]: Mᵀ added with its top-left corner at (i, j).
    void atijplusTransposeFullMatrix(size_t i, size_t j, const std::shared_ptr<FullMatrix<T>>& mat);
    // Entry (i + k, j + k) += D[k].
    void atijplusDiagonalMatrix(size_t i, size_t j, const std::shared_ptr<DiagonalMatrix<T>>& diag);
    // Entry (i + k, j + k) -= D[k].
    void atijminusDiagonalMatrix(size_t i, size_t j, const std::shared_ptr<DiagonalMatrix<T>>& diag);

    // A new column of nrow elements: element i = row i · c.
    std::shared_ptr<FullColumn<T>> timesFullColumn(const std::shared_ptr<FullColumn<T>>& c) const;

private:
    friend struct sparse_detail::FillTrace;

    // Row i: an index beyond the slots raises std::out_of_range "invalid vector subscript", a slot
    // that was never filled std::runtime_error, instead of being dereferenced.
    SparseRow<T>* checkedRow(size_t i) const { return &this->rowAt(i); }
    // Entry (i, j), created as 0.0 when absent; through the record while a traced fill replays it.
    T& entryAt(size_t i, size_t j);
    // Entry (i, j + k) := op(entry, r[k]); row i is checked first, then the operand.
    template <typename Op>
    void rowUpdate(size_t i, size_t j, const std::shared_ptr<FullRow<T>>& r, const char* message, Op op) {
        checkedRow(i);
        array_detail::required(r, message);
        const FullRow<T>& row = *r;
        for (size_t k = 0; k < row.size(); k++) {
            T& e = entryAt(i, j + k);
            e = op(e, row[k]);
        }
    }

    // The record of a traced fill. A copy of the matrix starts without one.
    struct Trace {
        struct Entry {
            size_t i, j;
            T* value;
        };
        // A stored entry of a row as the recorded fill left it: its index and where its value lives.
        struct Slot {
            size_t j;
            const T* value;
        };
        enum class State { off, recording, replaying, missed };
        Trace() = default;
        Trace(const Trace&) {}
        Trace& operator=(const Trace&) {
            valid = false;
            state = State::off;
            return *this;
        }
        std::vector<Entry> entries;            // the element operations of the recorded fill, in order
        std::vector<const SparseRow<T>*> rows; // the row objects they point into
        std::vector<Slot> slots;               // every row's stored entries in index order, row after row
        std::vector<size_t> rowEnds;           // row i's slots end at rowEnds[i]
        size_t cursor = 0;                     // the next operation of the replay
        bool valid = false;                    // the record describes the matrix as it stands
        State state = State::off;
    } trace;
};

namespace sparse_detail {
// The brackets of a traced fill (see the header's note on refills of one pattern).
struct FillTrace {
    // Replays the record when it still describes the matrix (see the rule of validity in the
    // header's note), every stored entry set to 0.0; else empties the matrix and records.
    template <typename T> static void begin(SparseMatrix<T>& mat) {
        auto& trace = mat.trace;
        if (trace.valid && matchesAndZeroes(mat)) {
            trace.state = SparseMatrix<T>::Trace::State::replaying;
            trace.cursor = 0;
            return;
        }
        mat.zeroSelf();
        trace.entries.clear();
        trace.rows.resize(mat.size());
        for (size_t i = 0; i < mat.size(); i++) {
            trace.rows[i] = mat[i].get();
        }
        trace.state = SparseMatrix<T>::Trace::State::recording;
    }
    // True when the matrix holds exactly what the fill gave; false when the replay met an operation
    // off the record, or ended before it, so that entries of the last pattern may remain: the
    // caller fills again, bracketed again (begin then starts from an empty matrix).
    template <typename T> static bool finish(SparseMatrix<T>& mat) {
        using State = typename SparseMatrix<T>::Trace::State;
        auto& trace = mat.trace;
        State state = trace.state;
        trace.state = State::off;
        if (state == State::replaying && trace.cursor == trace.entries.size()) {
            // Entries made past the record (through a row directly) leave it stale for the next fill.
            trace.valid = storedCount(mat) == trace.slots.size();
            return true;
        }
        if (state == State::recording) {
            // The record holds every entry once or more; one made through a row directly is not in
            // it, and the record is then not kept.
            std::vector<const T*> distinct;
            distinct.reserve(trace.entries.size());
            for (const auto& entry : trace.entries) {
                distinct.push_back(entry.value);
            }
            std::sort(distinct.begin(), distinct.end());
            size_t count = static_cast<size_t>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
            recordSlots(mat);
            trace.valid = count == trace.slots.size();
            return true;
        }
        trace.valid = false;
        return false;
    }

private:
    template <typename T> static size_t storedCount(const SparseMatrix<T>& mat) {
        size_t stored = 0;
        for (size_t i = 0; i < mat.size(); i++) {
            stored += mat[i] ? mat[i]->size() : 0;
        }
        return stored;
    }
    // The slots of every row as the matrix stands.
    template <typename T> static void recordSlots(SparseMatrix<T>& mat) {
        auto& trace = mat.trace;
        trace.slots.clear();
        trace.rowEnds.resize(mat.size());
        for (size_t i = 0; i < mat.size(); i++) {
            if (mat[i]) {
                for (const auto& [j, value] : *mat[i]) {
                    trace.slots.push_back({j, &value});
                }
            }
            trace.rowEnds[i] = trace.slots.size();
        }
    }
    // Whether every row is the recorded object holding exactly the recorded slots, each entry set
    // to 0.0 on the way. Only the current rows are read: a recorded address is compared, never
    // followed, until the whole matrix has matched. A mismatch leaves some entries at 0.0, which
    // the fresh fill's zeroSelf then removes.
    template <typename T> static bool matchesAndZeroes(SparseMatrix<T>& mat) {
        auto& trace = mat.trace;
        if (trace.rows.size() != mat.size() || trace.rowEnds.size() != mat.size()) {
            return false;
        }
        size_t k = 0;
        for (size_t i = 0; i < mat.size(); i++) {
            SparseRow<T>* row = mat[i].get();
            size_t end = trace.rowEnds[i];
            if (row != trace.rows[i] || row == nullptr || row->size() != end - k) {
                return false;
            }
            for (auto& [j, value] : *row) {
                const auto& slot = trace.slots[k++];
                if (slot.j != j || slot.value != &value) {
                    return false;
                }
                value = T(0.0);
            }
        }
        return true;
    }
};
} // namespace sparse_detail

template <typename T> T& SparseMatrix<T>::entryAt(size_t i, size_t j) {
    using State = typename Trace::State;
    if (trace.state == State::replaying) {
        if (trace.cursor < trace.entries.size()) {
            const auto& entry = trace.entries[trace.cursor];
            if (entry.i == i && entry.j == j) {
                trace.cursor++;
                return *entry.value;
            }
        }
        trace.state = State::missed;
    }
    T& e = checkedRow(i)->entry(j);
    if (trace.state == State::recording) {
        trace.entries.push_back({i, j, &e});
    }
    return e;
}

template <typename T>
SparseMatrix<T>::SparseMatrix(size_t m, size_t n) : RowTypeMatrix<std::shared_ptr<SparseRow<T>>>(m) {
    for (size_t i = 0; i < m; i++) {
        (*this)[i] = std::make_shared<SparseRow<T>>(n);
    }
}

template <typename T> void SparseMatrix<T>::zeroSelf() {
    trace.valid = false;
    for (size_t i = 0; i < this->size(); i++) {
        checkedRow(i)->zeroSelf();
    }
}

template <typename T> double SparseMatrix<T>::sumOfSquares() {
    double sum = 0.0;
    for (size_t i = 0; i < this->size(); i++) {
        sum += checkedRow(i)->sumOfSquares();
    }
    return sum;
}

template <typename T> double SparseMatrix<T>::maxMagnitude() {
    double max = 0.0;
    for (size_t i = 0; i < this->size(); i++) {
        double rowMax = checkedRow(i)->maxMagnitude();
        if (rowMax > max) {
            max = rowMax;
        }
    }
    return max;
}

template <typename T> void SparseMatrix<T>::printOn(std::ostream& s) const {
    s << "SpMat[\n";
    for (size_t i = 0; i < this->size(); i++) {
        checkedRow(i)->printOn(s);
        s << "\n";
    }
    s << "]\n";
}

template <typename T>
void SparseMatrix<T>::atijplusFullColumn(size_t i, size_t j, const std::shared_ptr<FullColumn<T>>& c) {
    array_detail::required(c, "SparseMatrix::atijplusFullColumn: the operand handle is empty.");
    for (size_t k = 0; k < c->size(); k++) {
        T& e = entryAt(i + k, j);
        e = e + (*c)[k];
    }
}

template <typename T>
void SparseMatrix<T>::atijplusFullMatrix(size_t i, size_t j, const std::shared_ptr<FullMatrix<T>>& mat) {
    array_detail::required(mat, "SparseMatrix::atijplusFullMatrix: the operand handle is empty.");
    for (size_t r = 0; r < mat->size(); r++) {
        atijplusFullRow(i + r, j, mat->rowHandle(r));
    }
}

template <typename T>
void SparseMatrix<T>::atijplusFullMatrixtimes(size_t i, size_t j, const std::shared_ptr<FullMatrix<T>>& mat,
                                              T f) {
    array_detail::required(mat, "SparseMatrix::atijplusFullMatrixtimes: the operand handle is empty.");
    for (size_t r = 0; r < mat->size(); r++) {
        rowUpdate(i + r, j, mat->rowHandle(r), "SparseRow::atiplusFullRowtimes: the operand handle is empty.",
                  [f](T a, T b) { return a + f * b; });
    }
}

template <typename T>
void SparseMatrix<T>::atijminusFullMatrix(size_t i, size_t j, const std::shared_ptr<FullMatrix<T>>& mat) {
    array_detail::required(mat, "SparseMatrix::atijminusFullMatrix: the operand handle is empty.");
    for (size_t r = 0; r < mat->size(); r++) {
        rowUpdate(i + r, j, mat->rowHandle(r), "SparseRow::atiminusFullRow: the operand handle is empty.",
                  [](T a, T b) { return a - b; });
    }
}

template <typename T>
void SparseMatrix<T>::atijplusTransposeFullMatrix(size_t i, size_t j,
                                                  const std::shared_ptr<FullMatrix<T>>& mat) {
    array_detail::required(mat, "SparseMatrix::atijplusTransposeFullMatrix: the operand handle is empty.");
    // Visited row by row of the target: target row i + s collects column s of M.
    size_t ncols = 0;
    for (size_t r = 0; r < mat->size(); r++) {
        ncols = std::max(ncols, mat->rowAt(r).size());
    }
    for (size_t s = 0; s < ncols; s++) {
        for (size_t r = 0; r < mat->size(); r++) {
            const auto& row = mat->rowAt(r);
            if (s < row.size()) {
                T& e = entryAt(i + s, j + r);
                e = e + row[s];
            }
        }
    }
}

template <typename T>
void SparseMatrix<T>::atijplusDiagonalMatrix(size_t i, size_t j,
                                             const std::shared_ptr<DiagonalMatrix<T>>& diag) {
    array_detail::required(diag, "SparseMatrix::atijplusDiagonalMatrix: the operand handle is empty.");
    for (size_t k = 0; k < diag->size(); k++) {
        T& e = entryAt(i + k, j + k);
        e = e + (*diag)[k];
    }
}

template <typename T>
void SparseMatrix<T>::atijminusDiagonalMatrix(size_t i, size_t j,
                                              const std::shared_ptr<DiagonalMatrix<T>>& diag) {
    array_detail::required(diag, "SparseMatrix::atijminusDiagonalMatrix: the operand handle is empty.");
    for (size_t k = 0; k < diag->size(); k++) {
        T& e = entryAt(i + k, j + k);
        e = e - (*diag)[k];
    }
}

template <typename T>
std::shared_ptr<FullColumn<T>>
SparseMatrix<T>::timesFullColumn(const std::shared_ptr<FullColumn<T>>& c) const {
    array_detail::required(c, "SparseMatrix::timesFullColumn: the operand handle is empty.");
    auto answer = std::make_shared<FullColumn<T>>(this->size());
    for (size_t i = 0; i < this->size(); i++) {
        (*answer)[i] = checkedRow(i)->timesFullColumn(c);
    }
    return answer;
}

extern template class SparseMatrix<double>;

} // namespace Qor
