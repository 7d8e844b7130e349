#include "symbolic/Function.h"

#include <cmath>
#include <typeinfo>

#include "numerics/Array.h"
#include "numerics/Exceptions.h"
#include "symbolic/FunctionWithManyArgs.h"

namespace Qor {

namespace {

[[noreturn]] void toBeImplemented() {
    throw SimulationStoppingError("To be implemented.");
}

// True for a node that is constant and exactly zero, such as the derivative of a constant.
bool isExactZero(const std::shared_ptr<Symbolic>& node) {
    return node->isConstant() && node->getValue() == 0.0;
}

// Puts a variable's value back when the scope ends, however it ends.
class ValueRestorer {
public:
    explicit ValueRestorer(Symbolic& var) : variable(var), saved(var.getValue()) {}
    ~ValueRestorer() { variable.setValue(saved); }
    ValueRestorer(const ValueRestorer&) = delete;
    ValueRestorer& operator=(const ValueRestorer&) = delete;

private:
    Symbolic& variable;
    double saved;
};

} // namespace

// FunctionX

Symbolic& FunctionX::arg() const {
    if (!x) {
        toBeImplemented();
    }
    return *x;
}

std::shared_ptr<Symbolic> FunctionX::differentiateWRT(std::shared_ptr<Symbolic> var) {
    if (var.get() == this) {
        return sptrConstant(1.0);
    }
    auto dx = arg().differentiateWRT(var);
    return times(differentiateWRTx(), dx);
}

std::shared_ptr<Symbolic> FunctionX::expandUntil(std::shared_ptr<Symbolic>,
                                                 std::shared_ptr<SymbolicSet> set) {
    auto nx = arg().expandUntil(x, set);
    auto c = copyWith(nx);
    if (nx->isConstant()) {
        return sptrConstant(c->getValue());
    }
    return c;
}

std::shared_ptr<Symbolic> FunctionX::simplifyUntil(std::shared_ptr<Symbolic>,
                                                   std::shared_ptr<SymbolicSet> set) {
    auto nx = arg().simplifyUntil(x, set);
    auto c = copyWith(nx);
    if (nx->isConstant()) {
        return sptrConstant(c->getValue());
    }
    return c;
}

bool FunctionX::isConstant() {
    return arg().isConstant();
}

double FunctionX::getValue(double a) {
    Symbolic& var = arg();
    if (!var.isVariable()) {
        toBeImplemented();
    }
    ValueRestorer restore(var);
    var.setValue(a);
    return getValue();
}

void FunctionX::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    arg().createQor(system, units);
}

void FunctionX::arguments(std::shared_ptr<Symbolic> args) {
    x = checkedAt(*args->getTerms(), 0);
}

std::shared_ptr<Symbolic> FunctionX::differentiateWRTx() {
    toBeImplemented();
}

// FunctionXY

void FunctionXY::requireArguments() const {
    if (!x || !y) {
        throw SimulationStoppingError(array_detail::plainClassName(typeid(*this)) + " has no arguments.");
    }
}

std::shared_ptr<Symbolic> FunctionXY::differentiateWRT(std::shared_ptr<Symbolic> var) {
    requireArguments();
    if (var.get() == this) {
        return sptrConstant(1.0);
    }
    auto dx = x->differentiateWRT(var);
    auto dy = y->differentiateWRT(var);
    auto xterm = isExactZero(dx) ? dx : times(differentiateWRTx(), dx);
    auto yterm = isExactZero(dy) ? dy : times(differentiateWRTy(), dy);
    return sum(xterm, yterm);
}

std::shared_ptr<Symbolic> FunctionXY::expandUntil(std::shared_ptr<Symbolic>,
                                                  std::shared_ptr<SymbolicSet> set) {
    requireArguments();
    return copyWith(x->expandUntil(x, set), y->expandUntil(y, set));
}

std::shared_ptr<Symbolic> FunctionXY::simplifyUntil(std::shared_ptr<Symbolic>,
                                                    std::shared_ptr<SymbolicSet> set) {
    requireArguments();
    return copyWith(x->simplifyUntil(x, set), y->simplifyUntil(y, set));
}

bool FunctionXY::isConstant() {
    requireArguments();
    return x->isConstant() && y->isConstant();
}

double FunctionXY::getValue(double) {
    toBeImplemented();
}

void FunctionXY::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    requireArguments();
    x->createQor(system, units);
    y->createQor(system, units);
}

void FunctionXY::arguments(std::shared_ptr<Symbolic> args) {
    auto terms = args->getTerms();
    x = checkedAt(*terms, 0);
    y = checkedAt(*terms, 1);
}

// The one-argument leaves

double Abs::getValue() {
    return std::fabs(arg().getValue());
}
std::ostream& Abs::printOn(std::ostream& s) const {
    return s << "abs(" << arg() << ")";
}
std::shared_ptr<Symbolic> Abs::copyWith(std::shared_ptr<Symbolic> a) {
    return std::make_shared<Abs>(a);
}
std::shared_ptr<Symbolic> Abs::differentiateWRTx() {
    toBeImplemented();
}

double Reciprocal::getValue() {
    return 1.0 / arg().getValue();
}
std::ostream& Reciprocal::printOn(std::ostream& s) const {
    return s << "/(" << arg() << ")";
}
std::shared_ptr<Symbolic> Reciprocal::copyWith(std::shared_ptr<Symbolic> a) {
    return std::make_shared<Reciprocal>(a);
}
std::shared_ptr<Symbolic> Reciprocal::differentiateWRTx() {
    // d(1/x)/dx = -1/x²
    auto square = std::make_shared<Power>(x, sptrConstant(2.0));
    return std::make_shared<Negative>(std::make_shared<Reciprocal>(square));
}

double Sine::getValue() {
    return std::sin(arg().getValue());
}
std::ostream& Sine::printOn(std::ostream& s) const {
    return s << "sin(" << arg() << ")";
}
std::shared_ptr<Symbolic> Sine::copyWith(std::shared_ptr<Symbolic> a) {
    return std::make_shared<Sine>(a);
}
std::shared_ptr<Symbolic> Sine::differentiateWRTx() {
    return std::make_shared<Cosine>(x);
}

double Cosine::getValue() {
    return std::cos(arg().getValue());
}
std::ostream& Cosine::printOn(std::ostream& s) const {
    return s << "cos(" << arg() << ")";
}
std::shared_ptr<Symbolic> Cosine::copyWith(std::shared_ptr<Symbolic> a) {
    return std::make_shared<Cosine>(a);
}
std::shared_ptr<Symbolic> Cosine::differentiateWRTx() {
    return std::make_shared<Negative>(std::make_shared<Sine>(x));
}

double ArcSine::getValue() {
    return std::asin(arg().getValue());
}
std::ostream& ArcSine::printOn(std::ostream& s) const {
    return s << "arcsin(" << arg() << ")";
}
std::shared_ptr<Symbolic> ArcSine::copyWith(std::shared_ptr<Symbolic> a) {
    return std::make_shared<ArcSine>(a);
}
std::shared_ptr<Symbolic> ArcSine::differentiateWRTx() {
    toBeImplemented();
}

double ArcTan::getValue() {
    return std::atan(arg().getValue());
}
std::ostream& ArcTan::printOn(std::ostream& s) const {
    return s << "arctan(" << arg() << ")";
}
std::shared_ptr<Symbolic> ArcTan::copyWith(std::shared_ptr<Symbolic> a) {
    return std::make_shared<ArcTan>(a);
}
std::shared_ptr<Symbolic> ArcTan::differentiateWRTx() {
    toBeImplemented();
}

double Exponential::getValue() {
    return std::exp(arg().getValue());
}
std::ostream& Exponential::printOn(std::ostream& s) const {
    return s << "exp(" << arg() << ")";
}
std::shared_ptr<Symbolic> Exponential::copyWith(std::shared_ptr<Symbolic> a) {
    return std::make_shared<Exponential>(a);
}
std::shared_ptr<Symbolic> Exponential::differentiateWRTx() {
    toBeImplemented();
}

double Ln::getValue() {
    return std::log(arg().getValue());
}
std::ostream& Ln::printOn(std::ostream& s) const {
    return Symbolic::printOn(s);
}
std::shared_ptr<Symbolic> Ln::copyWith(std::shared_ptr<Symbolic> a) {
    return std::make_shared<Ln>(a);
}
std::shared_ptr<Symbolic> Ln::differentiateWRTx() {
    toBeImplemented();
}

double Log10::getValue() {
    return std::log10(arg().getValue());
}
std::ostream& Log10::printOn(std::ostream& s) const {
    return s << "lg(" << arg() << ")";
}
std::shared_ptr<Symbolic> Log10::copyWith(std::shared_ptr<Symbolic> a) {
    return std::make_shared<Log10>(a);
}
std::shared_ptr<Symbolic> Log10::differentiateWRTx() {
    toBeImplemented();
}

double LogN::getValue() {
    return std::log(arg().getValue());
}
std::ostream& LogN::printOn(std::ostream& s) const {
    return s << "ln(" << arg() << ")";
}
std::shared_ptr<Symbolic> LogN::copyWith(std::shared_ptr<Symbolic> a) {
    return std::make_shared<LogN>(a);
}
std::shared_ptr<Symbolic> LogN::differentiateWRTx() {
    toBeImplemented();
}

// Negative

double Negative::getValue() {
    return -arg().getValue();
}
std::ostream& Negative::printOn(std::ostream& s) const {
    return s << "-(" << arg() << ")";
}
std::shared_ptr<Symbolic> Negative::copyWith(std::shared_ptr<Symbolic> a) {
    return std::make_shared<Negative>(a);
}
std::shared_ptr<Symbolic> Negative::differentiateWRTx() {
    return sptrConstant(-1.0);
}

std::shared_ptr<Symbolic> Negative::expandUntil(std::shared_ptr<Symbolic>, std::shared_ptr<SymbolicSet> set) {
    return std::make_shared<Negative>(arg().expandUntil(x, set));
}

std::shared_ptr<Symbolic> Negative::simplifyUntil(std::shared_ptr<Symbolic>,
                                                  std::shared_ptr<SymbolicSet> set) {
    auto nx = arg().simplifyUntil(x, set);
    if (nx->isConstant()) {
        return sptrConstant(-nx->getValue());
    }
    return std::make_shared<Negative>(nx);
}

// Power

std::shared_ptr<Symbolic> Power::simplifyUntil(std::shared_ptr<Symbolic>, std::shared_ptr<SymbolicSet> set) {
    requireArguments();
    auto nx = x->simplifyUntil(x, set);
    auto ny = y->simplifyUntil(y, set);
    // Only an exponent that is the constant 1 as written drops the power; one that becomes 1 only
    // through simplification (0.5 + 0.5) leaves pow(x,1).
    if (y->isOne()) {
        return nx;
    }
    return copyWith(nx, ny);
}

double Power::getValue() {
    requireArguments();
    return std::pow(x->getValue(), y->getValue());
}

std::shared_ptr<Symbolic> Power::clonesptr() {
    return std::make_shared<Power>(x, y);
}

std::ostream& Power::printOn(std::ostream& s) const {
    requireArguments();
    return s << "pow(" << x << "," << y << ")";
}

std::shared_ptr<Symbolic> Power::copyWith(std::shared_ptr<Symbolic> base,
                                          std::shared_ptr<Symbolic> exponent) {
    return std::make_shared<Power>(base, exponent);
}

std::shared_ptr<Symbolic> Power::differentiateWRTx() {
    requireArguments();
    // y · x^(y + (-1)); the builders leave the exponent node y itself unchanged.
    auto derivative = times(y, std::make_shared<Power>(x, sum(y, sptrConstant(-1.0))));
    return derivative->simplified(derivative);
}

std::shared_ptr<Symbolic> Power::differentiateWRTy() {
    requireArguments();
    auto derivative = times(clonesptr(), std::make_shared<Ln>(x));
    return derivative->simplified();
}

// ArcTan2

double ArcTan2::getValue() {
    requireArguments();
    return std::atan2(y->getValue(), x->getValue());
}

} // namespace Qor
