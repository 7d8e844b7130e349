#pragma once

// Nodes over a list of terms: the n-ary Sum and Product, and the plain argument lists that the
// parser hands to functions of several arguments (Arguments, Functions, Transitions).
//
// getTerms() returns the node's own list, so addTerm appends to the node. Copies and clonesptr()
// share the list with their source; expansion and simplification always build new nodes.

#include <istream>
#include <string>

#include "symbolic/Function.h"

namespace Qor {

using SymbolicList = std::vector<std::shared_ptr<Symbolic>>;

class FunctionWithManyArgs : public Function {
public:
    FunctionWithManyArgs();
    // Every constructor refuses an empty term (or list) with std::invalid_argument.
    // A new list holding the same handles in the same order.
    explicit FunctionWithManyArgs(std::shared_ptr<SymbolicList> list);
    explicit FunctionWithManyArgs(std::shared_ptr<Symbolic> term);
    FunctionWithManyArgs(std::shared_ptr<Symbolic> term, std::shared_ptr<Symbolic> term1);
    FunctionWithManyArgs(std::shared_ptr<Symbolic> term, std::shared_ptr<Symbolic> term1,
                         std::shared_ptr<Symbolic> term2);
    // Shares the source's list.
    FunctionWithManyArgs(const FunctionWithManyArgs&) = default;

    // Every term is constant; true for an empty list.
    bool isConstant() override;
    std::shared_ptr<SymbolicList> getTerms() override;
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;
    void arguments(std::shared_ptr<Symbolic> args) override;

protected:
    std::shared_ptr<SymbolicList> terms;
};

class Sum : public FunctionWithManyArgs {
public:
    Sum() = default;
    explicit Sum(std::shared_ptr<Symbolic> term) : FunctionWithManyArgs(std::move(term)) {}
    Sum(std::shared_ptr<Symbolic> term, std::shared_ptr<Symbolic> term1)
        : FunctionWithManyArgs(std::move(term), std::move(term1)) {}
    explicit Sum(std::shared_ptr<SymbolicList> list) : FunctionWithManyArgs(std::move(list)) {}
    Sum(const Sum&) = default;

    // The simplified sum of the terms' derivatives.
    std::shared_ptr<Symbolic> differentiateWRT(std::shared_ptr<Symbolic> var) override;
    // An Integral of the simplified sum, term by term.
    std::shared_ptr<Symbolic> integrateWRT(std::shared_ptr<Symbolic> var) override;
    // Flattens nested sums.
    std::shared_ptr<Symbolic> expandUntil(std::shared_ptr<Symbolic> self,
                                          std::shared_ptr<SymbolicSet> set) override;
    using Symbolic::expandUntil;
    // Adds the constant terms into one leading constant and drops a zero.
    std::shared_ptr<Symbolic> simplifyUntil(std::shared_ptr<Symbolic> self,
                                            std::shared_ptr<SymbolicSet> set) override;
    bool isSum() override;
    using Symbolic::getValue;
    double getValue() override;
    std::shared_ptr<Symbolic> clonesptr() override;
    // "(a + b + c)"
    std::ostream& printOn(std::ostream& s) const override;

    // These skip white space and one "+" and give the simplified empty sum, Constant 0; formulas are
    // read by SymbolicParser.
    static std::shared_ptr<Symbolic> parseExpression(const std::string& text);
    static std::shared_ptr<Symbolic> parse(std::istream& stream);
    static void parsePlusTerm(std::istream& stream);
};

class Product : public FunctionWithManyArgs {
public:
    // The most factor nodes that the derivative of one product may hold.
    static constexpr size_t maxDerivativeNodes = 10000;

    Product() = default;
    Product(std::shared_ptr<Symbolic> factor, std::shared_ptr<Symbolic> factor1)
        : FunctionWithManyArgs(std::move(factor), std::move(factor1)) {}
    explicit Product(std::shared_ptr<SymbolicList> list) : FunctionWithManyArgs(std::move(list)) {}
    Product(const Product&) = default;

    // Product rule, unsimplified: Sum over i of the product with factor i replaced by its derivative.
    // That sum holds n² factors for n factors; a product whose derivative would hold more than
    // maxDerivativeNodes (more than 100 factors) raises SimulationStoppingError naming the limit
    // before anything is built.
    std::shared_ptr<Symbolic> differentiateWRT(std::shared_ptr<Symbolic> var) override;
    // c · ∫f for exactly one non-constant factor f; throws otherwise.
    std::shared_ptr<Symbolic> integrateWRT(std::shared_ptr<Symbolic> var) override;
    // Flattens nested products; sum factors move behind the others (no distribution).
    std::shared_ptr<Symbolic> expandUntil(std::shared_ptr<Symbolic> self,
                                          std::shared_ptr<SymbolicSet> set) override;
    using Symbolic::expandUntil;
    // Multiplies the constant factors into one leading constant; an exact zero gives Constant 0.
    std::shared_ptr<Symbolic> simplifyUntil(std::shared_ptr<Symbolic> self,
                                            std::shared_ptr<SymbolicSet> set) override;
    bool isProduct() override;
    using Symbolic::getValue;
    // An exactly zero factor ends the walk with +0.0; every other value, infinite or NaN included,
    // is multiplied in.
    double getValue() override;
    std::shared_ptr<Symbolic> clonesptr() override;
    // "(a*b*c)"
    std::ostream& printOn(std::ostream& s) const override;
};

// An argument list with no arithmetic meaning.
class Arguments : public FunctionWithManyArgs {
public:
    Arguments() = default;
    // Takes over the term list of args (shared, not copied).
    void arguments(std::shared_ptr<Symbolic> args) override;
};

// The argument list of the parser's word "functions".
class Functions : public Arguments {
public:
    Functions() = default;
};

// The argument list of the parser's word "transitions".
class Transitions : public Arguments {
public:
    Transitions() = default;
};

} // namespace Qor
