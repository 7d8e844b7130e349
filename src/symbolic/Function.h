#pragma once

// Function nodes: a node with arguments (Function), with one argument x (FunctionX) or two, x and
// y (FunctionXY), and the elementary functions built on them.
//
// Chain rule: d f(x) / d var = f'(x) · dx/d var, where f'(x) is differentiateWRTx().

#include "symbolic/Symbolic.h"

namespace Qor {

class Function : public Symbolic {
public:
    // Takes the argument expressions from an argument list (an Arguments node).
    virtual void arguments(std::shared_ptr<Symbolic> args) = 0;
};

class FunctionX : public Function {
public:
    FunctionX() = default;
    explicit FunctionX(std::shared_ptr<Symbolic> arg) : x(std::move(arg)) {}

    std::shared_ptr<Symbolic> differentiateWRT(std::shared_ptr<Symbolic> var) override;
    std::shared_ptr<Symbolic> expandUntil(std::shared_ptr<Symbolic> self,
                                          std::shared_ptr<SymbolicSet> set) override;
    using Symbolic::expandUntil;
    std::shared_ptr<Symbolic> simplifyUntil(std::shared_ptr<Symbolic> self,
                                            std::shared_ptr<SymbolicSet> set) override;
    bool isConstant() override;
    // Evaluates with the argument variable set to arg; the variable's value is restored afterwards,
    // also when the evaluation throws. The argument must be a variable, else throws.
    double getValue(double arg) override;
    using Symbolic::getValue;
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;
    // x := the first argument expression.
    void arguments(std::shared_ptr<Symbolic> args) override;

    // A node of the same kind over another argument.
    virtual std::shared_ptr<Symbolic> copyWith(std::shared_ptr<Symbolic> arg) = 0;
    // df/dx; throws by default.
    virtual std::shared_ptr<Symbolic> differentiateWRTx();

    void setX(std::shared_ptr<Symbolic> arg) { x = std::move(arg); }
    std::shared_ptr<Symbolic> getX() const { return x; }

protected:
    // The argument, or SimulationStoppingError when the node has none.
    Symbolic& arg() const;

    std::shared_ptr<Symbolic> x;
};

class FunctionXY : public Function {
public:
    FunctionXY() = default;
    FunctionXY(std::shared_ptr<Symbolic> base, std::shared_ptr<Symbolic> exponent)
        : x(std::move(base)), y(std::move(exponent)) {}

    // d f(x, y) = f_x · dx + f_y · dy. A term whose inner derivative is an exact constant zero is
    // not formed (its outer partial is not asked for), so a power with a constant exponent never
    // needs the derivative of its logarithm.
    std::shared_ptr<Symbolic> differentiateWRT(std::shared_ptr<Symbolic> var) override;
    std::shared_ptr<Symbolic> expandUntil(std::shared_ptr<Symbolic> self,
                                          std::shared_ptr<SymbolicSet> set) override;
    using Symbolic::expandUntil;
    std::shared_ptr<Symbolic> simplifyUntil(std::shared_ptr<Symbolic> self,
                                            std::shared_ptr<SymbolicSet> set) override;
    bool isConstant() override;
    using Symbolic::getValue;
    double getValue(double arg) override;
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;
    // x := argument 0, y := argument 1.
    void arguments(std::shared_ptr<Symbolic> args) override;

    virtual std::shared_ptr<Symbolic> copyWith(std::shared_ptr<Symbolic> base,
                                               std::shared_ptr<Symbolic> exponent) = 0;
    virtual std::shared_ptr<Symbolic> differentiateWRTx() = 0;
    virtual std::shared_ptr<Symbolic> differentiateWRTy() = 0;

    std::shared_ptr<Symbolic> getX() const { return x; }
    std::shared_ptr<Symbolic> getY() const { return y; }

protected:
    // Raises SimulationStoppingError naming the node's class when x or y is not set (a node made
    // by its default constructor and never given arguments).
    void requireArguments() const;

    std::shared_ptr<Symbolic> x, y;
};

// The one-argument leaves. Each has a default constructor and one from its argument.
#define QOR_FUNCTIONX_LEAF(Name)                                                                             \
    class Name : public FunctionX {                                                                          \
    public:                                                                                                  \
        Name() = default;                                                                                    \
        explicit Name(std::shared_ptr<Symbolic> arg) : FunctionX(std::move(arg)) {}                          \
        using Symbolic::getValue;                                                                            \
        double getValue() override;                                                                          \
        std::ostream& printOn(std::ostream& s) const override;                                               \
        std::shared_ptr<Symbolic> copyWith(std::shared_ptr<Symbolic> arg) override;                          \
        std::shared_ptr<Symbolic> differentiateWRTx() override;                                              \
    }

QOR_FUNCTIONX_LEAF(Abs);         // |x|; not differentiable
QOR_FUNCTIONX_LEAF(Reciprocal);  // 1/x; d/dx = -1/x²
QOR_FUNCTIONX_LEAF(Sine);        // sin x; d/dx = cos x
QOR_FUNCTIONX_LEAF(Cosine);      // cos x; d/dx = -sin x
QOR_FUNCTIONX_LEAF(ArcSine);     // arcsin x; not differentiable
QOR_FUNCTIONX_LEAF(ArcTan);      // arctan x; not differentiable
QOR_FUNCTIONX_LEAF(Exponential); // e^x; not differentiable
QOR_FUNCTIONX_LEAF(Ln);          // natural logarithm; not differentiable; prints its class name
QOR_FUNCTIONX_LEAF(Log10);       // decimal logarithm; not differentiable
QOR_FUNCTIONX_LEAF(LogN);        // natural logarithm; not differentiable

#undef QOR_FUNCTIONX_LEAF

// -x; d/dx = -1. Expansion keeps the node, simplification folds a constant argument.
class Negative : public FunctionX {
public:
    Negative() = default;
    explicit Negative(std::shared_ptr<Symbolic> arg) : FunctionX(std::move(arg)) {}
    using Symbolic::getValue;
    double getValue() override;
    std::ostream& printOn(std::ostream& s) const override;
    std::shared_ptr<Symbolic> copyWith(std::shared_ptr<Symbolic> arg) override;
    std::shared_ptr<Symbolic> differentiateWRTx() override;
    std::shared_ptr<Symbolic> expandUntil(std::shared_ptr<Symbolic> self,
                                          std::shared_ptr<SymbolicSet> set) override;
    using Symbolic::expandUntil;
    std::shared_ptr<Symbolic> simplifyUntil(std::shared_ptr<Symbolic> self,
                                            std::shared_ptr<SymbolicSet> set) override;
};

// x^y.
//   d/dx x^y = y · x^(y-1)
//   d/dy x^y = x^y · ln x
class Power : public FunctionXY {
public:
    Power() = default;
    Power(std::shared_ptr<Symbolic> base, std::shared_ptr<Symbolic> exponent)
        : FunctionXY(std::move(base), std::move(exponent)) {}

    std::shared_ptr<Symbolic> simplifyUntil(std::shared_ptr<Symbolic> self,
                                            std::shared_ptr<SymbolicSet> set) override;
    using Symbolic::getValue;
    double getValue() override;
    // A shallow copy sharing x and y.
    std::shared_ptr<Symbolic> clonesptr() override;
    std::ostream& printOn(std::ostream& s) const override;
    std::shared_ptr<Symbolic> copyWith(std::shared_ptr<Symbolic> base,
                                       std::shared_ptr<Symbolic> exponent) override;
    std::shared_ptr<Symbolic> differentiateWRTx() override;
    std::shared_ptr<Symbolic> differentiateWRTy() override;
};

// atan2(y, x), the angle of the point (x, y). Only its value is defined: the class stays abstract.
class ArcTan2 : public FunctionXY {
public:
    using Symbolic::getValue;
    double getValue() override;
};

} // namespace Qor
