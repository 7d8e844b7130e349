#pragma once

// EulerArray<T>: the common base of the rotation objects, a column of parameters, angles or their
// rates (numbers, or expression handles) with a pure calc() that brings the derived matrices up to
// date with the elements.
//
//   EulerArray<T>
//     EulerParameters<double>      four Euler parameters, A, B, C, dA/dE     (EulerParameters.h)
//     EulerParametersDot<double>   their rates, dA/dt, dB/dt, dC/dt           (EulerParametersDot.h)
//     EulerAngles<T>, EulerAngleszxz<T> and their rates                     (EulerAngles*.h)

#include <cstddef>
#include <initializer_list>
#include <memory>

#include "numerics/FullColumn.h"

namespace Qor {

template <typename T> class EulerArray : public FullColumn<T> {
public:
    using FullColumn<T>::FullColumn;

    void initialize() override {}
    // Recomputes everything derived from the elements.
    virtual void calc() = 0;

    // Element k := c[k] for k over this object's length (c at least as long).
    void equalFullColumn(const std::shared_ptr<FullColumn<T>>& c) {
        const FullColumn<T>& col = array_detail::operand(c);
        for (size_t k = 0; k < this->size(); k++) {
            (*this)[k] = col[k];
        }
    }
};

} // namespace Qor
