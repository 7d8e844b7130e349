#include "numerics/FullMatrix.h"

#include <cmath>
#include <stdexcept>

#include "numerics/CREATE.h"
#include "numerics/EulerAngleszxz.h"
#include "numerics/EulerParameters.h"

namespace Qor {

namespace {

constexpr double halfPi = 1.5707963267948966;
constexpr double pi = 3.141592653589793;

// Below this cosine of the middle angle the first and last rotation axes coincide to working
// precision, and only their combined angle is determined by the matrix.
constexpr double gimbalLockCosine = 1.0e-7;

std::shared_ptr<FullMatrix<double>> matrix3x3(double a00, double a01, double a02, double a10, double a11,
                                              double a12, double a20, double a21, double a22) {
    return std::make_shared<FullMatrix<double>>(std::initializer_list<std::initializer_list<double>>{
        {a00, a01, a02}, {a10, a11, a12}, {a20, a21, a22}});
}

} // namespace

template <typename T> std::shared_ptr<FullMatrix<T>> FullMatrix<T>::rotatex(double t) {
    double s = std::sin(t), c = std::cos(t);
    return matrix3x3(1.0, 0.0, 0.0, 0.0, c, -s, 0.0, s, c);
}

template <typename T> std::shared_ptr<FullMatrix<T>> FullMatrix<T>::rotatey(double t) {
    double s = std::sin(t), c = std::cos(t);
    return matrix3x3(c, 0.0, s, 0.0, 1.0, 0.0, -s, 0.0, c);
}

template <typename T> std::shared_ptr<FullMatrix<T>> FullMatrix<T>::rotatez(double t) {
    double s = std::sin(t), c = std::cos(t);
    return matrix3x3(c, -s, 0.0, s, c, 0.0, 0.0, 0.0, 1.0);
}

// d/dt of the elementary rotations: the 2x2 block [[c, -s], [s, c]] becomes td·[[-s, -c], [c, -s]].
template <typename T> std::shared_ptr<FullMatrix<T>> FullMatrix<T>::rotatexrotDot(double t, double td) {
    double s = std::sin(t), c = std::cos(t);
    double sd = s * td, cd = c * td;
    return matrix3x3(0.0, 0.0, 0.0, 0.0, -sd, -cd, 0.0, cd, -sd);
}

template <typename T> std::shared_ptr<FullMatrix<T>> FullMatrix<T>::rotateyrotDot(double t, double td) {
    double s = std::sin(t), c = std::cos(t);
    double sd = s * td, cd = c * td;
    return matrix3x3(-sd, 0.0, cd, 0.0, 0.0, 0.0, -cd, 0.0, -sd);
}

template <typename T> std::shared_ptr<FullMatrix<T>> FullMatrix<T>::rotatezrotDot(double t, double td) {
    double s = std::sin(t), c = std::cos(t);
    double sd = s * td, cd = c * td;
    return matrix3x3(-sd, -cd, 0.0, cd, -sd, 0.0, 0.0, 0.0, 0.0);
}

// d2/dt2 of the elementary rotations: with f = -(c·td²) - s·tdd and g = c·tdd - s·td², the block
// [[c, -s], [s, c]] becomes [[f, -g], [g, f]].
template <typename T>
std::shared_ptr<FullMatrix<T>> FullMatrix<T>::rotatexrotDotrotDDot(double t, double td, double tdd) {
    double s = std::sin(t), c = std::cos(t);
    double f = -(c * td * td) - s * tdd;
    double g = c * tdd - s * td * td;
    return matrix3x3(0.0, 0.0, 0.0, 0.0, f, -g, 0.0, g, f);
}

template <typename T>
std::shared_ptr<FullMatrix<T>> FullMatrix<T>::rotateyrotDotrotDDot(double t, double td, double tdd) {
    double s = std::sin(t), c = std::cos(t);
    double f = -(c * td * td) - s * tdd;
    double g = c * tdd - s * td * td;
    return matrix3x3(f, 0.0, g, 0.0, 0.0, 0.0, -g, 0.0, f);
}

template <typename T>
std::shared_ptr<FullMatrix<T>> FullMatrix<T>::rotatezrotDotrotDDot(double t, double td, double tdd) {
    double s = std::sin(t), c = std::cos(t);
    double f = -(c * td * td) - s * tdd;
    double g = c * tdd - s * td * td;
    return matrix3x3(f, -g, 0.0, g, f, 0.0, 0.0, 0.0, 0.0);
}

template <typename T>
std::shared_ptr<FullMatrix<T>> FullMatrix<T>::tildeMatrix(const std::shared_ptr<FullColumn<T>>& c) {
    const FullColumn<T>& v = array_detail::operand(c);
    if (v.size() != 3) {
        throw std::runtime_error("Column is not of dimension 3");
    }
    return matrix3x3(0.0, -v[2], v[1], v[2], 0.0, -v[0], -v[1], v[0], 0.0);
}

// The parameters from the diagonal first: with tr the trace,
//     e_i² = A_ii/2 + (1 - tr)/4 (i < 3),  e3² = (tr + 1)/4.
// The largest of them, e_k, is the best conditioned; the other three follow from the off-diagonal
// sums and differences divided by 4·e_k, which also fixes their signs relative to e_k.
template <typename T> std::shared_ptr<EulerParameters<T>> FullMatrix<T>::asEulerParameters() const {
    const FullMatrix<T>& a = *this;
    auto elem = [&a](size_t i, size_t j) { return a.rowAt(i)[j]; };
    double tr = 0.0;
    for (size_t i = 0; i < this->size(); i++) {
        tr += elem(i, i);
    }
    auto answer = CREATE<EulerParameters<T>>::With(static_cast<size_t>(4));
    EulerParameters<T>& e = *answer;
    for (size_t i = 0; i < 3; i++) {
        double x = elem(i, i) * 0.5 + (1.0 - tr) * 0.25;
        // A negative radicand is rounding of a zero parameter; a NaN radicand also gives 0.0.
        e[i] = (x > 0.0) ? std::sqrt(x) : 0.0;
    }
    double x = (tr + 1.0) * 0.25;
    e[3] = (x > 0.0) ? std::sqrt(x) : 0.0;
    size_t k = 0;
    double largest = 0.0;
    bool found = false;
    for (size_t i = 0; i < 4; i++) {
        if (e[i] > largest) {
            largest = e[i];
            k = i;
            found = true;
        }
    }
    // Only a matrix holding NaN leaves every candidate at 0.0; nothing is recomputed then.
    if (found) {
        double m = 4.0 * e[k];
        switch (k) {
        case 0:
            e[1] = (elem(0, 1) + elem(1, 0)) / m;
            e[2] = (elem(0, 2) + elem(2, 0)) / m;
            e[3] = (elem(2, 1) - elem(1, 2)) / m;
            break;
        case 1:
            e[0] = (elem(0, 1) + elem(1, 0)) / m;
            e[2] = (elem(1, 2) + elem(2, 1)) / m;
            e[3] = (elem(0, 2) - elem(2, 0)) / m;
            break;
        case 2:
            e[0] = (elem(0, 2) + elem(2, 0)) / m;
            e[1] = (elem(1, 2) + elem(2, 1)) / m;
            e[3] = (elem(1, 0) - elem(0, 1)) / m;
            break;
        default:
            e[0] = (elem(2, 1) - elem(1, 2)) / m;
            e[1] = (elem(0, 2) - elem(2, 0)) / m;
            e[2] = (elem(1, 0) - elem(0, 1)) / m;
            break;
        }
    }
    e.conditionSelf();
    e.calc();
    return answer;
}

// A = rotatex(the0)·rotatey(the1)·rotatez(the2):
//     A02 = sin the1,  A12 = -sin the0·cos the1,  A22 = cos the0·cos the1,
//     A00 = cos the1·cos the2,  A01 = -cos the1·sin the2.
// At the1 = ±90° (gimbal lock) only the0 ± the2 is determined; the2 is then taken as 0.
template <typename T> std::shared_ptr<FullColumn<T>> FullMatrix<T>::bryantAngles() const {
    const FullMatrix<T>& a = *this;
    auto elem = [&a](size_t i, size_t j) { return a.rowAt(i)[j]; };
    auto answer = std::make_shared<FullColumn<T>>(3);
    FullColumn<T>& the = *answer;
    double y = elem(0, 2);
    // The lock test looks at cos the1 itself: the band |A02| > 0.9999 alone still holds pitches of
    // up to about 0.8° short of 90°, whose angles the regular formulas recover exactly.
    bool nearLock = std::abs(y) > 0.9999;
    if (nearLock) {
        double a12 = elem(1, 2), a22 = elem(2, 2);
        nearLock = std::sqrt(a12 * a12 + a22 * a22) < gimbalLockCosine;
    }
    if (nearLock && y > 0.0) {
        the[0] = std::atan2(elem(1, 0), elem(1, 1));
        the[1] = halfPi;
        the[2] = 0.0;
    } else if (nearLock) {
        the[0] = std::atan2(elem(2, 1), elem(2, 0));
        the[1] = -halfPi;
        the[2] = 0.0;
    } else {
        // Also taken for a NaN A02.
        double the0 = std::atan2(-elem(1, 2), elem(2, 2));
        the[0] = the0;
        double c = std::cos(the0);
        double s = std::sin(the0);
        the[2] = std::atan2(-elem(0, 1), elem(0, 0));
        if (std::abs(c) > std::abs(s)) {
            the[1] = std::atan2(y, elem(2, 2) / c);
        } else {
            the[1] = std::atan2(y, elem(1, 2) / (-s));
        }
    }
    return answer;
}

// A = rotatez(phi)·rotatex(theta)·rotatez(psi):
//     A20 = sin theta·sin psi,  A21 = sin theta·cos psi,  A22 = cos theta,
//     A02 = sin phi·sin theta,  A12 = -cos phi·sin theta.
// psi = atan2(A20, A21) takes sin theta >= 0, so theta lies in [0, pi] and phi = atan2(A02, -A12).
// Where sin theta vanishes (theta = 0 or pi) only phi ± psi is determined; psi is then taken as 0.
template <typename T> std::shared_ptr<EulerAngleszxz<T>> FullMatrix<T>::eulerAngleszxz() const {
    const FullMatrix<T>& a = *this;
    auto elem = [&a](size_t i, size_t j) { return a.rowAt(i)[j]; };
    auto answer = CREATE<EulerAngleszxz<T>>::With();
    EulerAngleszxz<T>& angles = *answer;
    double a20 = elem(2, 0), a21 = elem(2, 1), a22 = elem(2, 2);
    double sinTheta = std::sqrt(a20 * a20 + a21 * a21);
    if (sinTheta < gimbalLockCosine) {
        angles[0] = std::atan2(elem(1, 0), elem(0, 0));
        angles[1] = (a22 > 0.0) ? 0.0 : pi;
        angles[2] = 0.0;
    } else {
        // Also taken for a matrix holding NaN.
        double psi = std::atan2(a20, a21);
        double c = std::cos(psi);
        double s = std::sin(psi);
        double theta = (std::abs(c) > std::abs(s)) ? std::atan2(a21 / c, a22) : std::atan2(a20 / s, a22);
        angles[0] = std::atan2(elem(0, 2), -elem(1, 2));
        angles[1] = theta;
        angles[2] = psi;
    }
    return answer;
}

template class RowTypeMatrix<std::shared_ptr<FullRow<double>>>;
template class FullMatrix<double>;

} // namespace Qor
