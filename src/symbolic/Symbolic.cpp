/*
 * Gives the base node its default answers, implements the leaf nodes, and builds flat sums and
 * products. An operation that a node kind does not override ends in toBeImplemented(), which
 * throws, while the is...() questions default to false. Simplifying runs expandUntil() on a node
 * and hands the resulting tree to simplifyUntil(). The static sum() and times() join operands by
 * their term lists and reuse the left operand only when nobody else can see it. Variables are told
 * apart by node identity, so the leaves hand back their own handle instead of a copy.
 */
#include "symbolic/Symbolic.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "numerics/Array.h"
#include "numerics/Exceptions.h"
#include "symbolic/Function.h"
#include "symbolic/FunctionWithManyArgs.h"
#include "symbolic/Polynomial.h"

namespace Qor {

namespace {
// Being [[noreturn]], it lets the value-returning defaults below end without a return statement.
[[noreturn]] void toBeImplemented() {
    throw SimulationStoppingError("To be implemented.");
}
} // namespace

void Symbolic::initialize() {}

std::shared_ptr<Symbolic> Symbolic::differentiateWRT(std::shared_ptr<Symbolic>) {
    toBeImplemented();
}

std::shared_ptr<Symbolic> Symbolic::integrateWRT(std::shared_ptr<Symbolic>) {
    toBeImplemented();
}

// The second pass starts from the handle the first one returned, because expansion may answer with
// a different node. Each pass gets its own set, so entries made while expanding cannot influence
// the simplification.
std::shared_ptr<Symbolic> Symbolic::simplified(std::shared_ptr<Symbolic> self) {
    auto set1 = std::make_shared<SymbolicSet>();
    auto set2 = std::make_shared<SymbolicSet>();
    auto expanded = self->expandUntil(self, set1);
    return expanded->simplifyUntil(expanded, set2);
}

std::shared_ptr<Symbolic> Symbolic::simplified() {
    auto set1 = std::make_shared<SymbolicSet>();
    auto set2 = std::make_shared<SymbolicSet>();
    auto expanded = expandUntil(set1);
    return expanded->simplifyUntil(expanded, set2);
}

std::shared_ptr<Symbolic> Symbolic::expandUntil(std::shared_ptr<Symbolic>, std::shared_ptr<SymbolicSet>) {
    toBeImplemented();
}

// A node cannot obtain its own owning handle from this, so a clone supplies one and the expansion
// works on that clone. Variable and Time do not override clonesptr(), so this overload throws for
// them; use the one that takes self.
std::shared_ptr<Symbolic> Symbolic::expandUntil(std::shared_ptr<SymbolicSet> set) {
    auto clone = clonesptr();
    return clone->expandUntil(clone, set);
}

std::shared_ptr<Symbolic> Symbolic::simplifyUntil(std::shared_ptr<Symbolic>, std::shared_ptr<SymbolicSet>) {
    toBeImplemented();
}

bool Symbolic::isZero() {
    return false;
}
bool Symbolic::isOne() {
    return false;
}
bool Symbolic::isSum() {
    return false;
}
bool Symbolic::isProduct() {
    return false;
}
bool Symbolic::isConstant() {
    return false;
}

std::shared_ptr<std::vector<std::shared_ptr<Symbolic>>> Symbolic::getTerms() {
    toBeImplemented();
}

void Symbolic::addTerm(std::shared_ptr<Symbolic> term) {
    if (!term) {
        throw std::invalid_argument("Symbolic::addTerm: the term is empty.");
    }
    getTerms()->push_back(std::move(term));
}

double Symbolic::getValue(double) {
    toBeImplemented();
}
double Symbolic::getValue() {
    toBeImplemented();
}
void Symbolic::setValue(double) {
    toBeImplemented();
}
void Symbolic::createQor(std::shared_ptr<System>, std::shared_ptr<Units>) {
    toBeImplemented();
}
std::shared_ptr<Symbolic> Symbolic::clonesptr() {
    toBeImplemented();
}
bool Symbolic::isVariable() {
    return false;
}
void Symbolic::setIntegrationConstant(double) {
    toBeImplemented();
}

// typeid sees the dynamic type, so a derived class without its own printOn() still writes its own
// name.
std::ostream& Symbolic::printOn(std::ostream& s) const {
    return s << array_detail::plainClassName(typeid(*this));
}

std::shared_ptr<Symbolic> Symbolic::sptrConstant(double value) {
    return std::make_shared<Constant>(value);
}

namespace {

// Must run before sum() and times() ask a or b anything, since they dereference both handles.
void requireTerms(const std::shared_ptr<Symbolic>& a, const std::shared_ptr<Symbolic>& b,
                  const char* operation) {
    if (!a || !b) {
        throw std::invalid_argument(std::string(operation) + ": a term is empty.");
    }
}

// True when node a can take b's terms itself: nobody else holds a or its term list (a temporary, or
// a handle given with std::move), so no existing expression sees the change. Extending it costs
// the terms added, which keeps a chain sum(sum(sum(p, q), r), s) linear in its length.
bool extensibleInPlace(const std::shared_ptr<Symbolic>& a) {
    // The expected count is 2 because getTerms() returns one more handle to the list that the node
    // already holds; a list shared with a copied node would give at least 3. Call this only for a
    // sum or product, as the default getTerms() throws.
    return a.use_count() == 1 && a->getTerms().use_count() == 2;
}

} // namespace

std::shared_ptr<Symbolic> Symbolic::sum(std::shared_ptr<Symbolic> a, std::shared_ptr<Symbolic> b) {
    requireTerms(a, b, "Symbolic::sum");
    if (a->isSum() && extensibleInPlace(a)) {
        auto terms = a->getTerms();
        if (b->isSum()) {
            auto bterms = b->getTerms();
            // The inserted range cannot come from the same vector, which std::vector::insert
            // forbids: if b were a, or shared its list, extensibleInPlace() would have seen a
            // higher count.
            terms->insert(terms->end(), bterms->begin(), bterms->end());
        } else {
            terms->push_back(b);
        }
        return a;
    }
    if (a->isSum()) {
        // Copies the list of handles, not the terms, so the new Sum shares its term nodes with a.
        auto terms = std::make_shared<std::vector<std::shared_ptr<Symbolic>>>(*a->getTerms());
        if (b->isSum()) {
            auto bterms = b->getTerms();
            terms->insert(terms->end(), bterms->begin(), bterms->end());
        } else {
            terms->push_back(b);
        }
        return std::make_shared<Sum>(terms);
    }
    if (b->isSum()) {
        auto terms = std::make_shared<std::vector<std::shared_ptr<Symbolic>>>();
        // a goes in first to keep the written order: p + (q + r) becomes the terms p, q, r.
        terms->push_back(a);
        auto bterms = b->getTerms();
        terms->insert(terms->end(), bterms->begin(), bterms->end());
        return std::make_shared<Sum>(terms);
    }
    return std::make_shared<Sum>(a, b);
}

// Mirrors sum() with factors. Only Products are merged: (p + q) * r keeps the sum as one factor
// and is not multiplied out.
std::shared_ptr<Symbolic> Symbolic::times(std::shared_ptr<Symbolic> a, std::shared_ptr<Symbolic> b) {
    requireTerms(a, b, "Symbolic::times");
    if (a->isProduct() && extensibleInPlace(a)) {
        auto factors = a->getTerms();
        if (b->isProduct()) {
            auto bfactors = b->getTerms();
            factors->insert(factors->end(), bfactors->begin(), bfactors->end());
        } else {
            factors->push_back(b);
        }
        return a;
    }
    if (a->isProduct()) {
        auto factors = std::make_shared<std::vector<std::shared_ptr<Symbolic>>>(*a->getTerms());
        if (b->isProduct()) {
            auto bfactors = b->getTerms();
            factors->insert(factors->end(), bfactors->begin(), bfactors->end());
        } else {
            factors->push_back(b);
        }
        return std::make_shared<Product>(factors);
    }
    if (b->isProduct()) {
        auto factors = std::make_shared<std::vector<std::shared_ptr<Symbolic>>>();
        factors->push_back(a);
        auto bfactors = b->getTerms();
        factors->insert(factors->end(), bfactors->begin(), bfactors->end());
        return std::make_shared<Product>(factors);
    }
    return std::make_shared<Product>(a, b);
}

std::shared_ptr<Symbolic> Symbolic::raisedTo(std::shared_ptr<Symbolic> x, std::shared_ptr<Symbolic> y) {
    return std::make_shared<Power>(x, y);
}

std::ostream& operator<<(std::ostream& s, const Symbolic& node) {
    return node.printOn(s);
}

// Prints the expression; the standard operator for std::shared_ptr would print an address. The
// handle must not be empty.
std::ostream& operator<<(std::ostream& s, const std::shared_ptr<Symbolic>& node) {
    return node->printOn(s);
}

// Variable

Variable::Variable(const std::string& str) : name(str) {}

Variable::Variable(double v) : value(v) {}

std::shared_ptr<Symbolic> Variable::expandUntil(std::shared_ptr<Symbolic> self,
                                                std::shared_ptr<SymbolicSet>) {
    // Returning the same node matters: differentiateWRT() compares variables by address, and a
    // copy would no longer match.
    return self;
}

std::shared_ptr<Symbolic> Variable::simplifyUntil(std::shared_ptr<Symbolic> self,
                                                  std::shared_ptr<SymbolicSet>) {
    return self;
}

double Variable::getValue() {
    return value;
}

void Variable::setValue(double v) {
    value = v;
}

bool Variable::isVariable() {
    return true;
}

std::ostream& Variable::printOn(std::ostream& s) const {
    return s << name;
}

// Constant

Constant::Constant(double v) : Variable(v) {}

std::shared_ptr<Symbolic> Constant::differentiateWRT(std::shared_ptr<Symbolic>) {
    return std::make_shared<Constant>(0.0);
}

std::shared_ptr<Symbolic> Constant::integrateWRT(std::shared_ptr<Symbolic> var) {
    if (value == 0.0) {
        // A new node, so a later setValue() on the result leaves this constant alone.
        return std::make_shared<Constant>(*this);
    }
    // The constant 3 gives the coefficients {0, 3}, that is 0 + 3·var. Both are new nodes holding
    // the present value, so setIntegrationConstant(), which changes c_0 in place, does not touch
    // this constant.
    auto coeffs = std::make_shared<std::vector<std::shared_ptr<Symbolic>>>();
    coeffs->push_back(std::make_shared<Constant>(0.0));
    coeffs->push_back(std::make_shared<Constant>(value));
    return std::make_shared<Polynomial>(var, coeffs);
}

bool Constant::isZero() {
    // An exact comparison: -0.0 counts as zero, a tiny rounding residue does not.
    return value == 0.0;
}
bool Constant::isOne() {
    return value == 1.0;
}
bool Constant::isConstant() {
    return true;
}
double Constant::getValue(double) {
    return value;
}
// The empty body replaces the throwing default, since a constant has no symbol to bind.
void Constant::createQor(std::shared_ptr<System>, std::shared_ptr<Units>) {}
std::shared_ptr<Symbolic> Constant::clonesptr() {
    return std::make_shared<Constant>(*this);
}
std::ostream& Constant::printOn(std::ostream& s) const {
    return s << value;
}

// IndependentVariable, Time

std::shared_ptr<Symbolic> IndependentVariable::differentiateWRT(std::shared_ptr<Symbolic> var) {
    // Two variables with equal names are still different variables here; only the very node passed
    // as var gives 1.
    return std::make_shared<Constant>(var.get() == this ? 1.0 : 0.0);
}

Time::Time() : IndependentVariable("t") {}

} // namespace Qor
