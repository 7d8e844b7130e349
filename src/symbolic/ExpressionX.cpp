#include "symbolic/ExpressionX.h"

#include "numerics/Exceptions.h"

namespace Qor {

namespace {
[[noreturn]] void toBeImplemented() {
    throw SimulationStoppingError("To be implemented.");
}
} // namespace

// ExpressionX

ExpressionX::ExpressionX()
    : FunctionX(std::make_shared<Symbolic>()), expression(std::make_shared<Symbolic>()) {}

ExpressionX::ExpressionX(std::shared_ptr<Symbolic> arg)
    : FunctionX(std::make_shared<Symbolic>()), expression(std::make_shared<Symbolic>()) {
    x = std::move(arg);
}

void ExpressionX::xexpression(std::shared_ptr<Symbolic> arg, std::shared_ptr<Symbolic> expr) {
    x = std::move(arg);
    expression = std::move(expr);
}

Symbolic& ExpressionX::expr() const {
    if (!expression) {
        toBeImplemented();
    }
    return *expression;
}

std::shared_ptr<Symbolic> ExpressionX::differentiateWRT(std::shared_ptr<Symbolic> var) {
    if (var.get() == this) {
        return sptrConstant(1.0);
    }
    return expr().differentiateWRT(var);
}

std::shared_ptr<Symbolic> ExpressionX::rebound(std::shared_ptr<Symbolic> nx) {
    auto c = copyWith(nx);
    if (auto bound = std::dynamic_pointer_cast<ExpressionX>(c)) {
        bound->xexpression(nx, expression);
    }
    if (nx->isConstant()) {
        return sptrConstant(c->getValue());
    }
    return c;
}

std::shared_ptr<Symbolic> ExpressionX::expandUntil(std::shared_ptr<Symbolic>,
                                                   std::shared_ptr<SymbolicSet> set) {
    return rebound(arg().expandUntil(x, set));
}

std::shared_ptr<Symbolic> ExpressionX::simplifyUntil(std::shared_ptr<Symbolic>,
                                                     std::shared_ptr<SymbolicSet> set) {
    return rebound(arg().simplifyUntil(x, set));
}

double ExpressionX::getValue() {
    return expr().getValue();
}

std::shared_ptr<Symbolic> ExpressionX::copyWith(std::shared_ptr<Symbolic> arg) {
    auto answer = std::make_shared<ExpressionX>();
    answer->xexpression(arg, expression);
    return answer;
}

std::shared_ptr<Symbolic> ExpressionX::differentiateWRTx() {
    return expr().differentiateWRT(x);
}

// Integral

Integral::Integral() : integrationConstant(sptrConstant(0.0)) {}

Integral::Integral(std::shared_ptr<Symbolic> arg)
    : ExpressionX(std::move(arg)), integrationConstant(sptrConstant(0.0)) {}

Integral::Integral(std::shared_ptr<Symbolic>, std::shared_ptr<Symbolic>) {
    toBeImplemented();
}

std::shared_ptr<Symbolic> Integral::expandUntil(std::shared_ptr<Symbolic>, std::shared_ptr<SymbolicSet> set) {
    auto answer = std::make_shared<Integral>(x);
    answer->integrand = integrand;
    answer->integrationConstant = integrationConstant;
    answer->expression = expr().expandUntil(expression, set);
    return answer;
}

std::shared_ptr<Symbolic> Integral::simplifyUntil(std::shared_ptr<Symbolic>,
                                                  std::shared_ptr<SymbolicSet> set) {
    auto answer = std::make_shared<Integral>(x);
    answer->integrand = integrand;
    answer->integrationConstant = integrationConstant;
    answer->expression = expr().simplifyUntil(expression, set);
    return answer;
}

double Integral::getValue() {
    return expr().getValue() + integrationConstant->getValue();
}

void Integral::setIntegrationConstant(double c) {
    integrationConstant = sptrConstant(c);
}

std::ostream& Integral::printOn(std::ostream& s) const {
    return s << expr() << " + " << *integrationConstant;
}

void Integral::arguments(std::shared_ptr<Symbolic> args) {
    auto terms = args->getTerms();
    x = checkedAt(*terms, 0);
    integrand = checkedAt(*terms, 1);
    expression = integrand->integrateWRT(x);
}

std::shared_ptr<Symbolic> Integral::copyWith(std::shared_ptr<Symbolic> arg) {
    return std::make_shared<Integral>(arg);
}

} // namespace Qor
