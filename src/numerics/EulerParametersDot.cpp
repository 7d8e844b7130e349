/*
 * Computes the time derivatives of the Euler parameter matrices from four rates and the linked
 * parameters qE, and converts between rates and angular velocity. The fills of EulerParameters are
 * reused with rates in place of elements, which works because those formulas are linear. calc()
 * first brings the shared qE up to date, then derives the rate matrices from its B. A link to qE
 * and a run of initialize() must therefore come before calc().
 */
#include "numerics/EulerParametersDot.h"

#include <stdexcept>
#include <vector>

#include "numerics/CREATE.h"
#include "numerics/KeptStorage.h"

namespace Qor {

namespace {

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
    // aBdot serves as the sign that the source was initialised. The copy gets zero matrices, not
    // the source's values, and needs calc() before they are read.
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
    // Both checks precede this call, so a failed one leaves the matrices of qE untouched. It must
    // run before calcAdotBdotCdot(), which multiplies by the current B of qE.
    e.calc();
    this->calcAdotBdotCdot();
    this->calcpAdotpE();
}

template <typename T> void EulerParametersDot<T>::calcAdotBdotCdot() {
    EulerParameters<T>& e = linkedqE();
    checkInitialized();
    T r[4];
    rates(*this, r);
    EulerParameters<T>::fillBC(*aBdot, *aCdot, r);
    // A = B·Cᵀ with Bdot·Cᵀ = B·Cdotᵀ, so Adot = 2·B·Cdotᵀ, written into the matrix Adot that the
    // rates keep while nobody else holds it.
    kept::resultMatrix(aAdot, 3, 3);
    // With qE = (0, 0, 0, 1) and rates (0, 0, 0.5, 0) the product has -0.5 at (0,1) and 0.5 at
    // (1,0); doubling gives -1 and 1, a unit rate about z.
    e.aB->timesTransposeFullMatrixInto(*aCdot, *aAdot);
    aAdot->magnifySelf(2.0);
}

template <typename T> void EulerParametersDot<T>::calcpAdotpE() {
    checkInitialized();
    T r[4];
    rates(*this, r);
    EulerParameters<T>::fillpApE(*pAdotpE, r);
}

template <typename T> std::shared_ptr<FullMatrix<T>> EulerParametersDot<T>::aB() const {
    return linkedqE().aB;
}

template <typename T> std::shared_ptr<FullColumn<T>> EulerParametersDot<T>::omeOpO() const {
    // B is used as last computed, so after a change of qE its calcABC() or calc() must run first.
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
    // B is refreshed because the caller may have changed the elements since the last calc().
    qE->calcABC();
    auto qEdot = qE->aB->transposeTimesFullColumn(omega->times(0.5));
    answer->equalFullColumn(qEdot);
    answer->qE = qE;
    // The link must be set by now, or calc() raises. It also recomputes the matrices of the
    // caller's qE.
    answer->calc();
    return answer;
}

template class EulerParametersDot<double>;

} // namespace Qor
