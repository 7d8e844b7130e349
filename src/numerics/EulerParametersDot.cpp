#include "numerics/EulerParametersDot.h"

#include <stdexcept>
#include <vector>

#include "numerics/CREATE.h"

namespace Qor {

namespace {

template <typename T> void putRow(FullMatrix<T>& m, size_t i, std::initializer_list<T> values) {
    FullRow<T>& row = m.rowAt(i);
    size_t j = 0;
    for (T v : values) {
        row[j++] = v;
    }
}

// The four rates, all read (and checked) before anything is written.
template <typename T> void rates(const FullColumn<T>& x, T* out) {
    if (x.size() < 4) {
        array_detail::throwSubscript();
    }
    for (size_t i = 0; i < 4; i++) {
        out[i] = x[i];
    }
}

} // namespace

template <typename T> EulerParametersDot<T>::EulerParametersDot(size_t count) : EulerArray<T>(count) {}

template <typename T>
EulerParametersDot<T>::EulerParametersDot(std::initializer_list<T> list) : EulerArray<T>(list) {}

template <typename T>
EulerParametersDot<T>::EulerParametersDot(const EulerParametersDot& other)
    : EulerArray<T>(static_cast<const std::vector<T>&>(other)), qE(other.qE) {
    if (other.aBdot) {
        this->initialize();
    }
}

template <typename T>
EulerParametersDot<T>& EulerParametersDot<T>::operator=(const EulerParametersDot& other) {
    if (this != &other) {
        static_cast<std::vector<T>&>(*this) = static_cast<const std::vector<T>&>(other);
        qE = other.qE;
    }
    return *this;
}

template <typename T> void EulerParametersDot<T>::initialize() {
    aAdot = std::make_shared<FullMatrix<T>>(3, 3);
    aBdot = std::make_shared<FullMatrix<T>>(3, 4);
    aCdot = std::make_shared<FullMatrix<T>>(3, 4);
    pAdotpE = std::make_shared<FullColumn<std::shared_ptr<FullMatrix<T>>>>(4);
    for (size_t k = 0; k < 4; k++) {
        (*pAdotpE)[k] = std::make_shared<FullMatrix<T>>(3, 3);
    }
}

template <typename T> EulerParameters<T>& EulerParametersDot<T>::linkedqE() const {
    if (!qE) {
        throw std::runtime_error("EulerParametersDot: qE, the Euler parameters of these rates, is not set.");
    }
    return *qE;
}

template <typename T> void EulerParametersDot<T>::checkInitialized() const {
    if (!aBdot || !aCdot || !pAdotpE) {
        throw std::runtime_error(
            "EulerParametersDot: the rate matrices are not made (initialize has not run).");
    }
}

template <typename T> void EulerParametersDot<T>::calc() {
    EulerParameters<T>& e = linkedqE();
    checkInitialized();
    e.calc();
    this->calcAdotBdotCdot();
    this->calcpAdotpE();
}

template <typename T> void EulerParametersDot<T>::calcAdotBdotCdot() {
    EulerParameters<T>& e = linkedqE();
    checkInitialized();
    T r[4];
    rates(*this, r);
    const T e0 = r[0], e1 = r[1], e2 = r[2], e3 = r[3];
    FullMatrix<T>& b = *aBdot;
    putRow<T>(b, 0, {e3, -e2, e1, -e0});
    putRow<T>(b, 1, {e2, e3, -e0, -e1});
    putRow<T>(b, 2, {-e1, e0, e3, -e2});
    FullMatrix<T>& c = *aCdot;
    putRow<T>(c, 0, {e3, e2, -e1, -e0});
    putRow<T>(c, 1, {-e2, e3, e0, -e1});
    putRow<T>(c, 2, {e1, -e0, e3, -e2});
    // A = B·Cᵀ with Bdot·Cᵀ = B·Cdotᵀ, so Adot = 2·B·Cdotᵀ.
    aAdot = e.aB->timesTransposeFullMatrix(aCdot)->times(2.0);
}

template <typename T> void EulerParametersDot<T>::calcpAdotpE() {
    checkInitialized();
    T r[4];
    rates(*this, r);
    const T t0 = 2.0 * r[0], t1 = 2.0 * r[1], t2 = 2.0 * r[2], t3 = 2.0 * r[3];
    const T m0 = -t0, m1 = -t1, m2 = -t2, m3 = -t3;
    FullColumn<std::shared_ptr<FullMatrix<T>>>& blocks = *pAdotpE;
    FullMatrix<T>& p0 = *blocks[0];
    putRow<T>(p0, 0, {t0, t1, t2});
    putRow<T>(p0, 1, {t1, m0, m3});
    putRow<T>(p0, 2, {t2, t3, m0});
    FullMatrix<T>& p1 = *blocks[1];
    putRow<T>(p1, 0, {m1, t0, t3});
    putRow<T>(p1, 1, {t0, t1, t2});
    putRow<T>(p1, 2, {m3, t2, m1});
    FullMatrix<T>& p2 = *blocks[2];
    putRow<T>(p2, 0, {m2, m3, t0});
    putRow<T>(p2, 1, {t3, m2, t1});
    putRow<T>(p2, 2, {t0, t1, t2});
    FullMatrix<T>& p3 = *blocks[3];
    putRow<T>(p3, 0, {t3, m2, t1});
    putRow<T>(p3, 1, {t2, t3, m0});
    putRow<T>(p3, 2, {m1, t0, t3});
}

template <typename T> std::shared_ptr<FullMatrix<T>> EulerParametersDot<T>::aB() const {
    return linkedqE().aB;
}

template <typename T> std::shared_ptr<FullColumn<T>> EulerParametersDot<T>::omeOpO() const {
    const EulerParameters<T>& e = linkedqE();
    return e.aB->timesFullColumn(this)->times(2.0);
}

template <typename T>
std::shared_ptr<EulerParametersDot<T>>
EulerParametersDot<T>::FromqEOpAndOmegaOpO(const std::shared_ptr<EulerParameters<T>>& qE,
                                           const std::shared_ptr<FullColumn<T>>& omega) {
    if (!qE) {
        throw std::runtime_error("EulerParametersDot: no Euler parameters given for the angular velocity.");
    }
    if (array_detail::operand(omega).size() < 3 || qE->size() < 4) {
        array_detail::throwSubscript();
    }
    auto answer = CREATE<EulerParametersDot<T>>::With(static_cast<size_t>(4));
    qE->calcABC();
    auto qEdot = qE->aB->transposeTimesFullColumn(omega->times(0.5));
    answer->equalFullColumn(qEdot);
    answer->qE = qE;
    answer->calc();
    return answer;
}

template class EulerParametersDot<double>;

} // namespace Qor
