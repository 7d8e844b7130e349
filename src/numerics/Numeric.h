#pragma once

// Static numeric helpers: angle and tolerance tests (Numeric) and the axis names used in constraint
// descriptions (QorMath, also the empty base of the symbolic expressions).

#include <stdexcept>
#include <string>
#include <vector>

namespace Qor {

class Numeric {
public:
    // The angle of the point (x, y) in [0, 2*pi) for every input: atan2(y, x), plus 2*pi where that
    // is negative. A negative zero y with a negative x, where atan2 gives -pi, therefore gives pi.
    static double arcTan0to2piYoverX(double y, double x);

    // True when tol > |a - b| (strictly); false when any argument is NaN.
    static bool equaltol(double a, double b, double tol);

    // False as soon as an element is greater than the next one; equal neighbours count as
    // increasing. Element 0 is read first, so an empty vector raises std::out_of_range.
    template <typename T> static bool isIncreasingVector(std::vector<T>* vec);
};

template <typename T> bool Numeric::isIncreasingVector(std::vector<T>* vec) {
    if (vec == nullptr) {
        throw std::invalid_argument("isIncreasingVector: no vector given");
    }
    if (vec->empty()) {
        throw std::out_of_range("invalid vector subscript");
    }
    const std::vector<T>& v = *vec;
    for (size_t i = 1; i < v.size(); ++i) {
        if (v[i - 1] > v[i]) {
            return false;
        }
    }
    return true;
}

class QorMath {
public:
    // "X", "Y", "Z" for 0, 1, 2; any other value as its decimal text.
    static std::string XYZFromInt(int i);
    // "x", "y", "z" for 0, 1, 2; any other value as its decimal text.
    static std::string xyzFromInt(int i);

    void noop() const {}
};

} // namespace Qor
