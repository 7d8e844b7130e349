#pragma once

// Difference operators: time derivatives at the present time from the values at the present time
// and at past time nodes, by inverting a Taylor expansion.
//   DifferenceOperator        Taylor matrix, its inverse (the operator matrix), order, step,
//                             present time, the shared past time nodes
//   LinearMultiStepMethod     the derivative operations
//   StableBackwardDifference  the backward-difference operator of the integrators
//
// Backward difference: with h_k = t_k - time for past node k and y the quantity,
//     y(t_k) - y(time) = Σ_{c=0}^{order-1} h_k^(c+1) / (c+1)! · y^(c+1)(time) + O(h^(order+1)),
// so the Taylor matrix T(k, c) = h_k^(c+1) / (c+1)! maps the derivatives 1 .. order to the
// differences, and the operator matrix T⁻¹ maps the differences back to the derivatives.

#include <cstddef>
#include <memory>
#include <vector>

#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"

namespace Qor {

class DifferenceOperator {
public:
    virtual ~DifferenceOperator() = default;
    // Called once by the object factory; does nothing.
    virtual void initialize();
    // Not provided: SimulationStoppingError("To be implemented.").
    virtual void initializeLocally();
    virtual void setiStep(size_t i);
    virtual void setorder(size_t o);
    // Fills the Taylor matrix from the time nodes.
    virtual void formTaylorMatrix() = 0;
    // A new (order + 1) x (order + 1) Taylor matrix unless the present one already has order + 1 rows.
    virtual void instantiateTaylorMatrix();
    // Row i from node k for the n-th derivative, columns standing for the derivatives 0 .. order:
    // entries 0 .. n-1 are 0, entry n is 1, entry n + j is (t_k - time)^j / j! for j = 1 .. order - n.
    virtual void formTaylorRowwithTimeNodederivative(size_t i, size_t k, size_t n);

    void settime(double t);
    // formTaylorMatrix(), then the operator matrix := the inverse of the Taylor matrix. A singular
    // Taylor matrix (two equal nodes, or a node at the present time) keeps the previous operator.
    void calcOperatorMatrix();

    // 1/i! for i = 0 .. 9, computed as 1/Γ(i + 1); the usable order is at most 9.
    static std::shared_ptr<FullRow<double>> OneOverFactorials;

    size_t iStep = 0;
    size_t order = 0;
    std::shared_ptr<FullMatrix<double>> taylorMatrix;
    std::shared_ptr<FullMatrix<double>> operatorMatrix;
    double time = 0.0;
    // The past time nodes, most recent first; shared with the integrator's history.
    std::shared_ptr<std::vector<double>> timeNodes;
};

class LinearMultiStepMethod : public DifferenceOperator {
public:
    using Columns = std::vector<std::shared_ptr<FullColumn<double>>>;

    // The n-th time derivative at the present time of a vector quantity from its present value and
    // its values at the past nodes. Not provided here.
    virtual std::shared_ptr<FullColumn<double>>
    derivativepresentpast(size_t n, std::shared_ptr<FullColumn<double>> present,
                          std::shared_ptr<Columns> past);
    // d(first derivative) / d(present value). Not provided here.
    virtual double pvdotpv();
    // Not provided: SimulationStoppingError("To be implemented.").
    virtual std::shared_ptr<FullColumn<double>> derivativepresentpastpresentDerivativepastDerivative(
        size_t n, std::shared_ptr<FullColumn<double>> present, std::shared_ptr<Columns> past,
        std::shared_ptr<FullColumn<double>> presentDerivative, std::shared_ptr<Columns> pastDerivative);

    // The most recent past time node.
    double firstPastTimeNode();
    // The n-th derivative extrapolated to time t by the Taylor series of the higher derivatives:
    // y^(n)(t) = y^(n)(time) + Σ_{i>=1} (t - time)^i / i! · y^(n+i)(time), up to the order.
    std::shared_ptr<FullColumn<double>> derivativeatpresentpast(size_t n, double t,
                                                                std::shared_ptr<FullColumn<double>> present,
                                                                std::shared_ptr<Columns> past);
};

class StableBackwardDifference : public LinearMultiStepMethod {
public:
    // Rows i = 0 .. order-1 from past node i for derivative 0.
    void formTaylorMatrix() override;
    // A new order x order Taylor matrix unless the present one already has order rows.
    void instantiateTaylorMatrix() override;
    // Columns stand for the derivatives 1 .. order. For n >= 1 entries 0 .. n-2 are 0 and entry
    // n-1 is 1; then entry c = (t_k - time)^(c-n+1) / (c-n+1)! for c = n .. order-1.
    void formTaylorRowwithTimeNodederivative(size_t i, size_t k, size_t n) override;
    // n = 0: the present value through FullVector::clonesptr (not provided, raises); n > order: a
    // zero column; else Σ_i operator(n-1, i)·(past_i - present).
    std::shared_ptr<FullColumn<double>> derivativepresentpast(size_t n,
                                                              std::shared_ptr<FullColumn<double>> present,
                                                              std::shared_ptr<Columns> past) override;
    // -Σ_i operator(0, i): the first derivative depends on the present value through every
    // difference past_i - present.
    double pvdotpv() override;
};

} // namespace Qor
