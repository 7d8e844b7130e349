#pragma once

// Sparse vectors and sparse rows: ordered sets of (index, value) entries.
//
// A SparseVector is an ordered map from a 0-based index to a value, with a nominal dimension that
// bounds nothing. An index without an entry reads as 0.0. Every adding or subtracting operation
// creates the entries it touches (as 0.0 before the update), also for zero elements of a dense
// block, and an entry that arithmetic brings to 0.0 stays stored: the sparsity pattern of a matrix
// is the set of positions that were filled, not the set of nonzero values. Only zeroSelf and the
// map's own erase remove entries.
//
// SparseRow is the same container used as one row of a SparseMatrix, with the block operations that
// the Jacobian fills need and the conditioned copies that the matrix solvers factor.
//
// Storage: a vector refilled at every step (a Jacobian row, an elimination's working row) would
// free and allocate one tree node per entry each time. zeroSelf therefore keeps the nodes it
// removes, and the operations that create entries take a kept node before allocating one; what the
// map holds, and in which order, is exactly what it would hold otherwise.

#include <cmath>
#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "numerics/FullColumn.h"
#include "numerics/FullRow.h"

namespace Qor {

template <typename T> class SparseRow;
template <typename T> class SparseMatrix;

namespace sparse_detail {
struct NodeReuse;
} // namespace sparse_detail

template <typename T> class SparseVector : public std::map<size_t, T> {
public:
    explicit SparseVector(size_t dimension) : n(dimension) {}
    // A copy holds the same entries and dimension; the kept nodes stay with their vector.
    SparseVector(const SparseVector& other) : std::map<size_t, T>(other), n(other.n) {}
    SparseVector& operator=(const SparseVector& other) {
        std::map<size_t, T>::operator=(other);
        n = other.n;
        return *this;
    }
    virtual ~SparseVector() = default;
    virtual void printOn(std::ostream& s) const;

    // Entry i := x, created when absent.
    void atiput(size_t i, T x) { entry(i) = x; }
    // Entry i := entry i + x, created as 0.0 when absent.
    void atiplusNumber(size_t i, T x) {
        auto& e = entry(i);
        e = e + x;
    }
    // Entry i := entry i - x, created as 0.0 when absent.
    void atiminusNumber(size_t i, T x) {
        auto& e = entry(i);
        e = e - x;
    }
    // Removes every entry; the dimension stays.
    void zeroSelf() {
        while (!this->empty()) {
            spareNodes.push_back(this->extract(this->begin()));
        }
    }
    // Sum of value² over the stored entries, in ascending index.
    T sumOfSquares() const;
    // Largest |value| over the stored entries; 0.0 without entries.
    T maxMagnitude() const;
    // The nominal dimension, not the count of stored entries (that is size()).
    size_t numberOfElements() const { return n; }

    size_t n;

private:
    friend class SparseRow<T>;
    template <typename> friend class SparseMatrix;
    friend struct sparse_detail::NodeReuse;
    using Map = std::map<size_t, T>;

    // Entry i, created as 0.0 when absent. Entries are mostly created in ascending index, so a new
    // last entry is placed without a search.
    T& entry(size_t i) {
        if (this->empty() || std::prev(this->end())->first < i) {
            return emplaceAt(this->end(), i, T(0.0))->second;
        }
        auto at = this->lower_bound(i);
        if (at->first == i) {
            return at->second;
        }
        return emplaceAt(at, i, T(0.0))->second;
    }
    // Inserts (i, x), absent before, just before hint, in a kept node when there is one.
    typename Map::iterator emplaceAt(typename Map::const_iterator hint, size_t i, T x) {
        if (spareNodes.empty()) {
            return this->emplace_hint(hint, i, x);
        }
        auto node = std::move(spareNodes.back());
        spareNodes.pop_back();
        node.key() = i;
        node.mapped() = x;
        return this->insert(hint, std::move(node));
    }
    // Removes the entry at, keeping its node; returns the entry after it.
    typename Map::iterator eraseAt(typename Map::iterator at) {
        auto next = std::next(at);
        spareNodes.push_back(this->extract(at));
        return next;
    }

    std::vector<typename Map::node_type> spareNodes;
};

namespace sparse_detail {
// The node-keeping insertion and removal, for the eliminations that edit their working rows.
struct NodeReuse {
    template <typename T>
    static typename std::map<size_t, T>::iterator
    emplaceAt(SparseVector<T>& v, typename std::map<size_t, T>::const_iterator hint, size_t i, T x) {
        return v.emplaceAt(hint, i, x);
    }
    template <typename T>
    static typename std::map<size_t, T>::iterator eraseAt(SparseVector<T>& v,
                                                          typename std::map<size_t, T>::iterator at) {
        return v.eraseAt(at);
    }
};
} // namespace sparse_detail

template <typename T> class SparseRow : public SparseVector<T> {
public:
    explicit SparseRow(size_t dimension) : SparseVector<T>(dimension) {}
    ~SparseRow() override = default;
    void printOn(std::ostream& s) const override;

    // Entry j + k += r[k] for k = 0 .. length(r) - 1.
    void atiplusFullRow(size_t j, const std::shared_ptr<FullRow<T>>& r);
    // Entry j + k += f·r[k] for k = 0 .. length(r) - 1.
    void atiplusFullRowtimes(size_t j, const std::shared_ptr<FullRow<T>>& r, T f);
    // Entry j + k -= r[k] for k = 0 .. length(r) - 1.
    void atiminusFullRow(size_t j, const std::shared_ptr<FullRow<T>>& r);
    // Σ c[index]·value over the stored entries in ascending index; a stored index at or beyond the
    // length of c raises std::out_of_range.
    T timesFullColumn(const std::shared_ptr<FullColumn<T>>& c) const;
    // A new row of the same dimension with a copy of every entry whose magnitude is at least tol.
    // An entry that is not a number is kept, never treated as negligible, so that a NaN in a
    // Jacobian always reaches the solution instead of vanishing from it.
    std::shared_ptr<SparseRow<T>> conditionedWithTol(T tol) const;
    // A new row of the same dimension holding f·value wherever |f·value| >= tol (NaN kept as above).
    std::shared_ptr<SparseRow<T>> timesconditionedWithTol(T f, T tol) const;

private:
    template <typename Op> void blockUpdate(size_t j, const FullRow<T>& r, Op op);
};

template <typename T> std::ostream& operator<<(std::ostream& s, const SparseVector<T>& v) {
    v.printOn(s);
    return s;
}

// ---------------------------------------------------------------------------------------------

template <typename T> void SparseVector<T>::printOn(std::ostream& s) const {
    std::ostringstream out;
    out.precision(17);
    out << "{\n";
    bool first = true;
    for (const auto& [index, value] : *this) {
        if (!first) {
            out << ", \n";
        }
        first = false;
        out << index << "->" << value;
    }
    out << "\n}";
    s << out.str();
}

template <typename T> T SparseVector<T>::sumOfSquares() const {
    T sum = 0.0;
    for (const auto& entry : *this) {
        sum += entry.second * entry.second;
    }
    return sum;
}

template <typename T> T SparseVector<T>::maxMagnitude() const {
    T max = 0.0;
    for (const auto& entry : *this) {
        T mag = std::abs(entry.second);
        if (mag > max) {
            max = mag;
        }
    }
    return max;
}

template <typename T> void SparseRow<T>::printOn(std::ostream& s) const {
    SparseVector<T>::printOn(s);
}

template <typename T>
template <typename Op>
void SparseRow<T>::blockUpdate(size_t j, const FullRow<T>& r, Op op) {
    // The block lands on consecutive indices: after entry j + k, entry j + k + 1 is the next one
    // stored or is created just before it.
    auto at = this->lower_bound(j);
    for (size_t k = 0; k < r.size(); k++) {
        if (at == this->end() || at->first != j + k) {
            at = this->emplaceAt(at, j + k, T(0.0));
        }
        at->second = op(at->second, r[k]);
        ++at;
    }
}

template <typename T> void SparseRow<T>::atiplusFullRow(size_t j, const std::shared_ptr<FullRow<T>>& r) {
    array_detail::required(r, "SparseRow::atiplusFullRow: the operand handle is empty.");
    blockUpdate(j, *r, [](T a, T b) { return a + b; });
}

template <typename T>
void SparseRow<T>::atiplusFullRowtimes(size_t j, const std::shared_ptr<FullRow<T>>& r, T f) {
    array_detail::required(r, "SparseRow::atiplusFullRowtimes: the operand handle is empty.");
    blockUpdate(j, *r, [f](T a, T b) { return a + f * b; });
}

template <typename T> void SparseRow<T>::atiminusFullRow(size_t j, const std::shared_ptr<FullRow<T>>& r) {
    array_detail::required(r, "SparseRow::atiminusFullRow: the operand handle is empty.");
    blockUpdate(j, *r, [](T a, T b) { return a - b; });
}

template <typename T> T SparseRow<T>::timesFullColumn(const std::shared_ptr<FullColumn<T>>& c) const {
    array_detail::required(c, "SparseRow::timesFullColumn: the operand handle is empty.");
    T sum = 0.0;
    const size_t len = c->size();
    for (const auto& [index, value] : *this) {
        if (index >= len) {
            throw std::out_of_range("invalid vector subscript");
        }
        sum += (*c)[index] * value;
    }
    return sum;
}

template <typename T> std::shared_ptr<SparseRow<T>> SparseRow<T>::conditionedWithTol(T tol) const {
    auto answer = std::make_shared<SparseRow<T>>(this->n);
    for (const auto& [index, value] : *this) {
        // !(|v| < tol) keeps |v| >= tol and every NaN.
        if (!(std::abs(value) < tol)) {
            answer->emplace_hint(answer->end(), index, value);
        }
    }
    return answer;
}

template <typename T> std::shared_ptr<SparseRow<T>> SparseRow<T>::timesconditionedWithTol(T f, T tol) const {
    auto answer = std::make_shared<SparseRow<T>>(this->n);
    for (const auto& [index, value] : *this) {
        T scaled = f * value;
        if (!(std::abs(scaled) < tol)) {
            answer->emplace_hint(answer->end(), index, scaled);
        }
    }
    return answer;
}

extern template class SparseVector<double>;
extern template class SparseRow<double>;

} // namespace Qor
