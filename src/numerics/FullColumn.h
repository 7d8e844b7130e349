#pragma once

// FullColumn<T>: a dense column vector. Products with rows and matrices are defined between the
// column and row kinds (FullRow.h, FullMatrix.h); results are new columns held by std::shared_ptr,
// the `ati...` and `equal...` operations write into the receiver.

#include <cstddef>
#include <memory>
#include <vector>

#include "numerics/FullVector.h"

namespace Qor {

template <typename T> class FullRow;
template <typename T> class FullMatrix;

template <typename T> class FullColumn : public FullVector<T> {
public:
    using FullVector<T>::FullVector;

    // A new column (x, y, z).
    static std::shared_ptr<FullColumn<T>> xyz(T x, T y, T z) {
        return std::make_shared<FullColumn<T>>(std::initializer_list<T>{x, y, z});
    }

    void printOn(std::ostream& s) const override { this->printElements(s, "FullCol{"); }

    // New column of self's length: self[i] + c[i].
    std::shared_ptr<FullColumn<T>> plusFullColumn(const std::shared_ptr<FullColumn<T>>& c) const {
        const FullColumn<T>& b = array_detail::operand(c);
        auto answer = std::make_shared<FullColumn<T>>(this->size());
        for (size_t i = 0; i < this->size(); i++) {
            (*answer)[i] = (*this)[i] + b[i];
        }
        return answer;
    }
    // New column of self's length: self[i] - c[i].
    std::shared_ptr<FullColumn<T>> minusFullColumn(const std::shared_ptr<FullColumn<T>>& c) const {
        const FullColumn<T>& b = array_detail::operand(c);
        auto answer = std::make_shared<FullColumn<T>>(this->size());
        for (size_t i = 0; i < this->size(); i++) {
            (*answer)[i] = (*this)[i] - b[i];
        }
        return answer;
    }
    // New column: f * self[i].
    std::shared_ptr<FullColumn<T>> times(T f) const {
        auto answer = std::make_shared<FullColumn<T>>(this->size());
        for (size_t i = 0; i < this->size(); i++) {
            (*answer)[i] = f * (*this)[i];
        }
        return answer;
    }
    // New column: self[i] * -1.0.
    std::shared_ptr<FullColumn<T>> negated() const {
        auto answer = std::make_shared<FullColumn<T>>(this->size());
        for (size_t i = 0; i < this->size(); i++) {
            (*answer)[i] = (*this)[i] * -1.0;
        }
        return answer;
    }
    // New column with the same elements.
    std::shared_ptr<FullColumn<T>> copy() const {
        return std::make_shared<FullColumn<T>>(static_cast<const std::vector<T>&>(*this));
    }
    // New row with the same elements.
    std::shared_ptr<FullRow<T>> transpose() const;
    // sum over i below self's length of c[i] * self[i], from 0.0.
    T transposeTimesFullColumn(const std::shared_ptr<FullColumn<T>>& c) const {
        const FullColumn<T>& b = array_detail::operand(c);
        T sum = 0.0;
        for (size_t i = 0; i < this->size(); i++) {
            sum += b[i] * (*this)[i];
        }
        return sum;
    }
    // The same sum with any vector kind.
    T dot(const std::shared_ptr<FullVector<T>>& v) const {
        const FullVector<T>& b = array_detail::operand(v);
        T sum = 0.0;
        for (size_t i = 0; i < this->size(); i++) {
            sum += b[i] * (*this)[i];
        }
        return sum;
    }
    // New 3-column a x c with a = self; elements beyond the third are ignored.
    std::shared_ptr<FullColumn<T>> cross(const std::shared_ptr<FullColumn<T>>& c) const {
        const FullColumn<T>& a = *this;
        const FullColumn<T>& b = array_detail::operand(c);
        double a0 = a[0], a1 = a[1], a2 = a[2];
        double c0 = b[0], c1 = b[1], c2 = b[2];
        auto answer = std::make_shared<FullColumn<T>>(3);
        (*answer)[0] = a1 * c2 - c1 * a2;
        (*answer)[1] = c0 * a2 - c2 * a0;
        (*answer)[2] = c1 * a0 - c0 * a1;
        return answer;
    }

    // In place: self[i + k] = c[k] + self[i + k] for every k of c (c may be any vector kind).
    void atiplusFullColumn(size_t i, const std::shared_ptr<FullVector<T>>& c) {
        this->atiplusFullVector(i, c);
    }
    // In place: self[i + k] = f * c[k] + self[i + k] for every k of c (c may be a row).
    void atiplusFullColumntimes(size_t i, const std::shared_ptr<FullVector<T>>& c, T f) {
        this->atiplusFullVectortimes(i, c, f);
    }
    // In place: self[k] = f * c[k] + self[k] for every k of self.
    void equalSelfPlusFullColumntimes(const std::shared_ptr<FullVector<T>>& c, T f) {
        this->equalSelfPlusFullVectortimes(c, f);
    }
    // In place: self[i + k] = self[i + k] - c[k] for every k of c.
    void atiminusFullColumn(size_t i, const std::shared_ptr<FullColumn<T>>& c) {
        const FullColumn<T>& b = array_detail::operand(c);
        for (size_t k = 0; k < b.size(); k++) {
            (*this)[i + k] = (*this)[i + k] - b[k];
        }
    }
    // In place: self[i + k] = c[k] for every k of c.
    void atiputFullColumn(size_t i, const std::shared_ptr<FullColumn<T>>& c) {
        const FullColumn<T>& b = array_detail::operand(c);
        for (size_t k = 0; k < b.size(); k++) {
            (*this)[i + k] = b[k];
        }
    }
    // In place: self[k] = c[i + k] for every k of self.
    void equalFullColumnAt(const std::shared_ptr<FullColumn<T>>& c, size_t i) {
        const FullColumn<T>& b = array_detail::operand(c);
        for (size_t k = 0; k < this->size(); k++) {
            (*this)[k] = b[i + k];
        }
    }
    // In place: self[k] = c[i + k] + self[k] for every k of self.
    void equalSelfPlusFullColumnAt(const std::shared_ptr<FullColumn<T>>& c, size_t i) {
        const FullColumn<T>& b = array_detail::operand(c);
        for (size_t k = 0; k < this->size(); k++) {
            (*this)[k] = b[i + k] + (*this)[k];
        }
    }
};

} // namespace Qor

#include "numerics/FullRow.h"

namespace Qor {

template <typename T> std::shared_ptr<FullRow<T>> FullColumn<T>::transpose() const {
    return std::make_shared<FullRow<T>>(static_cast<const std::vector<T>&>(*this));
}

extern template class FullColumn<double>;

} // namespace Qor
