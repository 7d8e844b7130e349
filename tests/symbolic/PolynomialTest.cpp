// Polynomials, piecewise and ramp-step functions, defined expressions and integrals.

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "numerics/Exceptions.h"
#include "symbolic/ExpressionX.h"
#include "symbolic/FunctionWithManyArgs.h"
#include "symbolic/Polynomial.h"
#include "symbolic/SymbolicParser.h"

using namespace Qor;

namespace {

using Sym = std::shared_ptr<Symbolic>;

Sym c(double v) {
    return Symbolic::sptrConstant(v);
}

std::string text(const Sym& node) {
    std::ostringstream s;
    node->printOn(s);
    return s.str();
}

std::shared_ptr<SymbolicList> list(std::initializer_list<Sym> nodes) {
    return std::make_shared<SymbolicList>(nodes);
}

class PolynomialTest : public ::testing::Test {
protected:
    // Sets the fixture's t and leaves it there, so f must be built over this t, and a later
    // getValue() without arguments still sees x.
    double at(const Sym& f, double x) {
        t->setValue(x);
        return f->getValue();
    }
    std::shared_ptr<Time> t = std::make_shared<Time>();
};

} // namespace

TEST_F(PolynomialTest, ValueIntegralAndDerivative) {
    // Coefficients start with the constant term: at 2 this is 1 + 2 * 2 + 3 * 4 = 17. Without
    // coefficients the value is 0.
    auto p = std::make_shared<Polynomial>(t, std::vector<double>{1, 2, 3});
    EXPECT_EQ(at(p, 2), 17.0);
    EXPECT_EQ(at(std::make_shared<Polynomial>(t), 2), 0.0);

    EXPECT_EQ(text(std::make_shared<Polynomial>(t, std::vector<double>{3})->integrateWRT(t)),
              "Polynomial(t, coeffs{0, 3})");
    // 1 + 2t integrates to t + t², so 2 is divided by its new power 2, and a 0 comes first as the
    // integration constant.
    EXPECT_EQ(text(std::make_shared<Polynomial>(t, std::vector<double>{1, 2})->integrateWRT(t)),
              "Polynomial(t, coeffs{0, 1, 1})");

    EXPECT_EQ(text(std::make_shared<Polynomial>(t, std::vector<double>{5})->differentiateWRTx()), "0");
    auto d = p->differentiateWRTx();
    // The derivative comes unsimplified: {2, 6} is 2 + 6t, and the polynomial of three zeros adds
    // nothing to the value.
    EXPECT_EQ(text(d), "(Polynomial(t, coeffs{2, 6}) + Polynomial(t, coeffs{0, 0, 0}))");
    // d/dt (1 + 2t + 3t²) = 2 + 6t
    EXPECT_EQ(at(p->differentiateWRT(t), 1.5), 11.0);
    try {
        p->copyWith(t);
        FAIL();
    } catch (const SimulationStoppingError& e) {
        EXPECT_STREQ(e.what(), "To be implemented.");
    }
}

TEST_F(PolynomialTest, IntegrationConstantAddsToTheSharedFirstCoefficient) {
    auto p = std::make_shared<Polynomial>(t, std::vector<double>{1, 4});
    // The simplified polynomial shares the coefficients of p, so both later changes show in it
    // too. Each call adds to the first coefficient instead of replacing it: 1 + 2 + 2 = 5.
    auto copy = p->simplified(p);
    p->setIntegrationConstant(2);
    EXPECT_EQ(text(p), "Polynomial(t, coeffs{3, 4})");
    p->setIntegrationConstant(2);
    EXPECT_EQ(text(p), "Polynomial(t, coeffs{5, 4})");
    EXPECT_EQ(text(copy), "Polynomial(t, coeffs{5, 4})");
}

TEST_F(PolynomialTest, PiecewiseSelectsTheFirstTransitionAbove) {
    auto a = c(1), b = c(2), cc = c(3);
    // There is one function more than there are transitions. A transition belongs to the piece
    // after it, so x = 1 already gives the second function, and the last one holds from 2 on.
    auto f = std::make_shared<PiecewiseFunction>(t, list({a, b, cc}), list({c(1), c(2)}));
    EXPECT_EQ(at(f, 0.5), 1.0);
    EXPECT_EQ(at(f, 1), 2.0);
    EXPECT_EQ(at(f, 2), 3.0);
    EXPECT_EQ(at(f, 5), 3.0);
    // The transitions are searched in the order given, without sorting: for 1.5 the first one
    // above is 2, at index 0, which selects the first function.
    auto unsorted = std::make_shared<PiecewiseFunction>(t, list({a, b, cc}), list({c(2), c(1)}));
    EXPECT_EQ(at(unsorted, 1.5), 1.0);
    // Too few functions for the transitions, or none: an out-of-range error, not a read past the list.
    auto shortList = std::make_shared<PiecewiseFunction>(t, list({a}), list({c(1), c(2)}));
    EXPECT_THROW(at(shortList, 1.5), std::out_of_range);
    EXPECT_THROW(at(std::make_shared<PiecewiseFunction>(t), 0), std::out_of_range);
    EXPECT_THROW(text(std::make_shared<PiecewiseFunction>(t)), std::out_of_range);
    // The derivative piecewise: d/dt of (t, t², 1).
    auto g = std::make_shared<PiecewiseFunction>(
        t, list({t, std::make_shared<Polynomial>(t, std::vector<double>{0, 0, 1}), c(1)}),
        list({c(1), c(2)}));
    auto dg = g->differentiateWRT(t);
    // The transitions stay where they were: below 1 the derivative of t is 1, at 1.5 that of t² is
    // 3, and past 2 the constant gives 0.
    EXPECT_EQ(at(dg, 0.5), 1.0);
    EXPECT_EQ(at(dg, 1.5), 3.0);
    EXPECT_EQ(at(dg, 3), 0.0);
}

TEST_F(PolynomialTest, PiecewiseIntegralIsContinuousAcrossTransitions) {
    // ∫ of 1 (t < 2), 3 (t >= 2): t, then 3t - 4.
    auto f = std::make_shared<PiecewiseFunction>(t, list({c(1), c(3)}), list({c(2)}));
    auto F = f->integrateWRT(t);
    // The second piece is shifted until it meets the first at the transition: 3 * 2 + C = 2 gives
    // C = -4, hence 9 - 4 = 5 at 3.
    EXPECT_EQ(at(F, 1), 1.0);
    EXPECT_EQ(at(F, 2), 2.0);
    EXPECT_EQ(at(F, 3), 5.0);
    // Pieces whose integrals are Integral nodes (sums) are shifted through their constant.
    auto g = std::make_shared<PiecewiseFunction>(
        t, list({std::make_shared<Sum>(c(1), c(1)), std::make_shared<Sum>(c(0.5), c(0.5))}), list({c(1)}));
    auto G = g->integrateWRT(t);
    // The pieces integrate to 2t and t. Meeting at 1 with value 2 shifts the second to t + 1,
    // which is 5 at 4.
    EXPECT_DOUBLE_EQ(at(G, 1), 2.0);
    EXPECT_DOUBLE_EQ(at(G, 4), 2.0 + 3.0);
    // A zero piece integrates to Constant 0, which cannot be shifted.
    auto z = std::make_shared<PiecewiseFunction>(t, list({c(1), c(0)}), list({c(2)}));
    EXPECT_THROW(z->integrateWRT(t), SimulationStoppingError);
}

TEST_F(PolynomialTest, RampStep) {
    SymbolicParser parser;
    parser.variables->emplace("time", t);
    // After the variable come the start time and value, then the end time and value. From (1, 10)
    // to (3, 20) the slope is 5 and the constant 10 - 5 * 1 = 5, which is the polynomial {5, 5} in
    // the printed text.
    auto r = parser.parseString("rampstep(time, 1, 10, 3, 20)");
    EXPECT_EQ(at(r, 0), 10.0);
    EXPECT_EQ(at(r, 2), 15.0);
    EXPECT_EQ(at(r, 3), 20.0);
    EXPECT_EQ(at(r, 4), 20.0);
    EXPECT_EQ(text(r), "PiecewiseFunction(t, \nfunctions{\n10\nPolynomial(t, coeffs{5, 5})\n20\n}, "
                       "\ntransitions{\n1\n3\n})\n");
    // The constructor takes the values first and the times second, the reverse of the order within
    // each pair in the parsed text.
    auto built =
        std::make_shared<RampStepFunction>(t, std::vector<double>{10, 20}, std::vector<double>{1, 3});
    EXPECT_EQ(text(built), text(r));
    EXPECT_THROW(std::make_shared<RampStepFunction>(t, std::vector<double>{10}, std::vector<double>{1, 3}),
                 std::out_of_range);
    // The copy has to remain a RampStepFunction, even when it was built from a variable alone and
    // has no functions yet.
    auto copy =
        std::dynamic_pointer_cast<RampStepFunction>(std::make_shared<RampStepFunction>(t)->copyWith(t));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->getFunctions()->empty());
}

TEST_F(PolynomialTest, ExpressionXStaysBoundThroughSimplification) {
    // x(t) = 2·t
    auto e = std::make_shared<ExpressionX>();
    e->xexpression(t, std::make_shared<Product>(c(2), t));
    auto f = std::make_shared<Sine>(e);
    t->setValue(0.25);
    EXPECT_DOUBLE_EQ(f->getValue(), std::sin(0.5));
    // Both rewrites must keep the link from the ExpressionX to t; a copy without it would no
    // longer follow t. The checks on inner ask for the same t and the same expression object, not
    // equal ones.
    auto simple = f->simplified(f);
    auto expanded = f->expandUntil(f, std::make_shared<SymbolicSet>());
    EXPECT_DOUBLE_EQ(simple->getValue(), std::sin(0.5));
    EXPECT_DOUBLE_EQ(expanded->getValue(), std::sin(0.5));
    auto inner = std::dynamic_pointer_cast<ExpressionX>(std::dynamic_pointer_cast<Sine>(simple)->getX());
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->getX(), t);
    EXPECT_EQ(inner->getExpression(), e->getExpression());

    // With respect to itself the node counts as the variable, which gives 1; with respect to t its
    // expression 2·t is differentiated.
    EXPECT_EQ(e->differentiateWRT(e)->getValue(), 1.0);
    EXPECT_EQ(e->differentiateWRT(t)->getValue(), 2.0);
    EXPECT_EQ(e->differentiateWRTx()->getValue(), 2.0);
}

TEST_F(PolynomialTest, IntegralAddsItsConstantAndCarriesItIntoCopies) {
    auto args = std::make_shared<Arguments>();
    args->addTerm(t);
    args->addTerm(c(3));
    auto i = std::make_shared<Integral>();
    // The list holds the variable and then the integrand. The constant 3 becomes 3t, which is 6 at
    // t = 2; the constant set next raises that to 7.5.
    i->arguments(args);
    EXPECT_EQ(at(i, 2), 6.0);
    i->setIntegrationConstant(1.5);
    EXPECT_EQ(at(i, 2), 7.5);
    EXPECT_EQ(text(i), "Polynomial(t, coeffs{0, 3}) + 1.5");
    auto s = i->simplified(i);
    EXPECT_EQ(text(s), "Polynomial(t, coeffs{0, 3}) + 1.5");
    EXPECT_EQ(at(s, 2), 7.5);
    EXPECT_THROW(std::make_shared<Integral>(t, c(1)), SimulationStoppingError);
    auto few = std::make_shared<Arguments>();
    few->addTerm(t);
    EXPECT_THROW(std::make_shared<Integral>()->arguments(few), std::out_of_range);
}
