#pragma once

// Dense matrices.
//
//   RowTypeMatrix<R>  a sequence of row handles R (FullRow or SparseRow handles); nrow, ncol
//   FullMatrix<T>     rows of FullRow<T>: products, sums, transposes, and for T = double the
//                     rotation builders and the angle extractions
//
// Rows are shared handles. The copy and move constructors and the constructor from row handles
// share rows with their source (a write through the copy is seen by the source); copy() makes new
// rows. Rows need not have equal lengths; the column count is read from row 0. Element (i, j) is
// element j of row i; every access is checked (std::out_of_range "invalid vector subscript"), and a
// row slot that was never filled raises std::runtime_error naming the row instead of being
// dereferenced.
//
// Rotation matrices map a vector's components in the rotated frame to the reference frame:
// rotatez(t) times (1, 0, 0) is (cos t, sin t, 0).

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "numerics/FullColumn.h"
#include "numerics/FullRow.h"

namespace Qor {

template <typename T> class EulerParameters;
template <typename T> class EulerAngleszxz;

template <typename R> class RowTypeMatrix : public Array<R> {
public:
    using Array<R>::Array;

    void zeroSelf() override = 0;
    double sumOfSquares() override = 0;
    double maxMagnitude() override = 0;
    // nrow * ncol; no rows raises std::out_of_range.
    size_t numberOfElements() override { return this->nrow() * this->ncol(); }

    size_t nrow() const { return this->size(); }
    // Row 0's length (for sparse rows its dimension); no rows raises std::out_of_range.
    size_t ncol() const { return this->rowAt(0).numberOfElements(); }

    // self[i][j] = m[i][j] for every row i of m and every j below the length of m's row i.
    void copyFrom(const std::shared_ptr<RowTypeMatrix<R>>& m) {
        const RowTypeMatrix<R>& source = array_detail::operand(m);
        for (size_t i = 0; i < source.size(); i++) {
            auto& from = source.rowAt(i);
            auto& to = this->rowAt(i);
            for (size_t j = 0; j < from.size(); j++) {
                to[j] = from[j];
            }
        }
    }

    // The handle of row i, checked as rowAt.
    const R& rowHandle(size_t i) const {
        const R& row = (*this)[i];
        if (!row) {
            throwMissingRow(i);
        }
        return row;
    }
    // Row i, checked: an index beyond the rows raises std::out_of_range, an empty slot
    // std::runtime_error (a matrix made with a row count alone until its rows are assigned).
    typename R::element_type& rowAt(size_t i) const {
        const R& row = (*this)[i];
        if (!row) {
            throwMissingRow(i);
        }
        return *row;
    }

private:
    [[noreturn]] static void throwMissingRow(size_t i) {
        throw std::runtime_error("Matrix row " + std::to_string(i) + " is not set.");
    }
};

template <typename T> class FullMatrix : public RowTypeMatrix<std::shared_ptr<FullRow<T>>> {
public:
    using RowType = FullRow<T>;
    using Base = RowTypeMatrix<std::shared_ptr<FullRow<T>>>;

    FullMatrix() = default;
    // m empty row handles; the caller fills every row before use.
    explicit FullMatrix(size_t m) : Base(m) {}
    // m new rows of n elements (zeros, or empty handles for the matrices of handles).
    FullMatrix(size_t m, size_t n) : Base(m) {
        for (size_t i = 0; i < m; i++) {
            (*this)[i] = std::make_shared<FullRow<T>>(n);
        }
    }
    // One new row per inner list.
    FullMatrix(std::initializer_list<std::initializer_list<T>> rows) : Base(rows.size()) {
        size_t i = 0;
        for (const auto& list : rows) {
            (*this)[i++] = std::make_shared<FullRow<T>>(list);
        }
    }
    // The given rows, shared.
    FullMatrix(std::initializer_list<std::shared_ptr<FullRow<T>>> rows) : Base(rows) {}
    FullMatrix(const FullMatrix&) = default;
    FullMatrix(FullMatrix&&) = default;
    FullMatrix& operator=(const FullMatrix&) = default;
    FullMatrix& operator=(FullMatrix&&) = default;

    // Virtual protocol. For the matrices of handles the numeric operations raise
    // SimulationStoppingError "To be implemented." (maxMagnitude through the rows).
    void zeroSelf() override {
        if constexpr (std::is_floating_point_v<T>) {
            for (size_t i = 0; i < this->size(); i++) {
                this->rowAt(i).zeroSelf();
            }
        } else {
            array_detail::throwToBeImplemented();
        }
    }
    double sumOfSquares() override {
        if constexpr (std::is_floating_point_v<T>) {
            double sum = 0.0;
            for (size_t i = 0; i < this->size(); i++) {
                sum += this->rowAt(i).sumOfSquares();
            }
            return sum;
        } else {
            array_detail::throwToBeImplemented();
        }
    }
    double maxMagnitude() override {
        double max = 0.0;
        for (size_t i = 0; i < this->size(); i++) {
            double mag = this->rowAt(i).maxMagnitude();
            if (mag > max) {
                max = mag;
            }
        }
        return max;
    }
    // "FullMat[", a line end, each row's own print and a line end, then "]".
    void printOn(std::ostream& s) const override {
        s << "FullMat[" << '\n';
        for (size_t i = 0; i < this->size(); i++) {
            this->rowAt(i).printOn(s);
            s << '\n';
        }
        s << "]";
    }

    // In place: zeroSelf(), then A[i][i] = 1.0 for every row i.
    void identity() {
        this->zeroSelf();
        for (size_t i = 0; i < this->size(); i++) {
            this->rowAt(i)[i] = 1.0;
        }
    }
    // New n x n identity.
    static std::shared_ptr<FullMatrix<T>> identitysptr(size_t n) {
        auto answer = std::make_shared<FullMatrix<T>>(n, n);
        answer->identity();
        return answer;
    }
    // In place: A[i][j] = x.
    void atijput(size_t i, size_t j, T x) { this->rowAt(i)[j] = x; }
    // In place: A[i][j] = A[i][j] - x.
    void atijminusNumber(size_t i, size_t j, T x) {
        auto& row = this->rowAt(i);
        row[j] = row[j] - x;
    }
    // In place: A[i + k][j] = c[k] for every k of c.
    void atijputFullColumn(size_t i, size_t j, const std::shared_ptr<FullColumn<T>>& c) {
        const FullColumn<T>& col = array_detail::operand(c);
        for (size_t k = 0; k < col.size(); k++) {
            this->rowAt(i + k)[j] = col[k];
        }
    }
    // New column of the row count: A[i][j].
    std::shared_ptr<FullColumn<T>> column(size_t j) const {
        const size_t m = this->size();
        auto answer = std::make_shared<FullColumn<T>>(m);
        for (size_t i = 0; i < m; i++) {
            (*answer)[i] = this->rowAt(i)[j];
        }
        return answer;
    }
    // New matrix of new rows: x * A[i][j].
    std::shared_ptr<FullMatrix<T>> times(T x) const {
        const size_t m = this->size();
        auto answer = std::make_shared<FullMatrix<T>>(m);
        for (size_t i = 0; i < m; i++) {
            (*answer)[i] = this->rowAt(i).times(x);
        }
        return answer;
    }
    // times(-1.0).
    std::shared_ptr<FullMatrix<T>> negated() const { return this->times(-1.0); }
    // In place: A[i][j] = x * A[i][j].
    void magnifySelf(T x) {
        for (size_t i = 0; i < this->size(); i++) {
            this->rowAt(i).magnifySelf(x);
        }
    }
    // New matrix, row i as long as A's row i: A[i][j] + B[i][j].
    std::shared_ptr<FullMatrix<T>> plusFullMatrix(const std::shared_ptr<FullMatrix<T>>& mat) const {
        const FullMatrix<T>& b = array_detail::operand(mat);
        const size_t m = this->size();
        auto answer = std::make_shared<FullMatrix<T>>(m);
        for (size_t i = 0; i < m; i++) {
            (*answer)[i] = this->rowAt(i).plusFullRow(b.rowHandle(i));
        }
        return answer;
    }
    // New matrix, row i as long as A's row i: A[i][j] - B[i][j].
    std::shared_ptr<FullMatrix<T>> minusFullMatrix(const std::shared_ptr<FullMatrix<T>>& mat) const {
        const FullMatrix<T>& b = array_detail::operand(mat);
        const size_t m = this->size();
        auto answer = std::make_shared<FullMatrix<T>>(m);
        for (size_t i = 0; i < m; i++) {
            (*answer)[i] = this->rowAt(i).minusFullRow(b.rowHandle(i));
        }
        return answer;
    }
    // The sum A + B by value (new rows).
    FullMatrix<T> operator+(FullMatrix<T> mat) const {
        return *this->plusFullMatrix(std::make_shared<FullMatrix<T>>(std::move(mat)));
    }
    // The product operations below with "Into" write the same sums into a matrix or column that the
    // caller keeps, of the result's row count (rows are resized when their length differs); the
    // target is none of the operands. The same sums give the same bits because the library is
    // compiled without floating-point contraction (no fused multiply-add in one form only).
    // answer := x * A.
    void timesInto(T x, FullMatrix<T>& answer) const {
        for (size_t i = 0; i < this->size(); i++) {
            const FullRow<T>& row = this->rowAt(i);
            FullRow<T>& target = answer.rowAt(i);
            target.resize(row.size());
            for (size_t j = 0; j < row.size(); j++) {
                target[j] = x * row[j];
            }
        }
    }
    // answer := A * B.
    void timesFullMatrixInto(const FullMatrix<T>& b, FullMatrix<T>& answer) const {
        for (size_t i = 0; i < this->size(); i++) {
            this->rowAt(i).timesFullMatrixInto(b, answer.rowAt(i));
        }
    }
    // answer := A * Bᵀ.
    void timesTransposeFullMatrixInto(const FullMatrix<T>& b, FullMatrix<T>& answer) const {
        for (size_t i = 0; i < this->size(); i++) {
            this->rowAt(i).timesTransposeFullMatrixInto(b, answer.rowAt(i));
        }
    }
    // answer := A * c, resized to the row count.
    void timesFullColumnInto(const FullColumn<T>& c, FullColumn<T>& answer) const {
        const size_t m = this->size();
        answer.resize(m);
        for (size_t i = 0; i < m; i++) {
            answer[i] = this->rowAt(i).timesFullColumn(&c);
        }
    }
    // New matrix A * B: row i = A's row i times B.
    std::shared_ptr<FullMatrix<T>> timesFullMatrix(const std::shared_ptr<FullMatrix<T>>& mat) const {
        const size_t m = this->size();
        auto answer = std::make_shared<FullMatrix<T>>(m);
        for (size_t i = 0; i < m; i++) {
            (*answer)[i] = this->rowAt(i).timesFullMatrix(mat);
        }
        return answer;
    }
    // New matrix A * Bᵀ: element (i, k) = sum over l below the length of A's row i of
    // B[k][l] * A[i][l].
    std::shared_ptr<FullMatrix<T>> timesTransposeFullMatrix(const std::shared_ptr<FullMatrix<T>>& mat) const {
        const size_t m = this->size();
        auto answer = std::make_shared<FullMatrix<T>>(m);
        for (size_t i = 0; i < m; i++) {
            (*answer)[i] = this->rowAt(i).timesTransposeFullMatrix(mat);
        }
        return answer;
    }
    // New ncol x nrow matrix Aᵀ, ncol from row 0.
    std::shared_ptr<FullMatrix<T>> transpose() const {
        const size_t m = this->size();
        const size_t n = this->ncol();
        auto answer = std::make_shared<FullMatrix<T>>(n, m);
        for (size_t i = 0; i < m; i++) {
            const FullRow<T>& row = this->rowAt(i);
            for (size_t j = 0; j < n; j++) {
                (*(*answer)[j])[i] = row[j];
            }
        }
        return answer;
    }
    // Aᵀ * B, formed as transpose() then timesFullMatrix(B).
    std::shared_ptr<FullMatrix<T>> transposeTimesFullMatrix(const std::shared_ptr<FullMatrix<T>>& mat) const {
        return this->transpose()->timesFullMatrix(mat);
    }
    // New column A * c: element i = row i times c (FullRow::timesFullColumn).
    std::shared_ptr<FullColumn<T>> timesFullColumn(const FullColumn<T>* c) const {
        const size_t m = this->size();
        auto answer = std::make_shared<FullColumn<T>>(m);
        for (size_t i = 0; i < m; i++) {
            (*answer)[i] = this->rowAt(i).timesFullColumn(c);
        }
        return answer;
    }
    std::shared_ptr<FullColumn<T>> timesFullColumn(const std::shared_ptr<FullColumn<T>>& c) const {
        return this->timesFullColumn(c.get());
    }
    // New column Aᵀ * c: c copied into a row, the row times A, turned into a column. Only as many
    // rows as c has elements are used.
    std::shared_ptr<FullColumn<T>> transposeTimesFullColumn(const std::shared_ptr<FullColumn<T>>& c) const {
        // The arithmetic of FullRow::timesFullMatrix, without copying the operands.
        const FullColumn<T>& col = array_detail::operand(c);
        const T c0 = col[0];
        const FullRow<T>& row0 = this->rowAt(0);
        auto answer = std::make_shared<FullColumn<T>>(row0.size());
        FullColumn<T>& result = *answer;
        for (size_t k = 0; k < row0.size(); k++) {
            result[k] = row0[k] * c0;
        }
        for (size_t i = 1; i < col.size(); i++) {
            const T factor = col[i];
            const FullRow<T>& row = this->rowAt(i);
            for (size_t k = 0; k < result.size(); k++) {
                result[k] = factor * row[k] + result[k];
            }
        }
        return answer;
    }
    // Sum of A[i][i] over the rows, from 0.0.
    T trace() const {
        T sum = 0.0;
        for (size_t i = 0; i < this->size(); i++) {
            sum += this->rowAt(i)[i];
        }
        return sum;
    }
    // False unless square; then false as soon as an off-diagonal element does not compare equal to
    // 0.0 (a NaN included). Diagonal elements are not examined.
    bool isDiagonal() const {
        const size_t n = this->ncol();
        if (this->size() != n) {
            return false;
        }
        for (size_t i = 0; i < n; i++) {
            const FullRow<T>& row = this->rowAt(i);
            for (size_t j = 0; j < n; j++) {
                if (j != i && !(row[j] == 0.0)) {
                    return false;
                }
            }
        }
        return true;
    }
    // In place: A[j][i] = A[i][j] for every i < j below the row count (the lower triangle takes the
    // upper triangle's values; for matrices of handles the handles are then shared).
    void symLowerWithUpper() {
        const size_t m = this->size();
        for (size_t i = 0; i < m; i++) {
            for (size_t j = i + 1; j < m; j++) {
                this->rowAt(j)[i] = this->rowAt(i)[j];
            }
        }
    }
    // Every row's conditionSelfWithTol(tol).
    void conditionSelfWithTol(double tol) {
        for (size_t i = 0; i < this->size(); i++) {
            this->rowAt(i).conditionSelfWithTol(tol);
        }
    }
    // New matrix with new rows holding the same elements.
    std::shared_ptr<FullMatrix<T>> copy() const {
        const size_t m = this->size();
        auto answer = std::make_shared<FullMatrix<T>>(m);
        for (size_t i = 0; i < m; i++) {
            (*answer)[i] = this->rowAt(i).copy();
        }
        return answer;
    }

    // Rotation builders (T = double). Elementary rotations by the angle t about x, y and z; their
    // first time derivatives for the rate td; their second time derivatives for the rates td, tdd.
    static std::shared_ptr<FullMatrix<T>> rotatex(double t);
    static std::shared_ptr<FullMatrix<T>> rotatey(double t);
    static std::shared_ptr<FullMatrix<T>> rotatez(double t);
    static std::shared_ptr<FullMatrix<T>> rotatexrotDot(double t, double td);
    static std::shared_ptr<FullMatrix<T>> rotateyrotDot(double t, double td);
    static std::shared_ptr<FullMatrix<T>> rotatezrotDot(double t, double td);
    static std::shared_ptr<FullMatrix<T>> rotatexrotDotrotDDot(double t, double td, double tdd);
    static std::shared_ptr<FullMatrix<T>> rotateyrotDotrotDDot(double t, double td, double tdd);
    static std::shared_ptr<FullMatrix<T>> rotatezrotDotrotDDot(double t, double td, double tdd);
    // Skew-symmetric matrix c~ of a 3-column, c~ * b = c x b; any other length raises
    // std::runtime_error "Column is not of dimension 3".
    static std::shared_ptr<FullMatrix<T>> tildeMatrix(const std::shared_ptr<FullColumn<T>>& c);

    // Angle extraction from a 3x3 rotation matrix A (the receiver).
    // Euler parameters (e0, e1, e2 the vector part, e3 the scalar part), conditioned and computed.
    std::shared_ptr<EulerParameters<T>> asEulerParameters() const;
    // Bryant angles [the0, the1, the2] with A = rotatex(the0) * rotatey(the1) * rotatez(the2).
    std::shared_ptr<FullColumn<T>> bryantAngles() const;
    // z-x-z angles (a0, a1, a2) with A = rotatez(a0) * rotatex(a1) * rotatez(a2).
    std::shared_ptr<EulerAngleszxz<T>> eulerAngleszxz() const;
};

extern template class RowTypeMatrix<std::shared_ptr<FullRow<double>>>;
extern template class FullMatrix<double>;

} // namespace Qor
