#pragma once

// FullRow<T>: a dense row vector, the row kind of FullMatrix. Row times column is a number, row
// times matrix a new row, column-row outer products a new matrix.

#include <cstddef>
#include <memory>
#include <vector>

#include "numerics/FullColumn.h"

namespace Qor {

template <typename T> class FullMatrix;

template <typename T> class FullRow : public FullVector<T> {
public:
    using FullVector<T>::FullVector;

    void printOn(std::ostream& s) const override { this->printElements(s, "FullRow{"); }

    // New row: f * self[i].
    std::shared_ptr<FullRow<T>> times(T f) const {
        auto answer = std::make_shared<FullRow<T>>(this->size());
        for (size_t i = 0; i < this->size(); i++) {
            (*answer)[i] = f * (*this)[i];
        }
        return answer;
    }
    // times(-1.0).
    std::shared_ptr<FullRow<T>> negated() const { return this->times(-1.0); }
    // New row of self's length: self[i] + r[i].
    std::shared_ptr<FullRow<T>> plusFullRow(const std::shared_ptr<FullRow<T>>& r) const {
        const FullRow<T>& b = array_detail::operand(r);
        auto answer = std::make_shared<FullRow<T>>(this->size());
        for (size_t i = 0; i < this->size(); i++) {
            (*answer)[i] = (*this)[i] + b[i];
        }
        return answer;
    }
    // New row of self's length: self[i] - r[i].
    std::shared_ptr<FullRow<T>> minusFullRow(const std::shared_ptr<FullRow<T>>& r) const {
        const FullRow<T>& b = array_detail::operand(r);
        auto answer = std::make_shared<FullRow<T>>(this->size());
        for (size_t i = 0; i < this->size(); i++) {
            (*answer)[i] = (*this)[i] - b[i];
        }
        return answer;
    }
    // New row with the same elements.
    std::shared_ptr<FullRow<T>> copy() const {
        return std::make_shared<FullRow<T>>(static_cast<const std::vector<T>&>(*this));
    }
    // New column with the same elements.
    std::shared_ptr<FullColumn<T>> transpose() const {
        return std::make_shared<FullColumn<T>>(static_cast<const std::vector<T>&>(*this));
    }
    // self[0] * c[0], then plus c[i] * self[i] for i = 1 up to self's length minus 1; an empty row
    // or an empty column raises std::out_of_range.
    T timesFullColumn(const FullColumn<T>* c) const {
        const FullColumn<T>& b = array_detail::operand(c);
        T sum = (*this)[0] * b[0];
        for (size_t i = 1; i < this->size(); i++) {
            sum += b[i] * (*this)[i];
        }
        return sum;
    }
    T timesFullColumn(const std::shared_ptr<FullColumn<T>>& c) const {
        return this->timesFullColumn(c.get());
    }
    // sum over i below self's length of v[i] * self[i], from 0.0.
    T dot(const std::shared_ptr<FullVector<T>>& v) const {
        const FullVector<T>& b = array_detail::operand(v);
        T sum = 0.0;
        for (size_t i = 0; i < this->size(); i++) {
            sum += b[i] * (*this)[i];
        }
        return sum;
    }
    // New vector of the length of cols[0]: element i = sum over j below self's length of
    // self[j] * cols[j][i], from 0.0 (the row applied to a list of columns).
    std::shared_ptr<FullVector<T>>
    dot(const std::shared_ptr<std::vector<std::shared_ptr<FullColumn<T>>>>& cols) const;
    // In place: self[k] = f * r[k] + self[k] for every k of self.
    void equalSelfPlusFullRowTimes(const std::shared_ptr<FullVector<T>>& r, T f) {
        this->equalSelfPlusFullVectortimes(r, f);
    }
    // New row v * M: starts from row 0 of M times self[0] (its length is that of row 0), then adds
    // self[i] * M[i][k] for i = 1 up to self's length minus 1.
    std::shared_ptr<FullRow<T>> timesFullMatrix(const std::shared_ptr<FullMatrix<T>>& mat) const;
    // The same sums written into answer, resized to the length of row 0 (no allocation when it has
    // that length already); answer is neither self nor a row of M.
    void timesFullMatrixInto(const FullMatrix<T>& m, FullRow<T>& answer) const;
    // New row of M's row count: element i = sum over j below self's length of M[i][j] * self[j].
    std::shared_ptr<FullRow<T>> timesTransposeFullMatrix(const std::shared_ptr<FullMatrix<T>>& mat) const;
    // The same sums written into answer, resized to M's row count; answer is not self.
    void timesTransposeFullMatrixInto(const FullMatrix<T>& m, FullRow<T>& answer) const;
    // Outer product: a new matrix of one row per element of self, row i = r times self[i].
    std::shared_ptr<FullMatrix<T>> transposeTimesFullRow(const std::shared_ptr<FullRow<T>>& r) const;
};

} // namespace Qor

#include "numerics/FullMatrix.h"

namespace Qor {

template <typename T>
std::shared_ptr<FullVector<T>>
FullRow<T>::dot(const std::shared_ptr<std::vector<std::shared_ptr<FullColumn<T>>>>& cols) const {
    const std::vector<std::shared_ptr<FullColumn<T>>>& columns = array_detail::operand(cols);
    if (columns.empty()) {
        array_detail::throwSubscript();
    }
    const size_t n = array_detail::operand(columns[0]).size();
    auto answer = std::make_shared<FullVector<T>>(n);
    for (size_t i = 0; i < n; i++) {
        T sum = 0.0;
        for (size_t j = 0; j < this->size(); j++) {
            if (j >= columns.size()) {
                array_detail::throwSubscript();
            }
            sum += (*this)[j] * array_detail::operand(columns[j])[i];
        }
        (*answer)[i] = sum;
    }
    return answer;
}

template <typename T>
std::shared_ptr<FullRow<T>> FullRow<T>::timesFullMatrix(const std::shared_ptr<FullMatrix<T>>& mat) const {
    const FullMatrix<T>& m = array_detail::operand(mat);
    auto answer = std::make_shared<FullRow<T>>(m.rowAt(0).size());
    this->timesFullMatrixInto(m, *answer);
    return answer;
}

template <typename T> void FullRow<T>::timesFullMatrixInto(const FullMatrix<T>& m, FullRow<T>& result) const {
    const FullRow<T>& row0 = m.rowAt(0);
    const T factor0 = (*this)[0];
    result.resize(row0.size());
    if (this->size() == 3 && row0.size() == 3 && m.rowAt(1).size() >= 3 && m.rowAt(2).size() >= 3 &&
        &result != this) {
        // The 3-element case of the loops below, the same products and sums in the same order,
        // element after element (so that a result row that is also a row of m is read as it goes).
        const T* r1 = m.rowAt(1).data();
        const T* r2 = m.rowAt(2).data();
        const T factor1 = (*this)[1], factor2 = (*this)[2];
        T* out = result.data();
        out[0] = factor0 * row0[0];
        out[1] = factor0 * row0[1];
        out[2] = factor0 * row0[2];
        out[0] = factor1 * r1[0] + out[0];
        out[1] = factor1 * r1[1] + out[1];
        out[2] = factor1 * r1[2] + out[2];
        out[0] = factor2 * r2[0] + out[0];
        out[1] = factor2 * r2[1] + out[1];
        out[2] = factor2 * r2[2] + out[2];
        return;
    }
    for (size_t k = 0; k < row0.size(); k++) {
        result[k] = factor0 * row0[k];
    }
    for (size_t i = 1; i < this->size(); i++) {
        const T factor = (*this)[i];
        const FullRow<T>& row = m.rowAt(i);
        for (size_t k = 0; k < result.size(); k++) {
            result[k] = factor * row[k] + result[k];
        }
    }
}

template <typename T>
std::shared_ptr<FullRow<T>>
FullRow<T>::timesTransposeFullMatrix(const std::shared_ptr<FullMatrix<T>>& mat) const {
    const FullMatrix<T>& m = array_detail::operand(mat);
    auto answer = std::make_shared<FullRow<T>>(m.nrow());
    this->timesTransposeFullMatrixInto(m, *answer);
    return answer;
}

template <typename T>
void FullRow<T>::timesTransposeFullMatrixInto(const FullMatrix<T>& m, FullRow<T>& result) const {
    const size_t nrow = m.nrow();
    result.resize(nrow);
    for (size_t i = 0; i < nrow; i++) {
        const FullRow<T>& row = m.rowAt(i);
        T sum = 0.0;
        for (size_t j = 0; j < this->size(); j++) {
            sum += row[j] * (*this)[j];
        }
        result[i] = sum;
    }
}

template <typename T>
std::shared_ptr<FullMatrix<T>> FullRow<T>::transposeTimesFullRow(const std::shared_ptr<FullRow<T>>& r) const {
    const size_t nrow = this->size();
    auto answer = std::make_shared<FullMatrix<T>>(nrow);
    for (size_t i = 0; i < nrow; i++) {
        (*answer)[i] = array_detail::operand(r).times((*this)[i]);
    }
    return answer;
}

extern template class FullRow<double>;

} // namespace Qor
