#pragma once

// Expression trees of time and of user variables.
//
// Every node answers the protocol of Symbolic below. Nodes live on the heap and are held by
// std::shared_ptr<Symbolic>; a node may be shared by several trees (the system's time node is part
// of every motion expression). The family, with the header that holds each level:
//   Symbolic.h              Symbolic, the leaves Variable, Constant, IndependentVariable, Time
//   Function.h              Function, FunctionX, FunctionXY and the elementary functions
//   FunctionWithManyArgs.h  Sum, Product and the plain argument lists
//   Polynomial.h            Polynomial, PiecewiseFunction, RampStepFunction
//   GeneralSpline.h         splines through data points and their derivatives
//   ExpressionX.h           a function given by an expression of its argument; Integral
//   UserFunction.h          formula texts with their unit factor
//   SymbolicParser.h        text to expression tree
//
// "Throws" in a comment below means: raises SimulationStoppingError("To be implemented."), the
// answer of every operation a node kind does not provide.

#include <cstddef>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "numerics/Numeric.h"

namespace Qor {

class System;
class Units;
class Symbolic;

// Element i of a list, checked: an index at or beyond the length raises std::out_of_range
// "invalid vector subscript".
template <typename V> auto& checkedAt(V& list, size_t i) {
    if (i >= list.size()) {
        throw std::out_of_range("invalid vector subscript");
    }
    return list[i];
}

// The node sets passed down through expandUntil and simplifyUntil.
using SymbolicSet = std::unordered_set<std::shared_ptr<Symbolic>>;

class Symbolic : public QorMath {
public:
    Symbolic() = default;
    Symbolic(const Symbolic&) = default;
    virtual ~Symbolic() = default;

    // Called once by the object factory after construction; does nothing.
    virtual void initialize();
    // d(this)/d(var), var compared by identity; throws.
    virtual std::shared_ptr<Symbolic> differentiateWRT(std::shared_ptr<Symbolic> var);
    // An antiderivative with respect to var; throws.
    virtual std::shared_ptr<Symbolic> integrateWRT(std::shared_ptr<Symbolic> var);
    // expandUntil then simplifyUntil, each with a fresh empty set; self is this node's own handle.
    virtual std::shared_ptr<Symbolic> simplified(std::shared_ptr<Symbolic> self);
    // The same, starting from clonesptr() (nodes that cannot be cloned cannot use it).
    virtual std::shared_ptr<Symbolic> simplified();
    // Flattens nested sums and products; throws.
    virtual std::shared_ptr<Symbolic> expandUntil(std::shared_ptr<Symbolic> self,
                                                  std::shared_ptr<SymbolicSet> set);
    // expandUntil(clonesptr(), set).
    virtual std::shared_ptr<Symbolic> expandUntil(std::shared_ptr<SymbolicSet> set);
    // Folds constants and drops neutral members; throws.
    virtual std::shared_ptr<Symbolic> simplifyUntil(std::shared_ptr<Symbolic> self,
                                                    std::shared_ptr<SymbolicSet> set);
    virtual bool isZero();
    virtual bool isOne();
    virtual bool isSum();
    virtual bool isProduct();
    virtual bool isConstant();
    // The node's own term list (not a copy); throws.
    virtual std::shared_ptr<std::vector<std::shared_ptr<Symbolic>>> getTerms();
    // Appends to the list that getTerms() returns; an empty handle raises std::invalid_argument.
    virtual void addTerm(std::shared_ptr<Symbolic> term);
    // The value with the argument's variable set to arg; throws.
    virtual double getValue(double arg);
    // The current value; throws.
    virtual double getValue();
    // throws.
    virtual void setValue(double v);
    // Binds the symbols of the tree to the solver model; throws.
    virtual void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units);
    // A new node of the same kind; throws.
    virtual std::shared_ptr<Symbolic> clonesptr();
    virtual bool isVariable();
    // Shifts an antiderivative by c; throws.
    virtual void setIntegrationConstant(double c);
    // Writes the bare class name.
    virtual std::ostream& printOn(std::ostream& s) const;

    static std::shared_ptr<Symbolic> sptrConstant(double value);
    // a + b as a new node; a Sum operand contributes its terms, neither operand changes. A Sum a
    // that nobody else holds (a temporary, or a handle passed with std::move, whose term list is
    // not shared with a copy) is extended and returned itself, in time proportional to the terms
    // added: s = sum(std::move(s), t) builds a flat sum of n terms in linear time. An empty handle
    // raises std::invalid_argument.
    static std::shared_ptr<Symbolic> sum(std::shared_ptr<Symbolic> a, std::shared_ptr<Symbolic> b);
    // a * b, in the same way: a Product operand contributes its factors, and a Product a that
    // nobody else holds is extended in place.
    static std::shared_ptr<Symbolic> times(std::shared_ptr<Symbolic> a, std::shared_ptr<Symbolic> b);
    // x ^ y as a new Power.
    static std::shared_ptr<Symbolic> raisedTo(std::shared_ptr<Symbolic> x, std::shared_ptr<Symbolic> y);
};

std::ostream& operator<<(std::ostream& s, const Symbolic& node);
std::ostream& operator<<(std::ostream& s, const std::shared_ptr<Symbolic>& node);

// A named value. A plain Variable is neither differentiable nor integrable.
class Variable : public Symbolic {
public:
    Variable() = default;
    explicit Variable(const std::string& name);
    explicit Variable(double value);
    Variable(const Variable&) = default;

    const std::string& getName() const { return name; }
    void setName(const std::string& str) { name = str; }

    std::shared_ptr<Symbolic> expandUntil(std::shared_ptr<Symbolic> self,
                                          std::shared_ptr<SymbolicSet> set) override;
    using Symbolic::expandUntil;
    std::shared_ptr<Symbolic> simplifyUntil(std::shared_ptr<Symbolic> self,
                                            std::shared_ptr<SymbolicSet> set) override;
    using Symbolic::getValue;
    double getValue() override;
    void setValue(double v) override;
    bool isVariable() override;
    std::ostream& printOn(std::ostream& s) const override;

protected:
    std::string name;
    double value = 0.0;
};

// A numeric leaf; its name stays empty.
class Constant : public Variable {
public:
    Constant() = default;
    explicit Constant(double value);
    Constant(const Constant&) = default;

    std::shared_ptr<Symbolic> differentiateWRT(std::shared_ptr<Symbolic> var) override;
    // c·var as Polynomial(var, {0, c}); the zero constant integrates to a new Constant 0.
    std::shared_ptr<Symbolic> integrateWRT(std::shared_ptr<Symbolic> var) override;
    bool isZero() override;
    bool isOne() override;
    bool isConstant() override;
    double getValue(double arg) override;
    using Variable::getValue;
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;
    std::shared_ptr<Symbolic> clonesptr() override;
    std::ostream& printOn(std::ostream& s) const override;
};

// A variable with respect to which derivatives are taken: d(v)/d(v) = 1, by identity.
class IndependentVariable : public Variable {
public:
    IndependentVariable() = default;
    explicit IndependentVariable(const std::string& name) : Variable(name) {}

    std::shared_ptr<Symbolic> differentiateWRT(std::shared_ptr<Symbolic> var) override;
};

// The independent variable of a system, named "t".
class Time : public IndependentVariable {
public:
    Time();
};

} // namespace Qor
