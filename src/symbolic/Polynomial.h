#pragma once

// Functions of one argument whose shape is fixed by parameters: polynomials with expression
// coefficients, piecewise functions that switch at transition points, and the ramp-step.

#include "symbolic/FunctionWithManyArgs.h"

namespace Qor {

// Marks the functions of x with constant parameters (this family and the splines).
class FunctionXcParameter : public FunctionX {
public:
    FunctionXcParameter() = default;
    explicit FunctionXcParameter(std::shared_ptr<Symbolic> arg) : FunctionX(std::move(arg)) {}
    FunctionXcParameter(const FunctionXcParameter&) = default;
};

// Σ_i c_i · x^i over the coefficients c_0 … c_(n-1).
class Polynomial : public FunctionXcParameter {
public:
    explicit Polynomial(std::shared_ptr<Symbolic> arg);
    Polynomial(std::shared_ptr<Symbolic> arg, std::shared_ptr<SymbolicList> coefficients);
    Polynomial(std::shared_ptr<Symbolic> arg, const std::vector<double>& values);

    // Polynomial(var, {0, c_0/1, c_1/2, …}) with the coefficient values taken now.
    std::shared_ptr<Symbolic> integrateWRT(std::shared_ptr<Symbolic> var) override;
    // Coefficient by coefficient; the argument is kept as it is and nothing is folded.
    std::shared_ptr<Symbolic> expandUntil(std::shared_ptr<Symbolic> self,
                                          std::shared_ptr<SymbolicSet> set) override;
    using Symbolic::expandUntil;
    std::shared_ptr<Symbolic> simplifyUntil(std::shared_ptr<Symbolic> self,
                                            std::shared_ptr<SymbolicSet> set) override;
    using FunctionX::getValue;
    double getValue() override;
    // Adds c to the value of c_0 in place (the coefficient node is shared with every copy).
    void setIntegrationConstant(double c) override;
    // "Polynomial(x, coeffs{c0, c1})"
    std::ostream& printOn(std::ostream& s) const override;
    // Needs a clone, which a polynomial does not provide: throws.
    std::shared_ptr<Symbolic> copyWith(std::shared_ptr<Symbolic> arg) override;
    // d/dx Σ c_i x^i = Σ i·c_i x^(i-1) + Σ (dc_i/dx) x^i, as a Sum of two polynomials.
    std::shared_ptr<Symbolic> differentiateWRTx() override;

    std::shared_ptr<SymbolicList> getCoefficients() const { return coeffs; }

private:
    std::shared_ptr<SymbolicList> coeffs;
};

// f_i(x) where i is the first transition with x < t_i, the last function when there is none.
class PiecewiseFunction : public FunctionXcParameter {
public:
    PiecewiseFunction();
    explicit PiecewiseFunction(std::shared_ptr<Symbolic> arg);
    PiecewiseFunction(std::shared_ptr<Symbolic> arg, std::shared_ptr<SymbolicList> funcs,
                      std::shared_ptr<SymbolicList> trans);

    // The pieces' integrals, each later one shifted to meet the previous one at its transition.
    std::shared_ptr<Symbolic> integrateWRT(std::shared_ptr<Symbolic> var) override;
    std::shared_ptr<Symbolic> expandUntil(std::shared_ptr<Symbolic> self,
                                          std::shared_ptr<SymbolicSet> set) override;
    using Symbolic::expandUntil;
    std::shared_ptr<Symbolic> simplifyUntil(std::shared_ptr<Symbolic> self,
                                            std::shared_ptr<SymbolicSet> set) override;
    using FunctionX::getValue;
    double getValue() override;
    std::ostream& printOn(std::ostream& s) const override;
    // piecewise(x, functions(...), transitions(...)): takes over the two lists.
    void arguments(std::shared_ptr<Symbolic> args) override;
    std::shared_ptr<Symbolic> copyWith(std::shared_ptr<Symbolic> arg) override;
    std::shared_ptr<Symbolic> differentiateWRTx() override;

    std::shared_ptr<SymbolicList> getFunctions() const { return functions; }
    std::shared_ptr<SymbolicList> getTransitions() const { return transitions; }

protected:
    std::shared_ptr<SymbolicList> functions;
    std::shared_ptr<SymbolicList> transitions;
};

// y0 for x < x0, the straight line through (x0, y0) and (x1, y1) for x0 <= x < x1, y1 from x1 on.
// The plateaus and switch points stay live expressions; the ramp's slope and intercept are frozen
// from the values at construction.
class RampStepFunction : public PiecewiseFunction {
public:
    RampStepFunction() = default;
    explicit RampStepFunction(std::shared_ptr<Symbolic> arg) : PiecewiseFunction(std::move(arg)) {}
    // values = (y0, y1), points = (x0, x1).
    RampStepFunction(std::shared_ptr<Symbolic> arg, const std::vector<double>& values,
                     const std::vector<double>& points);

    void initFunctionsTransitions(std::shared_ptr<Symbolic> arg, double x0, double y0, double x1, double y1);
    void initFunctionsTransitions(std::shared_ptr<Symbolic> arg, double x0, double y0, double x1, double y1,
                                  std::shared_ptr<Symbolic> sx0, std::shared_ptr<Symbolic> sy0,
                                  std::shared_ptr<Symbolic> sx1, std::shared_ptr<Symbolic> sy1);
    // rampstep(x, x0, y0, x1, y1).
    void arguments(std::shared_ptr<Symbolic> args) override;
    // A new ramp-step over arg with empty lists.
    std::shared_ptr<Symbolic> copyWith(std::shared_ptr<Symbolic> arg) override;
};

} // namespace Qor
