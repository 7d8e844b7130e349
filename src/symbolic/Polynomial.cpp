/*
 * Evaluates, differentiates, integrates and rewrites functions of one argument x that are held as
 * coefficient lists or as pieces joined at transition points. A polynomial keeps its coefficients
 * in ascending powers, and a piecewise function keeps one more piece than transitions, with the
 * transitions in ascending order. The ramp fills those same lists with a constant, a straight line
 * and a constant, so the piecewise evaluation serves it unchanged. Integrating a piecewise
 * function leans on its pieces: each is integrated first, then shifted through
 * setIntegrationConstant until neighbours meet. Expansion and simplification build new nodes and
 * pass the argument on as it is.
 */
#include "symbolic/Polynomial.h"

#include <stdexcept>

#include "numerics/Exceptions.h"

namespace Qor {

namespace {

// Being noreturn lets a function with a return type end in this call without a return statement.
[[noreturn]] void toBeImplemented() {
    throw SimulationStoppingError("To be implemented.");
}

[[noreturn]] void outOfRange() {
    throw std::out_of_range("invalid vector subscript");
}

// Calling back() on an empty vector is undefined behaviour, so the empty case throws first. The
// result refers into the list and lasts only until the list changes.
std::shared_ptr<Symbolic>& lastOf(SymbolicList& list) {
    if (list.empty()) {
        outOfRange();
    }
    return list.back();
}

} // namespace

// Polynomial

Polynomial::Polynomial(std::shared_ptr<Symbolic> arg)
    : FunctionXcParameter(std::move(arg)), coeffs(std::make_shared<SymbolicList>()) {}

// The list is copied but its handles are not: appending to the caller's list later leaves this
// polynomial alone, while changing a coefficient node shows in both. The list itself must not be
// null.
Polynomial::Polynomial(std::shared_ptr<Symbolic> arg, std::shared_ptr<SymbolicList> coefficients)
    : FunctionXcParameter(std::move(arg)), coeffs(std::make_shared<SymbolicList>(*coefficients)) {}

// The position in values is the power of x, so {5, 3, 2} stands for 5 + 3x + 2x².
Polynomial::Polynomial(std::shared_ptr<Symbolic> arg, const std::vector<double>& values)
    : FunctionXcParameter(std::move(arg)), coeffs(std::make_shared<SymbolicList>()) {
    coeffs->reserve(values.size());
    for (double v : values) {
        coeffs->push_back(sptrConstant(v));
    }
}

std::shared_ptr<Symbolic> Polynomial::integrateWRT(std::shared_ptr<Symbolic> var) {
    // ∫ Σ c_i v^i dv = Σ c_i/(i+1) v^(i+1)
    auto answer = std::make_shared<SymbolicList>();
    answer->reserve(coeffs->size() + 1);
    // Slot 0 is the integration constant. It has to exist, even as zero, because
    // setIntegrationConstant adds to it.
    answer->push_back(sptrConstant(0.0));
    for (size_t i = 0; i < coeffs->size(); i++) {
        // The coefficient's present value is baked in as a number. For example {4, 6} becomes {0,
        // 4, 3}, which is 4v + 3v².
        answer->push_back(sptrConstant(checkedAt(*coeffs, i)->getValue() / static_cast<double>(i + 1)));
    }
    return std::make_shared<Polynomial>(var, answer);
}

std::shared_ptr<Symbolic> Polynomial::expandUntil(std::shared_ptr<Symbolic>,
                                                  std::shared_ptr<SymbolicSet> set) {
    auto answer = std::make_shared<SymbolicList>();
    answer->reserve(coeffs->size());
    for (auto& c : *coeffs) {
        answer->push_back(c->expandUntil(c, set));
    }
    return std::make_shared<Polynomial>(x, answer);
}

std::shared_ptr<Symbolic> Polynomial::simplifyUntil(std::shared_ptr<Symbolic>,
                                                    std::shared_ptr<SymbolicSet> set) {
    auto answer = std::make_shared<SymbolicList>();
    answer->reserve(coeffs->size());
    for (auto& c : *coeffs) {
        answer->push_back(c->simplifyUntil(c, set));
    }
    return std::make_shared<Polynomial>(x, answer);
}

// The running power avoids calling pow: {1, 2, 3} at 2 gives 1 + 4 + 12 = 17. An empty list gives
// 0.
double Polynomial::getValue() {
    double v = arg().getValue();
    double power = 1.0;
    double answer = 0.0;
    for (auto& c : *coeffs) {
        answer += c->getValue() * power;
        power *= v;
    }
    return answer;
}

// Adds to the constant term instead of replacing it, and does so in the coefficient node itself,
// so every holder of that node sees the new value.
void Polynomial::setIntegrationConstant(double c) {
    auto& c0 = checkedAt(*coeffs, 0);
    c0->setValue(c0->getValue() + c);
}

std::ostream& Polynomial::printOn(std::ostream& s) const {
    s << "Polynomial(" << arg() << ", coeffs{";
    for (size_t i = 0; i < coeffs->size(); i++) {
        if (i > 0) {
            s << ", ";
        }
        s << checkedAt(*coeffs, i);
    }
    return s << "})";
}

std::shared_ptr<Symbolic> Polynomial::copyWith(std::shared_ptr<Symbolic>) {
    // A clone with another argument; a polynomial has no clone.
    toBeImplemented();
}

std::shared_ptr<Symbolic> Polynomial::differentiateWRTx() {
    if (coeffs->size() == 1) {
        return sptrConstant(0.0);
    }
    // Product rule, first half: the powers are differentiated and the coefficients held, so each
    // entry moves down one slot. {5, 3, 2} gives {3, 4}, which is 3 + 4x.
    auto numeric = std::make_shared<SymbolicList>();
    for (size_t i = 1; i < coeffs->size(); i++) {
        numeric->push_back(sptrConstant(static_cast<double>(i) * checkedAt(*coeffs, i)->getValue()));
    }
    // Second half: the coefficients are differentiated and the powers held, so entries keep their
    // slots, starting from 0.
    auto ofCoefficients = std::make_shared<SymbolicList>();
    for (auto& c : *coeffs) {
        ofCoefficients->push_back(c->differentiateWRT(x));
    }
    return std::make_shared<Sum>(std::make_shared<Polynomial>(x, numeric),
                                 std::make_shared<Polynomial>(x, ofCoefficients));
}

// PiecewiseFunction

PiecewiseFunction::PiecewiseFunction()
    : functions(std::make_shared<SymbolicList>()), transitions(std::make_shared<SymbolicList>()) {}

PiecewiseFunction::PiecewiseFunction(std::shared_ptr<Symbolic> arg)
    : FunctionXcParameter(std::move(arg)), functions(std::make_shared<SymbolicList>()),
      transitions(std::make_shared<SymbolicList>()) {}

PiecewiseFunction::PiecewiseFunction(std::shared_ptr<Symbolic> arg, std::shared_ptr<SymbolicList> funcs,
                                     std::shared_ptr<SymbolicList> trans)
    : FunctionXcParameter(std::move(arg)), functions(std::make_shared<SymbolicList>(*funcs)),
      transitions(std::make_shared<SymbolicList>(*trans)) {}

std::shared_ptr<Symbolic> PiecewiseFunction::integrateWRT(std::shared_ptr<Symbolic> var) {
    if (functions->empty()) {
        outOfRange();
    }
    auto integrals = std::make_shared<SymbolicList>();
    for (auto& f : *functions) {
        integrals->push_back(f->integrateWRT(var));
    }
    // Each later piece is shifted to meet the previous one at their transition point.
    for (size_t i = 0; i < transitions->size(); i++) {
        // Must run from left to right, since a has to include the shift already given to piece i.
        // With pieces 1 and 3 meeting at 2, the integrals x and 3x give a = 2 and b = 6, so the
        // second becomes 3x - 4 and both equal 2 there.
        double p = checkedAt(*transitions, i)->getValue();
        double a = checkedAt(*integrals, i)->getValue(p);
        double b = checkedAt(*integrals, i + 1)->getValue(p);
        checkedAt(*integrals, i + 1)->setIntegrationConstant(a - b);
    }
    return std::make_shared<PiecewiseFunction>(var, integrals, transitions);
}

std::shared_ptr<Symbolic> PiecewiseFunction::expandUntil(std::shared_ptr<Symbolic>,
                                                         std::shared_ptr<SymbolicSet> set) {
    auto answer = std::make_shared<SymbolicList>();
    for (auto& f : *functions) {
        answer->push_back(f->expandUntil(f, set));
    }
    return std::make_shared<PiecewiseFunction>(x, answer, transitions);
}

std::shared_ptr<Symbolic> PiecewiseFunction::simplifyUntil(std::shared_ptr<Symbolic>,
                                                           std::shared_ptr<SymbolicSet> set) {
    auto answer = std::make_shared<SymbolicList>();
    for (auto& f : *functions) {
        answer->push_back(f->simplifyUntil(f, set));
    }
    return std::make_shared<PiecewiseFunction>(x, answer, transitions);
}

// The first transition above v picks the piece, so a value exactly on a transition belongs to the
// piece on its right: with transitions {1, 3}, 1 selects the second piece and 3 the third. A NaN
// argument fails each comparison and falls through to the last piece. The chosen piece evaluates
// its own argument; v serves only for the choice.
double PiecewiseFunction::getValue() {
    double v = arg().getValue();
    for (size_t i = 0; i < transitions->size(); i++) {
        if (v < checkedAt(*transitions, i)->getValue()) {
            return checkedAt(*functions, i)->getValue();
        }
    }
    return lastOf(*functions)->getValue();
}

std::ostream& PiecewiseFunction::printOn(std::ostream& s) const {
    // Checked before anything is written, so a refused print leaves the stream untouched.
    if (functions->empty() || transitions->empty()) {
        outOfRange();
    }
    s << "PiecewiseFunction(" << arg() << ", " << std::endl;
    s << "functions{" << std::endl;
    for (auto& f : *functions) {
        s << f << std::endl;
    }
    s << "}, " << std::endl;
    s << "transitions{" << std::endl;
    for (auto& t : *transitions) {
        s << t << std::endl;
    }
    return s << "})" << std::endl;
}

void PiecewiseFunction::arguments(std::shared_ptr<Symbolic> args) {
    auto terms = args->getTerms();
    auto arg0 = checkedAt(*terms, 0);
    auto funcs = checkedAt(*terms, 1)->getTerms();
    auto trans = checkedAt(*terms, 2)->getTerms();
    // Assigned only after all three terms have been fetched, so an exception above leaves the node
    // as it was. The lists are shared with the argument nodes here, whereas the constructors copy
    // them.
    x = arg0;
    functions = funcs;
    transitions = trans;
}

std::shared_ptr<Symbolic> PiecewiseFunction::copyWith(std::shared_ptr<Symbolic> arg) {
    return std::make_shared<PiecewiseFunction>(arg, functions, transitions);
}

// Transition points stay where they are, and a jump between two pieces adds nothing to the
// derivative.
std::shared_ptr<Symbolic> PiecewiseFunction::differentiateWRTx() {
    auto answer = std::make_shared<SymbolicList>();
    for (auto& f : *functions) {
        answer->push_back(f->differentiateWRT(x));
    }
    return std::make_shared<PiecewiseFunction>(x, answer, transitions);
}

// RampStepFunction

RampStepFunction::RampStepFunction(std::shared_ptr<Symbolic> arg, const std::vector<double>& values,
                                   const std::vector<double>& points) {
    initFunctionsTransitions(arg, checkedAt(points, 0), checkedAt(values, 0), checkedAt(points, 1),
                             checkedAt(values, 1));
}

void RampStepFunction::initFunctionsTransitions(std::shared_ptr<Symbolic> arg, double x0, double y0,
                                                double x1, double y1) {
    initFunctionsTransitions(arg, x0, y0, x1, y1, sptrConstant(x0), sptrConstant(y0), sptrConstant(x1),
                             sptrConstant(y1));
}

// The numbers shape the line, while the symbolic handles become the plateaus and transitions
// themselves. Entries are appended, so both lists must be empty on entry.
void RampStepFunction::initFunctionsTransitions(std::shared_ptr<Symbolic> arg, double x0, double y0,
                                                double x1, double y1, std::shared_ptr<Symbolic> sx0,
                                                std::shared_ptr<Symbolic> sy0, std::shared_ptr<Symbolic> sx1,
                                                std::shared_ptr<Symbolic> sy1) {
    // The line through (x0, y0) and (x1, y1): y = intercept + slope·x. Equal x0 and x1 leave the
    // non-finite slope and intercept as they come; the ramp is then never selected for finite x.
    x = arg;
    // From (1, 10) to (3, 20) the slope is 5 and the intercept 10 - 10·1/2 = 5, so the line gives
    // 10 at 1 and 20 at 3, meeting both plateaus.
    double slope = (y1 - y0) / (x1 - x0);
    double intercept = y0 - (y1 - y0) * x0 / (x1 - x0);
    auto ramp = std::make_shared<Polynomial>(x, std::vector<double>{intercept, slope});
    // The order matters to getValue: y0 below x0, the ramp from x0 up to but excluding x1, y1 from
    // there on.
    functions->push_back(sy0);
    functions->push_back(ramp);
    functions->push_back(sy1);
    transitions->push_back(sx0);
    transitions->push_back(sx1);
}

// Terms come as x, x0, y0, x1, y1. The ramp is computed from their values at this moment, so later
// changes to those nodes move the plateaus and transitions but not the line.
void RampStepFunction::arguments(std::shared_ptr<Symbolic> args) {
    auto terms = args->getTerms();
    auto arg0 = checkedAt(*terms, 0);
    auto sx0 = checkedAt(*terms, 1);
    auto sy0 = checkedAt(*terms, 2);
    auto sx1 = checkedAt(*terms, 3);
    auto sy1 = checkedAt(*terms, 4);
    initFunctionsTransitions(arg0, sx0->getValue(), sy0->getValue(), sx1->getValue(), sy1->getValue(), sx0,
                             sy0, sx1, sy1);
}

std::shared_ptr<Symbolic> RampStepFunction::copyWith(std::shared_ptr<Symbolic> arg) {
    return std::make_shared<RampStepFunction>(arg);
}

} // namespace Qor
