#pragma once

// DiagonalMatrix<T>: an n x n matrix held as its diagonal d0 .. d(n-1) (principal moments of
// inertia, mass blocks). Its elements are read and written by index like any Array.

#include <cmath>
#include <cstddef>
#include <memory>
#include <ostream>

#include "numerics/Array.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"

namespace Qor {

template <typename T> class DiagonalMatrix : public Array<T> {
public:
    using Array<T>::Array;

    // Virtual protocol, on the diagonal elements only.
    void zeroSelf() override {
        for (auto& e : this->asVector()) {
            e = 0.0;
        }
    }
    double sumOfSquares() override {
        double sum = 0.0;
        for (const auto& e : this->asVector()) {
            sum += e * e;
        }
        return sum;
    }
    // n * n.
    size_t numberOfElements() override { return this->size() * this->size(); }
    double maxMagnitude() override {
        double max = 0.0;
        for (const auto& e : this->asVector()) {
            double mag = std::abs(e);
            if (mag > max) {
                max = mag;
            }
        }
        return max;
    }
    // "DiagMat[" d0, then ", " and each further di, then "]"; element 0 is read first.
    void printOn(std::ostream& s) const override {
        s << "DiagMat[";
        s << (*this)[0];
        for (size_t i = 1; i < this->size(); i++) {
            s << ", " << this->asVector()[i];
        }
        s << "]";
    }

    size_t nrow() const { return this->size(); }
    // New diagonal matrix x * di.
    std::shared_ptr<DiagonalMatrix<T>> times(T x) const {
        auto answer = std::make_shared<DiagonalMatrix<T>>(this->size());
        for (size_t i = 0; i < this->size(); i++) {
            (*answer)[i] = x * (*this)[i];
        }
        return answer;
    }
    // New column of n elements: di * c[i].
    std::shared_ptr<FullColumn<T>> timesFullColumn(const std::shared_ptr<FullColumn<T>>& c) const {
        const FullColumn<T>& col = array_detail::operand(c);
        auto answer = std::make_shared<FullColumn<T>>(this->size());
        for (size_t i = 0; i < this->size(); i++) {
            (*answer)[i] = (*this)[i] * col[i];
        }
        return answer;
    }
    // New matrix of n new rows: row i as long as M's row i, element (i, k) = di * M[i][k].
    std::shared_ptr<FullMatrix<T>> timesFullMatrix(const std::shared_ptr<FullMatrix<T>>& mat) const {
        const FullMatrix<T>& m = array_detail::operand(mat);
        auto answer = std::make_shared<FullMatrix<T>>(this->size());
        for (size_t i = 0; i < this->size(); i++) {
            (*answer)[i] = m.rowAt(i).times((*this)[i]);
        }
        return answer;
    }
    // In place: d(i + k) = D's dk for every k of D.
    void atiputDiagonalMatrix(size_t i, const std::shared_ptr<DiagonalMatrix<T>>& diag) {
        const DiagonalMatrix<T>& d = array_detail::operand(diag);
        for (size_t k = 0; k < d.size(); k++) {
            (*this)[i + k] = d[k];
        }
    }
};

extern template class DiagonalMatrix<double>;

} // namespace Qor
