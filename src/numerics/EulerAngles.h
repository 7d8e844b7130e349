#pragma once

// Euler angles of any rotation order, and (for angles given as expressions of time) their first and
// second rates with the time derivatives of the rotation matrix.
//
//   A   = A0·A1·A2,  Ai the rotation about axis rotOrder[i] by angle i (1 = x, 2 = y, 3 = z)
//   A'  = A0'(A1 A2) + A0(A1' A2) + A0(A1 A2')
//   A'' = A0''(A1A2) + A0'(A1'A2) + A0'(A1A2') + A0'(A1'A2) + A0(A1''A2) + A0(A1'A2')
//         + A0'(A1A2') + A0(A1'A2') + A0(A1A2'')
//
// EulerAngles<double> holds numbers; EulerAngles<std::shared_ptr<Symbolic>> holds expressions,
// evaluated at each calc(). differentiateWRT of the expression angles gives the rates object, whose
// differentiateWRT gives the second rates. The rates keep plain pointers to the object they were
// made from: whoever holds the rates holds the angles too.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "numerics/EulerArray.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "symbolic/Symbolic.h"

namespace Qor {

template <typename T> class EulerAnglesDot;
template <typename T> class EulerAnglesDDot;

namespace euler_detail {

inline const char* rotOrderMessage() {
    return "Euler angle rotation order must be any permutation of 1,2,3 without consecutive repeats.";
}

// The value of an element: the number itself, or the expression's current value.
template <typename T> double valueOf(const T& element) {
    if constexpr (std::is_floating_point_v<T>) {
        return element;
    } else {
        if (!element) {
            throw SimulationStoppingError("To be implemented.");
        }
        return element->getValue();
    }
}

using MatrixColumn = FullColumn<std::shared_ptr<FullMatrix<double>>>;

inline std::shared_ptr<FullMatrix<double>> rotation(size_t axis, double angle) {
    switch (axis) {
    case 1:
        return FullMatrix<double>::rotatex(angle);
    case 2:
        return FullMatrix<double>::rotatey(angle);
    case 3:
        return FullMatrix<double>::rotatez(angle);
    default:
        throw std::runtime_error(rotOrderMessage());
    }
}

inline std::shared_ptr<FullMatrix<double>> rotationDot(size_t axis, double angle, double rate) {
    switch (axis) {
    case 1:
        return FullMatrix<double>::rotatexrotDot(angle, rate);
    case 2:
        return FullMatrix<double>::rotateyrotDot(angle, rate);
    case 3:
        return FullMatrix<double>::rotatezrotDot(angle, rate);
    default:
        throw std::runtime_error(rotOrderMessage());
    }
}

inline std::shared_ptr<FullMatrix<double>> rotationDDot(size_t axis, double angle, double rate,
                                                        double accel) {
    switch (axis) {
    case 1:
        return FullMatrix<double>::rotatexrotDotrotDDot(angle, rate, accel);
    case 2:
        return FullMatrix<double>::rotateyrotDotrotDDot(angle, rate, accel);
    case 3:
        return FullMatrix<double>::rotatezrotDotrotDDot(angle, rate, accel);
    default:
        throw std::runtime_error(rotOrderMessage());
    }
}

} // namespace euler_detail

template <typename T> class EulerAngles : public EulerArray<T> {
public:
    EulerAngles() : EulerArray<T>(3) {}
    EulerAngles(std::initializer_list<T> list) : EulerArray<T>(list) {}

    // These objects are made directly, not through the object factory: throws.
    void initialize() override { throw SimulationStoppingError("To be implemented."); }
    // cA[i] := the rotation about axis rotOrder[i] by the value of angle i; aA := cA0·(cA1·cA2).
    void calc() override;
    void setRotOrder(size_t i, size_t j, size_t k) {
        rotOrder = std::make_shared<std::vector<size_t>>(std::vector<size_t>{i, j, k});
    }
    // The rates: entry i is d(angle i)/d(var), unsimplified. Expressions only.
    std::shared_ptr<EulerAnglesDot<T>> differentiateWRT(T var);

    std::shared_ptr<std::vector<size_t>> rotOrder;
    std::shared_ptr<euler_detail::MatrixColumn> cA;
    std::shared_ptr<FullMatrix<double>> aA;
};

template <typename T> class EulerAnglesDot : public EulerArray<T> {
public:
    EulerAnglesDot() : EulerArray<T>(3) {}

    void initialize() override {}
    // Recomputes the angles, then cAdot and aAdot = dA/dt.
    void calc() override;
    // The second rates. Expressions only.
    std::shared_ptr<EulerAnglesDDot<T>> differentiateWRT(T var);

    EulerAngles<T>* aEulerAngles = nullptr;
    std::shared_ptr<euler_detail::MatrixColumn> cAdot;
    std::shared_ptr<FullMatrix<double>> aAdot;
};

template <typename T> class EulerAnglesDDot : public EulerArray<T> {
public:
    EulerAnglesDDot() : EulerArray<T>(3) {}

    void initialize() override {}
    // Recomputes the rates (and so the angles), then cAddot and aAddot = d²A/dt².
    void calc() override;

    EulerAnglesDot<T>* aEulerAnglesDot = nullptr;
    std::shared_ptr<euler_detail::MatrixColumn> cAddot;
    std::shared_ptr<FullMatrix<double>> aAddot;
};

template <typename T> void EulerAngles<T>::calc() {
    if (!rotOrder) {
        throw std::runtime_error("Euler angle rotation order is not set.");
    }
    cA = std::make_shared<euler_detail::MatrixColumn>(3);
    for (size_t i = 0; i < 3; i++) {
        cA->at(i) = euler_detail::rotation(rotOrder->at(i), euler_detail::valueOf(this->at(i)));
    }
    aA = cA->at(0)->timesFullMatrix(cA->at(1)->timesFullMatrix(cA->at(2)));
}

template <typename T> std::shared_ptr<EulerAnglesDot<T>> EulerAngles<T>::differentiateWRT(T var) {
    if constexpr (std::is_floating_point_v<T>) {
        (void)var;
        throw SimulationStoppingError("To be implemented.");
    } else {
        auto answer = std::make_shared<EulerAnglesDot<T>>();
        for (size_t i = 0; i < 3; i++) {
            answer->at(i) = this->at(i)->differentiateWRT(var);
        }
        answer->aEulerAngles = this;
        return answer;
    }
}

template <typename T> void EulerAnglesDot<T>::calc() {
    if (aEulerAngles == nullptr) {
        throw std::invalid_argument("EulerAnglesDot::calc needs its angles linked.");
    }
    EulerAngles<T>& angles = *aEulerAngles;
    angles.calc();
    cAdot = std::make_shared<euler_detail::MatrixColumn>(3);
    for (size_t i = 0; i < 3; i++) {
        cAdot->at(i) = euler_detail::rotationDot(angles.rotOrder->at(i), euler_detail::valueOf(angles.at(i)),
                                                 euler_detail::valueOf(this->at(i)));
    }
    auto& a = angles.cA->at(0);
    auto& b = angles.cA->at(1);
    auto& c = angles.cA->at(2);
    auto& ad = cAdot->at(0);
    auto& bd = cAdot->at(1);
    auto& cd = cAdot->at(2);
    auto term1 = ad->timesFullMatrix(b->timesFullMatrix(c));
    auto term2 = a->timesFullMatrix(bd->timesFullMatrix(c));
    auto term3 = a->timesFullMatrix(b->timesFullMatrix(cd));
    aAdot = term1->plusFullMatrix(term2)->plusFullMatrix(term3);
}

template <typename T> std::shared_ptr<EulerAnglesDDot<T>> EulerAnglesDot<T>::differentiateWRT(T var) {
    if constexpr (std::is_floating_point_v<T>) {
        (void)var;
        throw SimulationStoppingError("To be implemented.");
    } else {
        auto answer = std::make_shared<EulerAnglesDDot<T>>();
        for (size_t i = 0; i < 3; i++) {
            answer->at(i) = this->at(i)->differentiateWRT(var);
        }
        answer->aEulerAnglesDot = this;
        return answer;
    }
}

template <typename T> void EulerAnglesDDot<T>::calc() {
    if (aEulerAnglesDot == nullptr || aEulerAnglesDot->aEulerAngles == nullptr) {
        throw std::invalid_argument("EulerAnglesDDot::calc needs its rates and angles linked.");
    }
    EulerAnglesDot<T>& rates = *aEulerAnglesDot;
    rates.calc();
    EulerAngles<T>& angles = *rates.aEulerAngles;
    cAddot = std::make_shared<euler_detail::MatrixColumn>(3);
    for (size_t i = 0; i < 3; i++) {
        cAddot->at(i) = euler_detail::rotationDDot(
            angles.rotOrder->at(i), euler_detail::valueOf(angles.at(i)), euler_detail::valueOf(rates.at(i)),
            euler_detail::valueOf(this->at(i)));
    }
    auto& a = angles.cA->at(0);
    auto& b = angles.cA->at(1);
    auto& c = angles.cA->at(2);
    auto& ad = rates.cAdot->at(0);
    auto& bd = rates.cAdot->at(1);
    auto& cd = rates.cAdot->at(2);
    auto& add = cAddot->at(0);
    auto& bdd = cAddot->at(1);
    auto& cdd = cAddot->at(2);
    auto sum = add->timesFullMatrix(b->timesFullMatrix(c));
    sum = sum->plusFullMatrix(ad->timesFullMatrix(bd->timesFullMatrix(c)));
    sum = sum->plusFullMatrix(ad->timesFullMatrix(b->timesFullMatrix(cd)));
    sum = sum->plusFullMatrix(ad->timesFullMatrix(bd->timesFullMatrix(c)));
    sum = sum->plusFullMatrix(a->timesFullMatrix(bdd->timesFullMatrix(c)));
    sum = sum->plusFullMatrix(a->timesFullMatrix(bd->timesFullMatrix(cd)));
    sum = sum->plusFullMatrix(ad->timesFullMatrix(b->timesFullMatrix(cd)));
    sum = sum->plusFullMatrix(a->timesFullMatrix(bd->timesFullMatrix(cd)));
    sum = sum->plusFullMatrix(a->timesFullMatrix(b->timesFullMatrix(cdd)));
    aAddot = sum;
}

extern template class EulerAngles<double>;
extern template class EulerAngles<std::shared_ptr<Symbolic>>;
extern template class EulerAnglesDot<std::shared_ptr<Symbolic>>;
extern template class EulerAnglesDDot<std::shared_ptr<Symbolic>>;

} // namespace Qor
