#include "symbolic/FunctionWithManyArgs.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

#include "numerics/Exceptions.h"
#include "symbolic/ExpressionX.h"

namespace Qor {

namespace {
[[noreturn]] void toBeImplemented() {
    throw SimulationStoppingError("To be implemented.");
}

// The list itself, after checking that it and its terms are there.
const std::shared_ptr<SymbolicList>& checkedTerms(const std::shared_ptr<SymbolicList>& list) {
    if (!list || std::find(list->begin(), list->end(), nullptr) != list->end()) {
        throw std::invalid_argument("FunctionWithManyArgs: a term is empty.");
    }
    return list;
}

} // namespace

// FunctionWithManyArgs

FunctionWithManyArgs::FunctionWithManyArgs() : terms(std::make_shared<SymbolicList>()) {}

FunctionWithManyArgs::FunctionWithManyArgs(std::shared_ptr<SymbolicList> list)
    : terms(std::make_shared<SymbolicList>(*checkedTerms(list))) {}

FunctionWithManyArgs::FunctionWithManyArgs(std::shared_ptr<Symbolic> term)
    : terms(checkedTerms(std::make_shared<SymbolicList>(SymbolicList{std::move(term)}))) {}

FunctionWithManyArgs::FunctionWithManyArgs(std::shared_ptr<Symbolic> term, std::shared_ptr<Symbolic> term1)
    : terms(checkedTerms(std::make_shared<SymbolicList>(SymbolicList{std::move(term), std::move(term1)}))) {}

FunctionWithManyArgs::FunctionWithManyArgs(std::shared_ptr<Symbolic> term, std::shared_ptr<Symbolic> term1,
                                           std::shared_ptr<Symbolic> term2)
    : terms(checkedTerms(std::make_shared<SymbolicList>(
          SymbolicList{std::move(term), std::move(term1), std::move(term2)}))) {}

bool FunctionWithManyArgs::isConstant() {
    for (auto& term : *terms) {
        if (!term->isConstant()) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<SymbolicList> FunctionWithManyArgs::getTerms() {
    return terms;
}

void FunctionWithManyArgs::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    for (auto& term : *terms) {
        term->createQor(system, units);
    }
}

void FunctionWithManyArgs::arguments(std::shared_ptr<Symbolic>) {
    toBeImplemented();
}

// Sum

std::shared_ptr<Symbolic> Sum::differentiateWRT(std::shared_ptr<Symbolic> var) {
    auto derivatives = std::make_shared<SymbolicList>();
    derivatives->reserve(terms->size());
    for (auto& term : *terms) {
        derivatives->push_back(term->differentiateWRT(var));
    }
    auto answer = std::make_shared<Sum>(derivatives);
    return answer->simplified(answer);
}

std::shared_ptr<Symbolic> Sum::integrateWRT(std::shared_ptr<Symbolic> var) {
    auto self = std::make_shared<Sum>(*this);
    auto s = self->simplified(self);
    auto answer = std::make_shared<Integral>(var);
    answer->setIntegrand(s);
    if (s->isSum()) {
        auto integrals = std::make_shared<SymbolicList>();
        for (auto& term : *s->getTerms()) {
            integrals->push_back(term->integrateWRT(var));
        }
        auto integralSum = std::make_shared<Sum>(integrals);
        answer->setExpression(integralSum->simplified(integralSum));
    } else {
        answer->setExpression(s->integrateWRT(var));
    }
    return answer;
}

std::shared_ptr<Symbolic> Sum::expandUntil(std::shared_ptr<Symbolic>, std::shared_ptr<SymbolicSet> set) {
    auto list = std::make_shared<SymbolicList>();
    for (auto& term : *terms) {
        auto e = term->expandUntil(term, set);
        if (e->isSum()) {
            auto eterms = e->getTerms();
            list->insert(list->end(), eterms->begin(), eterms->end());
        } else {
            list->push_back(e);
        }
    }
    if (list->empty()) {
        return sptrConstant(0.0);
    }
    if (list->size() == 1) {
        return list->front();
    }
    return std::make_shared<Sum>(list);
}

std::shared_ptr<Symbolic> Sum::simplifyUntil(std::shared_ptr<Symbolic>, std::shared_ptr<SymbolicSet> set) {
    double constant = 0.0;
    auto list = std::make_shared<SymbolicList>();
    for (auto& term : *terms) {
        auto s = term->simplifyUntil(term, set);
        if (s->isConstant()) {
            constant += term->getValue();
        } else {
            list->push_back(s);
        }
    }
    if (!(constant == 0.0)) {
        list->insert(list->begin(), sptrConstant(constant));
    }
    if (list->empty()) {
        return sptrConstant(0.0);
    }
    if (list->size() == 1) {
        return list->front();
    }
    return std::make_shared<Sum>(list);
}

bool Sum::isSum() {
    return true;
}

double Sum::getValue() {
    double answer = 0.0;
    for (auto& term : *terms) {
        answer += term->getValue();
    }
    return answer;
}

std::shared_ptr<Symbolic> Sum::clonesptr() {
    return std::make_shared<Sum>(*this);
}

std::ostream& Sum::printOn(std::ostream& s) const {
    s << "(" << checkedAt(*terms, 0);
    for (size_t i = 1; i < terms->size(); i++) {
        s << " + " << checkedAt(*terms, i);
    }
    return s << ")";
}

std::shared_ptr<Symbolic> Sum::parseExpression(const std::string& text) {
    std::istringstream stream(text);
    return parse(stream);
}

std::shared_ptr<Symbolic> Sum::parse(std::istream& stream) {
    stream >> std::ws;
    parsePlusTerm(stream);
    auto empty = std::make_shared<Sum>();
    return empty->simplified(empty);
}

void Sum::parsePlusTerm(std::istream& stream) {
    if (stream.peek() == '+') {
        stream.get();
    }
}

// Product

std::shared_ptr<Symbolic> Product::differentiateWRT(std::shared_ptr<Symbolic> var) {
    // d(f0·f1·…)/dv = Σ_i f0·…·f_i'·… : each term is the factor list with factor i differentiated,
    // n products of n factors. Their size is checked before any of them is made.
    const size_t n = terms->size();
    if (n > 0 && n > maxDerivativeNodes / n) {
        throw SimulationStoppingError("The derivative of a product of " + std::to_string(n) +
                                      " factors would hold " + std::to_string(n) +
                                      "² factors, more than the limit of " +
                                      std::to_string(maxDerivativeNodes) + ".");
    }
    auto derivatives = std::make_shared<SymbolicList>();
    derivatives->reserve(terms->size());
    for (auto& term : *terms) {
        derivatives->push_back(term->differentiateWRT(var));
    }
    auto answer = std::make_shared<Sum>();
    for (size_t i = 0; i < terms->size(); i++) {
        auto factors = std::make_shared<SymbolicList>(*terms);
        checkedAt(*factors, i) = checkedAt(*derivatives, i);
        answer->addTerm(std::make_shared<Product>(factors));
    }
    return answer;
}

std::shared_ptr<Symbolic> Product::integrateWRT(std::shared_ptr<Symbolic> var) {
    double c = 1.0;
    std::shared_ptr<Symbolic> f;
    for (auto& term : *terms) {
        if (term->isConstant()) {
            c *= term->getValue();
        } else if (f) {
            // More than one non-constant factor: no rule.
            toBeImplemented();
        } else {
            f = term;
        }
    }
    if (!f) {
        toBeImplemented();
    }
    if (c == 0.0) {
        return sptrConstant(0.0);
    }
    if (c == 1.0) {
        return f->integrateWRT(var);
    }
    return std::make_shared<Product>(sptrConstant(c), f->integrateWRT(var));
}

std::shared_ptr<Symbolic> Product::expandUntil(std::shared_ptr<Symbolic>, std::shared_ptr<SymbolicSet> set) {
    auto sumFactors = std::make_shared<SymbolicList>();
    auto otherFactors = std::make_shared<SymbolicList>();
    for (auto& factor : *terms) {
        auto e = factor->expandUntil(factor, set);
        if (e->isSum()) {
            sumFactors->push_back(e);
        } else if (e->isProduct()) {
            auto efactors = e->getTerms();
            otherFactors->insert(otherFactors->end(), efactors->begin(), efactors->end());
        } else {
            otherFactors->push_back(e);
        }
    }
    std::shared_ptr<Symbolic> accumulator = std::make_shared<Sum>(sptrConstant(1.0));
    for (auto& s : *sumFactors) {
        accumulator = times(std::move(accumulator), s);
    }
    return times(std::make_shared<Product>(otherFactors), accumulator);
}

std::shared_ptr<Symbolic> Product::simplifyUntil(std::shared_ptr<Symbolic>,
                                                 std::shared_ptr<SymbolicSet> set) {
    // The value of a product is 0 as soon as one factor is exactly 0, whatever the others (even an
    // infinite or NaN one, as in 0/0); the folded constant follows the same rule.
    double constant = 1.0;
    bool zeroFactor = false;
    auto list = std::make_shared<SymbolicList>();
    for (auto& factor : *terms) {
        auto s = factor->simplifyUntil(factor, set);
        if (s->isConstant()) {
            double value = factor->getValue();
            zeroFactor = zeroFactor || value == 0.0;
            constant *= value;
        } else {
            list->push_back(s);
        }
    }
    if (zeroFactor || constant == 0.0) {
        return sptrConstant(0.0);
    }
    if (!(constant == 1.0)) {
        list->insert(list->begin(), sptrConstant(constant));
    }
    if (list->empty()) {
        return sptrConstant(1.0);
    }
    if (list->size() == 1) {
        return list->front();
    }
    return std::make_shared<Product>(list);
}

bool Product::isProduct() {
    return true;
}

double Product::getValue() {
    double answer = 1.0;
    for (auto& factor : *terms) {
        double value = factor->getValue();
        if (value == 0.0) {
            return 0.0;
        }
        answer *= value;
    }
    return answer;
}

std::shared_ptr<Symbolic> Product::clonesptr() {
    return std::make_shared<Product>(*this);
}

std::ostream& Product::printOn(std::ostream& s) const {
    s << "(" << checkedAt(*terms, 0);
    for (size_t i = 1; i < terms->size(); i++) {
        s << "*" << checkedAt(*terms, i);
    }
    return s << ")";
}

// Arguments

void Arguments::arguments(std::shared_ptr<Symbolic> args) {
    terms = args->getTerms();
}

} // namespace Qor
