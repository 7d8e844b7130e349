#pragma once

// SparseMatrix: a list of shared SparseRow rows, the Jacobian of every solve.
//
// Rows are shared handles: atiput(i, row) stores the caller's own row object, and exchanging two
// rows (swapElems) exchanges the handles. Block operations are addressed by the top-left position
// (i, j) of the block. A row index is checked against the number of row slots before that row is
// touched (std::out_of_range "invalid vector subscript"); column indices are never checked. Every
// addition or subtraction creates the target entry as 0.0 when it is absent, so the fill pattern is
// the union of the blocks written, zeros included.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "numerics/DiagonalMatrix.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"
#include "numerics/SparseRow.h"

namespace Qor {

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
    void atijput(size_t i, size_t j, T x) { checkedRow(i)->atiput(j, x); }
    // Entry (i, j) += x.
    void atijplusNumber(size_t i, size_t j, T x) { checkedRow(i)->atiplusNumber(j, x); }
    // Entry (i, j) -= x.
    void atijminusNumber(size_t i, size_t j, T x) { checkedRow(i)->atiminusNumber(j, x); }
    // Entry (i, j + k) += r[k]; row i is checked even when r is empty.
    void atijplusFullRow(size_t i, size_t j, const std::shared_ptr<FullRow<T>>& r) {
        checkedRow(i)->atiplusFullRow(j, r);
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
    // Row i: an index beyond the slots raises std::out_of_range "invalid vector subscript", a slot
    // that was never filled std::runtime_error, instead of being dereferenced.
    SparseRow<T>* checkedRow(size_t i) const { return &this->rowAt(i); }
};

template <typename T>
SparseMatrix<T>::SparseMatrix(size_t m, size_t n) : RowTypeMatrix<std::shared_ptr<SparseRow<T>>>(m) {
    for (size_t i = 0; i < m; i++) {
        (*this)[i] = std::make_shared<SparseRow<T>>(n);
    }
}

template <typename T> void SparseMatrix<T>::zeroSelf() {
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
        checkedRow(i + k)->atiplusNumber(j, (*c)[k]);
    }
}

template <typename T>
void SparseMatrix<T>::atijplusFullMatrix(size_t i, size_t j, const std::shared_ptr<FullMatrix<T>>& mat) {
    array_detail::required(mat, "SparseMatrix::atijplusFullMatrix: the operand handle is empty.");
    for (size_t r = 0; r < mat->size(); r++) {
        checkedRow(i + r)->atiplusFullRow(j, mat->rowHandle(r));
    }
}

template <typename T>
void SparseMatrix<T>::atijplusFullMatrixtimes(size_t i, size_t j, const std::shared_ptr<FullMatrix<T>>& mat,
                                              T f) {
    array_detail::required(mat, "SparseMatrix::atijplusFullMatrixtimes: the operand handle is empty.");
    for (size_t r = 0; r < mat->size(); r++) {
        checkedRow(i + r)->atiplusFullRowtimes(j, mat->rowHandle(r), f);
    }
}

template <typename T>
void SparseMatrix<T>::atijminusFullMatrix(size_t i, size_t j, const std::shared_ptr<FullMatrix<T>>& mat) {
    array_detail::required(mat, "SparseMatrix::atijminusFullMatrix: the operand handle is empty.");
    for (size_t r = 0; r < mat->size(); r++) {
        checkedRow(i + r)->atiminusFullRow(j, mat->rowHandle(r));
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
                checkedRow(i + s)->atiplusNumber(j + r, row[s]);
            }
        }
    }
}

template <typename T>
void SparseMatrix<T>::atijplusDiagonalMatrix(size_t i, size_t j,
                                             const std::shared_ptr<DiagonalMatrix<T>>& diag) {
    array_detail::required(diag, "SparseMatrix::atijplusDiagonalMatrix: the operand handle is empty.");
    for (size_t k = 0; k < diag->size(); k++) {
        checkedRow(i + k)->atiplusNumber(j + k, (*diag)[k]);
    }
}

template <typename T>
void SparseMatrix<T>::atijminusDiagonalMatrix(size_t i, size_t j,
                                              const std::shared_ptr<DiagonalMatrix<T>>& diag) {
    array_detail::required(diag, "SparseMatrix::atijminusDiagonalMatrix: the operand handle is empty.");
    for (size_t k = 0; k < diag->size(); k++) {
        checkedRow(i + k)->atiminusNumber(j + k, (*diag)[k]);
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
