#pragma once

#include <cmath>
#include <memory>
#include <stdexcept>

#include "numerics/EulerArray.h"
#include "numerics/FullMatrix.h"
#include "numerics/KeptStorage.h"

namespace Qor {

// z-x-z Euler angles and their first and second time derivatives.
//
//   A = Rz(phi) · Rx(theta) · Rz(psi)
//   A'  = Φ'ΘΨ + ΦΘ'Ψ + ΦΘΨ'
//   A'' = Φ''ΘΨ + Φ'Θ'Ψ + Φ'ΘΨ' + Φ'Θ'Ψ + ΦΘ''Ψ + ΦΘ'Ψ' + Φ'ΘΨ' + ΦΘ'Ψ' + ΦΘΨ''
//
// Each object holds three numbers (angles, rates or second rates). A rates object reads its
// angles through `phiThePsi`, a second-rates object reads rates and angles through
// `phiThePsiDot`; the owner fills the values, links the objects and calls `calc()` on the
// angles first, then the rates, then the second rates. An object made without the factory builds
// its matrices on its first calc(); rates calculated before they are linked raise
// std::invalid_argument.
template <typename T> class EulerAngleszxz : public EulerArray<T> {
public:
    EulerAngleszxz() : EulerArray<T>(3) {}
    void initialize() override;
    void calc() override;

    std::shared_ptr<FullMatrix<double>> phiA, theA, psiA, aA;
};

template <typename T> class EulerAngleszxzDot : public EulerArray<T> {
public:
    EulerAngleszxzDot() : EulerArray<T>(3) {}
    void initialize() override;
    void calc() override;

    std::shared_ptr<EulerAngleszxz<T>> phiThePsi;
    std::shared_ptr<FullMatrix<double>> phiAdot, theAdot, psiAdot, aAdot;
};

template <typename T> class EulerAngleszxzDDot : public EulerArray<T> {
public:
    EulerAngleszxzDDot() : EulerArray<T>(3) {}
    void initialize() override;
    void calc() override;

    std::shared_ptr<EulerAngleszxzDot<T>> phiThePsiDot;
    std::shared_ptr<FullMatrix<double>> phiAddot, theAddot, psiAddot, aAddot;
};

namespace zxz_detail {
// Writes the 2x2 block [[a, -b], [b, a]] of m at rows and columns (i, i+1).
inline void putBlock(FullMatrix<double>& m, size_t i, double a, double b) {
    m.atijput(i, i, a);
    m.atijput(i, i + 1, -b);
    m.atijput(i + 1, i, b);
    m.atijput(i + 1, i + 1, a);
}

// A 3x3 product held by value, so that a sum of triple products allocates only its result.
struct Mat3 {
    double e[3][3];
};

inline Mat3 load(const FullMatrix<double>& m) {
    Mat3 a;
    for (size_t i = 0; i < 3; i++) {
        const FullRow<double>& row = m.rowAt(i);
        for (size_t k = 0; k < 3; k++) {
            a.e[i][k] = row[k];
        }
    }
    return a;
}

// a·b, row i summed as FullRow::timesFullMatrix sums: b's row 0 times a[i][0], then plus
// a[i][l]·(b's row l) for l = 1, 2.
inline Mat3 times(const Mat3& a, const Mat3& b) {
    Mat3 r;
    for (size_t i = 0; i < 3; i++) {
        for (size_t k = 0; k < 3; k++) {
            r.e[i][k] = a.e[i][0] * b.e[0][k];
        }
        for (size_t l = 1; l < 3; l++) {
            const double factor = a.e[i][l];
            for (size_t k = 0; k < 3; k++) {
                r.e[i][k] = factor * b.e[l][k] + r.e[i][k];
            }
        }
    }
    return r;
}

// sum := sum + t, element by element.
inline void add(Mat3& sum, const Mat3& t) {
    for (size_t i = 0; i < 3; i++) {
        for (size_t k = 0; k < 3; k++) {
            sum.e[i][k] = sum.e[i][k] + t.e[i][k];
        }
    }
}

// a into the result matrix: the kept one while the angle object alone holds it, else a new 3x3
// (a holder of the earlier result keeps its values).
inline void store(std::shared_ptr<FullMatrix<double>>& answer, const Mat3& a) {
    kept::resultMatrix(answer, 3, 3);
    for (size_t i = 0; i < 3; i++) {
        FullRow<double>& row = answer->rowAt(i);
        row.resize(3);
        for (size_t k = 0; k < 3; k++) {
            row[k] = a.e[i][k];
        }
    }
}
} // namespace zxz_detail

template <typename T> void EulerAngleszxz<T>::initialize() {
    phiA = FullMatrix<double>::identitysptr(3);
    theA = FullMatrix<double>::identitysptr(3);
    psiA = FullMatrix<double>::identitysptr(3);
}

template <typename T> void EulerAngleszxz<T>::calc() {
    if (!phiA) {
        // Made without the object factory: the factor matrices are built on first use.
        initialize();
    }
    // Rz fills the block at (0,0), Rx the block at (1,1): [[c, -s], [s, c]].
    double phi = this->at(0), the = this->at(1), psi = this->at(2);
    zxz_detail::putBlock(*phiA, 0, std::cos(phi), std::sin(phi));
    zxz_detail::putBlock(*theA, 1, std::cos(the), std::sin(the));
    zxz_detail::putBlock(*psiA, 0, std::cos(psi), std::sin(psi));
    using namespace zxz_detail;
    store(aA, times(load(*phiA), times(load(*theA), load(*psiA))));
}

template <typename T> void EulerAngleszxzDot<T>::initialize() {
    phiAdot = std::make_shared<FullMatrix<double>>(3, 3);
    theAdot = std::make_shared<FullMatrix<double>>(3, 3);
    psiAdot = std::make_shared<FullMatrix<double>>(3, 3);
}

template <typename T> void EulerAngleszxzDot<T>::calc() {
    // d/dt [[c, -s], [s, c]] = w·[[-s, -c], [c, -s]].
    if (!phiThePsi || !phiThePsi->phiA) {
        throw std::invalid_argument("EulerAngleszxzDot::calc needs its angles linked and calculated.");
    }
    if (!phiAdot) {
        initialize();
    }
    double phi = phiThePsi->at(0), the = phiThePsi->at(1), psi = phiThePsi->at(2);
    double phidot = this->at(0), thedot = this->at(1), psidot = this->at(2);
    zxz_detail::putBlock(*phiAdot, 0, -phidot * std::sin(phi), phidot * std::cos(phi));
    zxz_detail::putBlock(*theAdot, 1, -thedot * std::sin(the), thedot * std::cos(the));
    zxz_detail::putBlock(*psiAdot, 0, -psidot * std::sin(psi), psidot * std::cos(psi));
    // The products and sums of the matrix operations, in their order, on values.
    using namespace zxz_detail;
    const Mat3 a = load(*phiThePsi->phiA), b = load(*phiThePsi->theA), c = load(*phiThePsi->psiA);
    const Mat3 ad = load(*phiAdot), bd = load(*theAdot), cd = load(*psiAdot);
    Mat3 sum = times(ad, times(b, c));
    add(sum, times(a, times(bd, c)));
    add(sum, times(a, times(b, cd)));
    store(aAdot, sum);
}

template <typename T> void EulerAngleszxzDDot<T>::initialize() {
    phiAddot = std::make_shared<FullMatrix<double>>(3, 3);
    theAddot = std::make_shared<FullMatrix<double>>(3, 3);
    psiAddot = std::make_shared<FullMatrix<double>>(3, 3);
}

template <typename T> void EulerAngleszxzDDot<T>::calc() {
    // d2/dt2 [[c, -s], [s, c]] = [[m, -n], [n, m]] with
    // m = -a·s - w²·c and n = a·c - w²·s (w the rate, a the second rate).
    if (!phiThePsiDot || !phiThePsiDot->phiAdot || !phiThePsiDot->phiThePsi ||
        !phiThePsiDot->phiThePsi->phiA) {
        throw std::invalid_argument(
            "EulerAngleszxzDDot::calc needs its rates and angles linked and calculated.");
    }
    if (!phiAddot) {
        initialize();
    }
    auto& dot = *phiThePsiDot;
    auto& ang = *dot.phiThePsi;
    auto block = [](FullMatrix<double>& target, size_t i, double q, double qd, double qdd) {
        double s = std::sin(q), c = std::cos(q);
        double m = -qdd * s - qd * qd * c;
        double n = qdd * c - qd * qd * s;
        zxz_detail::putBlock(target, i, m, n);
    };
    block(*phiAddot, 0, ang.at(0), dot.at(0), this->at(0));
    block(*theAddot, 1, ang.at(1), dot.at(1), this->at(1));
    block(*psiAddot, 0, ang.at(2), dot.at(2), this->at(2));
    // The products and sums of the matrix operations, in their order, on values.
    using namespace zxz_detail;
    const Mat3 a = load(*ang.phiA), b = load(*ang.theA), c = load(*ang.psiA);
    const Mat3 ad = load(*dot.phiAdot), bd = load(*dot.theAdot), cd = load(*dot.psiAdot);
    const Mat3 add = load(*phiAddot), bdd = load(*theAddot), cdd = load(*psiAddot);
    Mat3 sum = times(add, times(b, c));
    zxz_detail::add(sum, times(ad, times(bd, c)));
    zxz_detail::add(sum, times(ad, times(b, cd)));
    zxz_detail::add(sum, times(ad, times(bd, c)));
    zxz_detail::add(sum, times(a, times(bdd, c)));
    zxz_detail::add(sum, times(a, times(bd, cd)));
    zxz_detail::add(sum, times(ad, times(b, cd)));
    zxz_detail::add(sum, times(a, times(bd, cd)));
    zxz_detail::add(sum, times(a, times(b, cdd)));
    store(aAddot, sum);
}

extern template class EulerAngleszxz<double>;
extern template class EulerAngleszxzDot<double>;
extern template class EulerAngleszxzDDot<double>;

} // namespace Qor
