#pragma once

// ExpressionX: a function of one argument x whose value and derivatives come from an expression of
// x that it holds. Integral: an ExpressionX whose expression is an antiderivative of its integrand,
// plus an integration constant.

#include "symbolic/Function.h"

namespace Qor {

class ExpressionX : public FunctionX {
public:
    // The argument and the expression start as empty placeholder nodes until xexpression.
    ExpressionX();
    explicit ExpressionX(std::shared_ptr<Symbolic> arg);

    void xexpression(std::shared_ptr<Symbolic> arg, std::shared_ptr<Symbolic> expr);
    std::shared_ptr<Symbolic> getExpression() const { return expression; }
    void setExpression(std::shared_ptr<Symbolic> expr) { expression = std::move(expr); }

    // Constant 1 with respect to this very node, else d(expression)/d(var).
    std::shared_ptr<Symbolic> differentiateWRT(std::shared_ptr<Symbolic> var) override;
    // Expansion and simplification rebuild the node over the rewritten argument and keep it bound
    // to the same expression, so a bound symbol (the time of a system) stays bound.
    std::shared_ptr<Symbolic> expandUntil(std::shared_ptr<Symbolic> self,
                                          std::shared_ptr<SymbolicSet> set) override;
    using Symbolic::expandUntil;
    std::shared_ptr<Symbolic> simplifyUntil(std::shared_ptr<Symbolic> self,
                                            std::shared_ptr<SymbolicSet> set) override;
    using FunctionX::getValue;
    double getValue() override;
    // A new ExpressionX over arg, bound to the same expression.
    std::shared_ptr<Symbolic> copyWith(std::shared_ptr<Symbolic> arg) override;
    // d(expression)/dx.
    std::shared_ptr<Symbolic> differentiateWRTx() override;

protected:
    // The expression, or SimulationStoppingError when the node has none.
    Symbolic& expr() const;
    // The shared rewriting of expandUntil and simplifyUntil: the rewritten argument nx.
    std::shared_ptr<Symbolic> rebound(std::shared_ptr<Symbolic> nx);

    std::shared_ptr<Symbolic> expression;
};

class Integral : public ExpressionX {
public:
    Integral();
    explicit Integral(std::shared_ptr<Symbolic> arg);
    // Not provided: throws.
    Integral(std::shared_ptr<Symbolic> arg, std::shared_ptr<Symbolic> integrand);

    std::shared_ptr<Symbolic> expandUntil(std::shared_ptr<Symbolic> self,
                                          std::shared_ptr<SymbolicSet> set) override;
    using Symbolic::expandUntil;
    std::shared_ptr<Symbolic> simplifyUntil(std::shared_ptr<Symbolic> self,
                                            std::shared_ptr<SymbolicSet> set) override;
    using FunctionX::getValue;
    // The antiderivative's value plus the integration constant.
    double getValue() override;
    // The constant becomes Constant c.
    void setIntegrationConstant(double c) override;
    // "expression + constant"
    std::ostream& printOn(std::ostream& s) const override;
    // integral(x, integrand): the expression becomes integrand.integrateWRT(x).
    void arguments(std::shared_ptr<Symbolic> args) override;
    // A new Integral(arg).
    std::shared_ptr<Symbolic> copyWith(std::shared_ptr<Symbolic> arg) override;

    std::shared_ptr<Symbolic> getIntegrand() const { return integrand; }
    void setIntegrand(std::shared_ptr<Symbolic> f) { integrand = std::move(f); }
    std::shared_ptr<Symbolic> getIntegrationConstant() const { return integrationConstant; }

private:
    std::shared_ptr<Symbolic> integrand;
    std::shared_ptr<Symbolic> integrationConstant;
};

} // namespace Qor
