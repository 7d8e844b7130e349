#pragma once

// Array<T>: the growable, 0-based element store under every dense vector and matrix of the solver.
//
// The element kinds derive from it in this order, each level adding to the virtual protocol:
//   Array<T>        elements, checked access, zeroSelf / sumOfSquares / maxMagnitude / printOn
//   FullVector<T>   conditioning (conditionSelf, conditionSelfWithTol)
//   FullColumn<T>   column arithmetic (FullColumn.h)
//   FullRow<T>      row arithmetic and the row-times-matrix products (FullRow.h)
// The matrices are arrays of row handles (RowTypeMatrix, FullMatrix.h); DiagonalMatrix is an array
// of its diagonal.
//
// Every element access through operator[] and at() is checked: an index at or beyond the length
// raises std::out_of_range "invalid vector subscript". Operations that read or write several
// elements check each index as they use it, so a failure part-way keeps what was written before.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cxxabi.h>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "numerics/Exceptions.h"

namespace Qor {

using ListD = std::initializer_list<double>;
using ListListD = std::initializer_list<std::initializer_list<double>>;

namespace array_detail {

template <typename T> struct IsSharedPtr : std::false_type {};
template <typename T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Numbers use the stream's current format, strings are written as they are and handles as the
// address they hold (never as the object they point to).
template <typename T> void printElement(std::ostream& s, const T& element) {
    if constexpr (IsSharedPtr<T>::value) {
        s << static_cast<const void*>(element.get());
    } else {
        s << element;
    }
}

[[noreturn]] inline void throwSubscript() {
    throw std::out_of_range("invalid vector subscript");
}

// The target of an operand handle; an empty handle raises std::runtime_error instead of being
// dereferenced.
template <typename P> decltype(auto) operand(const P& handle) {
    if (!handle) {
        throw std::runtime_error("Operand handle is empty.");
    }
    return *handle;
}

// The target of a handle that the caller or the call order can leave empty (a member built by a
// later protocol step, an element not yet computed); an empty one raises std::invalid_argument with
// the given message, which names the operation.
template <typename P> decltype(auto) required(const P& handle, const char* message) {
    if (!handle) {
        throw std::invalid_argument(message);
    }
    return *handle;
}

[[noreturn]] inline void throwToBeImplemented() {
    throw SimulationStoppingError("To be implemented.");
}

// The class name of a dynamic type without the class keyword and without its namespaces
// ("FullColumn<double>", not "Qor::FullColumn<double>"); the system's namespace is also dropped
// inside template arguments.
inline std::string plainClassName(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled != nullptr) ? demangled : info.name();
    std::free(demangled);
    const size_t open = name.find('<');
    const size_t qualifier = name.rfind("::", open);
    if (qualifier != std::string::npos && (open == std::string::npos || qualifier < open)) {
        name.erase(0, qualifier + 2);
    }
    const std::string prefix = "Qor::";
    for (size_t pos = name.find(prefix); pos != std::string::npos; pos = name.find(prefix, pos)) {
        name.erase(pos, prefix.size());
    }
    return name;
}

} // namespace array_detail

template <typename T> class Array : public std::vector<T> {
public:
    using value_type = T;

    Array() = default;
    explicit Array(size_t count) : std::vector<T>(checkedCount(count)) {}
    Array(size_t count, const T& value) : std::vector<T>(checkedCount(count), value) {}
    Array(const std::vector<T>& elements) : std::vector<T>(elements) {}
    Array(std::initializer_list<T> list) : std::vector<T>(list) {}
    template <typename It>
    requires std::input_iterator<It> Array(It first, It last) : std::vector<T>(first, last) {}
    Array(const Array&) = default;
    Array(Array&&) = default;
    Array& operator=(const Array&) = default;
    Array& operator=(Array&&) = default;

    // Virtual protocol, in slot order.
    virtual ~Array() = default;
    virtual void initialize() {}
    // Every element 0 (0.0 for numbers, the empty string, an empty handle).
    virtual void zeroSelf() { std::fill(this->begin(), this->end(), T{}); }
    virtual double sumOfSquares() = 0;
    virtual size_t numberOfElements() { return this->size(); }
    virtual double maxMagnitude() = 0;
    // The run-time class name and a line end; the vector and matrix kinds print their elements.
    virtual void printOn(std::ostream& s) const { s << array_detail::plainClassName(typeid(*this)) << '\n'; }

    // Checked element access.
    T& operator[](size_t i) {
        if (i >= this->size()) {
            array_detail::throwSubscript();
        }
        return std::vector<T>::operator[](i);
    }
    const T& operator[](size_t i) const {
        if (i >= this->size()) {
            array_detail::throwSubscript();
        }
        return std::vector<T>::operator[](i);
    }
    T& at(size_t i) { return (*this)[i]; }
    const T& at(size_t i) const { return (*this)[i]; }

    // In-place operations.
    void atiput(size_t i, const T& x) { (*this)[i] = x; }
    // self[i] = x * self[i]
    void atitimes(size_t i, double x) { (*this)[i] = x * (*this)[i]; }
    // self[k] = x * self[k]
    void magnifySelf(double x) {
        for (auto& e : asVector()) {
            e = x * e;
        }
    }
    // self[k] = self[k] * -1.0
    void negateSelf() {
        for (auto& e : asVector()) {
            e = e * -1.0;
        }
    }
    // Exchanges the elements (for handle elements the handles, not their targets).
    void swapElems(size_t i, size_t j) {
        T& a = (*this)[i];
        T& b = (*this)[j];
        std::swap(a, b);
    }
    // self[k] = a[i + k] for every k below the length of self.
    void equalArrayAt(const std::shared_ptr<Array<T>>& a, size_t i) {
        const Array<T>& source =
            array_detail::required(a, "Array::equalArrayAt: the operand handle is empty.");
        auto& self = asVector();
        for (size_t k = 0; k < self.size(); k++) {
            self[k] = source[i + k];
        }
    }
    // self[k] = a[k] for every k below the length of a.
    void copyFrom(const std::shared_ptr<Array<T>>& a) {
        const Array<T>& source = array_detail::operand(a);
        for (size_t k = 0; k < source.size(); k++) {
            (*this)[k] = source[k];
        }
    }
    // sqrt(sumOfSquares() / numberOfElements()), both through the virtual protocol.
    double rootMeanSquare() {
        return std::sqrt(this->sumOfSquares() / static_cast<double>(this->numberOfElements()));
    }

protected:
    // Unchecked view for loops whose indices are bounded by this array's own length.
    std::vector<T>& asVector() { return *this; }
    const std::vector<T>& asVector() const { return *this; }

    static size_t checkedCount(size_t count) {
        if (count > std::vector<T>().max_size()) {
            throw std::length_error("vector too long");
        }
        return count;
    }
};

template <typename T> std::ostream& operator<<(std::ostream& s, const Array<T>& array) {
    array.printOn(s);
    return s;
}

extern template class Array<double>;

} // namespace Qor
