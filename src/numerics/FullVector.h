#pragma once

// FullVector<T>: a dense vector, Array<T> with conditioning and the in-place vector updates.
//
// The numeric protocol (zeroSelf, sumOfSquares, maxMagnitude, conditionSelf) exists for double
// elements only; for counts, strings and handles it raises SimulationStoppingError
// "To be implemented.", and conditionSelfWithTol does nothing.

#include <cmath>
#include <cstddef>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <type_traits>

#include "numerics/Array.h"
#include "numerics/Exceptions.h"

namespace Qor {

template <typename T> class FullVector : public Array<T> {
public:
    using Array<T>::Array;

    // Virtual protocol.
    void zeroSelf() override {
        if constexpr (std::is_floating_point_v<T>) {
            for (auto& e : this->asVector()) {
                e = 0.0;
            }
        } else {
            array_detail::throwToBeImplemented();
        }
    }
    // Sum of x*x in index order, from 0.0.
    double sumOfSquares() override {
        if constexpr (std::is_floating_point_v<T>) {
            double sum = 0.0;
            for (const auto& e : this->asVector()) {
                sum += e * e;
            }
            return sum;
        } else {
            array_detail::throwToBeImplemented();
        }
    }
    // Largest |x|, starting from 0.0 (so 0.0 for an empty vector).
    double maxMagnitude() override {
        if constexpr (std::is_floating_point_v<T>) {
            double max = 0.0;
            for (const auto& e : this->asVector()) {
                double mag = std::abs(e);
                if (mag > max) {
                    max = mag;
                }
            }
            return max;
        } else {
            array_detail::throwToBeImplemented();
        }
    }
    void printOn(std::ostream& s) const override { this->printElements(s, "FullVec{"); }
    // Zeroes the elements that are negligible against the largest: tol = maxMagnitude() * 2^-52.
    // Both calls go through the virtual protocol.
    virtual void conditionSelf() {
        double tol = this->maxMagnitude() * 2.220446049250313e-16;
        this->conditionSelfWithTol(tol);
    }
    // Every element with |x| < tol (strictly) becomes 0.0.
    virtual void conditionSelfWithTol(double tol) {
        if constexpr (std::is_floating_point_v<T>) {
            for (auto& e : this->asVector()) {
                if (std::abs(e) < tol) {
                    e = 0.0;
                }
            }
        } else {
            (void)tol;
        }
    }

    // self[i] = x + self[i]
    void atiplusNumber(size_t i, T x) { (*this)[i] = x + (*this)[i]; }
    // self[i] = self[i] - x
    void atiminusNumber(size_t i, T x) { (*this)[i] = (*this)[i] - x; }
    // self[i + k] = v[k] + self[i + k] for every k of v.
    void atiplusFullVector(size_t i, const std::shared_ptr<FullVector<T>>& v) {
        const FullVector<T>& src = array_detail::operand(v);
        for (size_t k = 0; k < src.size(); k++) {
            (*this)[i + k] = src[k] + (*this)[i + k];
        }
    }
    // self[i + k] = f * v[k] + self[i + k] for every k of v.
    void atiplusFullVectortimes(size_t i, const std::shared_ptr<FullVector<T>>& v, T f) {
        const FullVector<T>& src = array_detail::operand(v);
        for (size_t k = 0; k < src.size(); k++) {
            (*this)[i + k] = f * src[k] + (*this)[i + k];
        }
    }
    // self[k] = f * v[k] + self[k] for every k of self.
    void equalSelfPlusFullVectortimes(const std::shared_ptr<FullVector<T>>& v, T f) {
        const FullVector<T>& src = array_detail::operand(v);
        for (size_t k = 0; k < this->size(); k++) {
            (*this)[k] = f * src[k] + (*this)[k];
        }
    }
    // Euclidean length, sqrt of the sum of squares.
    double length() { return std::sqrt(this->sumOfSquares()); }
    // Multiplies every element by 1/length(); a vector of length 0.0 raises std::runtime_error and
    // is left as it was.
    void normalizeSelf() {
        double len = this->length();
        if (len == 0.0) {
            throw std::runtime_error("Cannot normalize a null vector.");
        }
        this->magnifySelf(1.0 / len);
    }
    std::shared_ptr<FullVector<T>> clonesptr() const { array_detail::throwToBeImplemented(); }

protected:
    // opening, element 0, then ", " and each further element, then "}". Element 0 is read before
    // the loop, so an empty vector raises std::out_of_range.
    void printElements(std::ostream& s, const char* opening) const {
        s << opening;
        array_detail::printElement(s, (*this)[0]);
        for (size_t i = 1; i < this->size(); i++) {
            s << ", ";
            array_detail::printElement(s, this->asVector()[i]);
        }
        s << "}";
    }
};

extern template class FullVector<double>;

} // namespace Qor
