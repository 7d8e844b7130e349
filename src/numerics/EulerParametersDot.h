#pragma once

// EulerParametersDot<T>: the time derivatives qEdot = (e0dot, e1dot, e2dot, e3dot) of one set of
// Euler parameters, with the time derivatives of its matrices:
//     Bdot, Cdot (B and C with each parameter replaced by its rate),
//     Adot = d(B·Cᵀ)/dt = 2·B·Cdotᵀ,
//     pAdotpE[k] = dAdot / de_k (the dA/de_k formulas with each parameter replaced by its rate).
// The angular velocity in the reference frame is omega = 2·B·qEdot, and qEdot = Bᵀ·omega / 2 for
// unit parameters (B·Bᵀ = I, B·qE = 0).
//
// The owner links qE, sets the rates and calls calc() whenever the parameters or rates change.
// A missing qE or matrices that initialize() has not made raise std::runtime_error naming what is
// missing.

#include <cstddef>
#include <initializer_list>
#include <memory>

#include "numerics/EulerArray.h"
#include "numerics/EulerParameters.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"

namespace Qor {

template <typename T> class EulerParametersDot : public EulerArray<T> {
public:
    // count rates of 0.0, all members empty; CREATE runs initialize().
    explicit EulerParametersDot(size_t count);
    EulerParametersDot(std::initializer_list<T> list);
    // A copy holds the same rates and the same qE link, with matrices of its own as after
    // initialize() (when the source had them).
    EulerParametersDot(const EulerParametersDot& other);
    EulerParametersDot& operator=(const EulerParametersDot& other);

    // aAdot := 3x3 zeros, aBdot and aCdot := 3x4 zeros, pAdotpE := four 3x3 zeros; qE unchanged.
    void initialize() override;
    // qE->calc(), then calcAdotBdotCdot(), then calcpAdotpE().
    void calc() override;
    // Writes Bdot and Cdot in place and replaces aAdot by (B·Cdotᵀ)·2, B the current aB of qE.
    void calcAdotBdotCdot();
    // Writes pAdotpE in place.
    void calcpAdotpE();
    // qE's aB (the same matrix object).
    std::shared_ptr<FullMatrix<T>> aB() const;
    // New 3-column omega = (B·qEdot)·2.
    std::shared_ptr<FullColumn<T>> omeOpO() const;

    // New rates of the parameters qE for the angular velocity omega (3-column, reference frame):
    // qEdot = Bᵀ·(omega·0.5), linked to qE and computed.
    static std::shared_ptr<EulerParametersDot<T>>
    FromqEOpAndOmegaOpO(const std::shared_ptr<EulerParameters<T>>& qE,
                        const std::shared_ptr<FullColumn<T>>& omega);

    std::shared_ptr<EulerParameters<T>> qE;
    std::shared_ptr<FullMatrix<T>> aAdot;
    std::shared_ptr<FullMatrix<T>> aBdot;
    std::shared_ptr<FullMatrix<T>> aCdot;
    std::shared_ptr<FullColumn<std::shared_ptr<FullMatrix<T>>>> pAdotpE;

private:
    EulerParameters<T>& linkedqE() const;
    void checkInitialized() const;
};

extern template class EulerParametersDot<double>;

} // namespace Qor
