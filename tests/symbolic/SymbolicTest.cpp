// Expression nodes, sums and products, simplification and the elementary functions.

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "numerics/Exceptions.h"
#include "symbolic/ExpressionX.h"
#include "symbolic/Function.h"
#include "symbolic/FunctionWithManyArgs.h"
#include "symbolic/Polynomial.h"
#include "symbolic/Symbolic.h"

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

// A node is given its own handle, so that the result can be an existing node and need not be a new
// one.
Sym simplify(const Sym& node) {
    return node->simplified(node);
}

// Passes only if f raises SimulationStoppingError with exactly this text; an exception of another
// type escapes and fails the test.
template <typename F> void expectToBeImplemented(F&& f) {
    try {
        f();
        FAIL() << "no exception";
    } catch (const SimulationStoppingError& e) {
        EXPECT_STREQ(e.what(), "To be implemented.");
    }
}

// Central difference of an expression of t.
double centralDifference(const Sym& f, const std::shared_ptr<Time>& t, double at, double h = 1e-5) {
    t->setValue(at + h);
    double plus = f->getValue();
    t->setValue(at - h);
    double minus = f->getValue();
    // Leaves t at the point of interest, so a caller can go on evaluating there. f has to depend
    // on this very t, otherwise the two values are equal and the result is 0.
    t->setValue(at);
    return (plus - minus) / (2 * h);
}

class SymbolicTest : public ::testing::Test {
protected:
    std::shared_ptr<Time> t = std::make_shared<Time>();
};

} // namespace

TEST_F(SymbolicTest, LeavesPrintEvaluateAndDifferentiateByIdentity) {
    EXPECT_EQ(text(t), "t");
    EXPECT_EQ(text(c(2.5)), "2.5");
    // A variable made from a number has no name and prints as an empty text.
    EXPECT_EQ(text(std::make_shared<Variable>(4.0)), "");
    auto other = std::make_shared<Time>();
    EXPECT_EQ(t->differentiateWRT(t)->getValue(), 1.0);
    // Two Time objects are different variables although both print as "t": derivatives go by
    // object, not by name.
    EXPECT_EQ(t->differentiateWRT(other)->getValue(), 0.0);
    // -0.0 compares equal to 0, so it counts as zero; NaN equals nothing and is not one.
    EXPECT_TRUE(Constant(-0.0).isZero());
    EXPECT_FALSE(Constant(std::nan("")).isOne());
    EXPECT_TRUE(t->isVariable());
    EXPECT_FALSE(t->isConstant());

    // A plain Variable supports neither derivative nor integral, unlike Time. Evaluation at a
    // given value is likewise refused by t itself, while a constant ignores the value and returns
    // its own.
    auto plain = std::make_shared<Variable>("a");
    expectToBeImplemented([&] { plain->differentiateWRT(t); });
    expectToBeImplemented([&] { plain->integrateWRT(t); });
    expectToBeImplemented([&] { t->getValue(1.0); });
    expectToBeImplemented([&] { t->clonesptr(); });
    EXPECT_EQ(c(7)->getValue(123.0), 7.0);
}

TEST_F(SymbolicTest, IntegratingAConstant) {
    // Zero stays the constant 0 instead of becoming a polynomial with zero coefficients.
    EXPECT_EQ(text(c(0)->integrateWRT(t)), "0");
    auto p = c(3)->integrateWRT(t);
    EXPECT_EQ(text(p), "Polynomial(t, coeffs{0, 3})");
    t->setValue(2);
    EXPECT_EQ(p->getValue(), 6.0);
}

TEST_F(SymbolicTest, BuildersFlattenWithoutChangingOperands) {
    auto s = std::make_shared<Sum>(t, c(1));
    // The terms of s are taken over one by one into a new sum: t, 1 and then 5. s keeps its two
    // terms because the test still holds it.
    auto r = Symbolic::sum(s, c(5));
    EXPECT_EQ(s->getTerms()->size(), 2u);
    EXPECT_EQ(r->getTerms()->size(), 3u);
    auto r2 = Symbolic::sum(c(5), s);
    EXPECT_EQ(text(r2), "(5 + t + 1)");
    auto p = std::make_shared<Product>(c(2), t);
    // The same product on both sides is flattened twice, giving four factors, while p itself keeps
    // two.
    auto q = Symbolic::times(p, p);
    EXPECT_EQ(text(q), "(2*t*2*t)");
    EXPECT_EQ(p->getTerms()->size(), 2u);
    EXPECT_EQ(text(Symbolic::sum(t, c(2))), "(t + 2)");
    // Copies share the term list.
    auto copy = s->clonesptr();
    // The term added through the copy also appears in s, which grows from two to three terms.
    copy->addTerm(c(9));
    EXPECT_EQ(s->getTerms()->size(), 3u);
}

// make is a plain function pointer, so the lambdas in the table can capture nothing; they get the
// variable as their parameter.
struct SimplifyCase {
    const char* name;
    Sym (*make)(const Sym& t);
    const char* printed;
};

class Simplification : public ::testing::TestWithParam<SimplifyCase> {};

TEST_P(Simplification, GivesTheCanonicalForm) {
    auto t = std::make_shared<Time>();
    auto node = GetParam().make(t);
    EXPECT_EQ(text(simplify(node)), GetParam().printed);
}

// Constants are folded into one at the front: 2·t·3 becomes 6*t, and 1 + (t + 2) becomes 3 + t. A
// sum used as a factor moves behind the others but is not multiplied out. An exponent that is the
// constant 1 disappears, whereas one that only becomes 1 through folding stays as pow(t,1).
const SimplifyCase kSimplifyCases[] = {
    {"SumOfConstants", [](const Sym&) -> Sym { return std::make_shared<Sum>(c(2), c(3)); }, "5"},
    {"EmptySum", [](const Sym&) -> Sym { return std::make_shared<Sum>(); }, "0"},
    {"EmptyProduct", [](const Sym&) -> Sym { return std::make_shared<Product>(); }, "1"},
    {"ProductFoldsConstantsToTheFront",
     [](const Sym& t) -> Sym {
         // The two-argument constructor makes the first two factors; the third has to be added
         // afterwards, which puts constants on both sides of t.
         auto p = std::make_shared<Product>(c(2), t);
         p->addTerm(c(3));
         return p;
     },
     "(6*t)"},
    {"ZeroFactor", [](const Sym& t) -> Sym { return std::make_shared<Product>(c(0), t); }, "0"},
    {"UnitFactor", [](const Sym& t) -> Sym { return std::make_shared<Product>(c(1), t); }, "t"},
    {"NestedSum",
     [](const Sym& t) -> Sym { return std::make_shared<Sum>(c(1), std::make_shared<Sum>(t, c(2))); },
     "(3 + t)"},
    {"SumFactorMovesBehindWithoutDistribution",
     [](const Sym& t) -> Sym {
         auto a = std::make_shared<Variable>("a");
         auto b = std::make_shared<Variable>("b");
         return std::make_shared<Product>(std::make_shared<Sum>(a, b), t);
     },
     "(t*(a + b))"},
    {"PowerOfOne", [](const Sym& t) -> Sym { return std::make_shared<Power>(t, c(1)); }, "t"},
    {"PowerWhoseExponentBecomesOne",
     [](const Sym& t) -> Sym { return std::make_shared<Power>(t, std::make_shared<Sum>(c(0.5), c(0.5))); },
     "pow(t,1)"},
    {"NegativeConstant", [](const Sym&) -> Sym { return std::make_shared<Negative>(c(2)); }, "-2"},
    {"NegativeKeepsVariable", [](const Sym& t) -> Sym { return std::make_shared<Negative>(t); }, "-(t)"},
};

// The row's name becomes part of the test's name, so names must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Symbolic, Simplification, ::testing::ValuesIn(kSimplifyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SymbolicTest, SimplifiedTermsAreTheOriginalNodesWhereNothingChanges) {
    auto s = std::make_shared<Sum>(t, c(0));
    // The 0 is dropped, and a sum with a single term left is replaced by that term. The comparison
    // is between handles, so the result must be t itself.
    EXPECT_EQ(simplify(s), t);
    EXPECT_EQ(text(simplify(std::make_shared<Sine>(c(0.5)))), text(c(std::sin(0.5))));
}

TEST_F(SymbolicTest, ProductValueMultipliesInfiniteAndNaNFactorsButStopsAtExactZero) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    auto p = std::make_shared<Product>(c(2), c(nan));
    p->addTerm(c(3));
    EXPECT_TRUE(std::isnan(p->getValue()));
    // The zero counts even after a NaN, so the position of a zero factor does not matter. Plain
    // multiplication would give NaN here.
    EXPECT_EQ(std::make_shared<Product>(c(nan), c(0))->getValue(), 0.0);
    // In floating point -1 * 0 is -0.0; the product must return a zero without the sign.
    EXPECT_FALSE(std::signbit(std::make_shared<Product>(c(-1), c(0))->getValue()));
    EXPECT_EQ(std::make_shared<Product>(c(10), c(inf))->getValue(), inf);
    // 10/(t - 1) at t = 1 is infinite, not 10.
    auto f = std::make_shared<Product>(
        c(10), std::make_shared<Reciprocal>(std::make_shared<Sum>(t, std::make_shared<Negative>(c(1)))));
    t->setValue(1);
    EXPECT_EQ(f->getValue(), inf);
    EXPECT_EQ(std::make_shared<Product>()->getValue(), 1.0);
}

TEST_F(SymbolicTest, ElementaryValuesAndPrinting) {
    // 0.3 lies in the domain of each function below, including arcsine and the logarithms.
    t->setValue(0.3);
    struct Case {
        Sym node;
        double value;
        const char* printed;
    } cases[] = {
        {std::make_shared<Abs>(std::make_shared<Negative>(t)), 0.3, "abs(-(t))"},
        {std::make_shared<Negative>(t), -0.3, "-(t)"},
        {std::make_shared<Reciprocal>(t), 1 / 0.3, "/(t)"},
        {std::make_shared<Sine>(std::make_shared<Negative>(t)), std::sin(-0.3), "sin(-(t))"},
        {std::make_shared<Cosine>(t), std::cos(0.3), "cos(t)"},
        {std::make_shared<ArcSine>(t), std::asin(0.3), "arcsin(t)"},
        {std::make_shared<ArcTan>(t), std::atan(0.3), "arctan(t)"},
        {std::make_shared<Exponential>(t), std::exp(0.3), "exp(t)"},
        {std::make_shared<Ln>(t), std::log(0.3), "Ln"},
        {std::make_shared<Log10>(t), std::log10(0.3), "lg(t)"},
        {std::make_shared<LogN>(t), std::log(0.3), "ln(t)"},
        {std::make_shared<Power>(t, c(2)), 0.09, "pow(t,2)"},
    };
    for (auto& k : cases) {
        EXPECT_DOUBLE_EQ(k.node->getValue(), k.value) << k.printed;
        EXPECT_EQ(text(k.node), k.printed);
    }
}

TEST_F(SymbolicTest, DerivativesAgainstClosedFormsAndFiniteDifferences) {
    // df is the derivative worked out by hand. f is differentiated as a tree, and name appears
    // only in failure messages.
    struct Case {
        const char* name;
        Sym f;
        double (*df)(double);
    };
    Sym two_t = std::make_shared<Product>(c(2), t);
    Sym sin_t = std::make_shared<Sine>(t);
    Case cases[] = {
        {"sin(2t)", std::make_shared<Sine>(two_t), [](double x) { return 2 * std::cos(2 * x); }},
        {"cos(t)", std::make_shared<Cosine>(t), [](double x) { return -std::sin(x); }},
        {"sin(t)^2", std::make_shared<Power>(sin_t, c(2)),
         [](double x) { return 2 * std::sin(x) * std::cos(x); }},
        {"10/t", std::make_shared<Product>(c(10), std::make_shared<Reciprocal>(t)),
         [](double x) { return -10 / (x * x); }},
        {"t^3", std::make_shared<Power>(t, c(3)), [](double x) { return 3 * x * x; }},
        {"t*t", std::make_shared<Product>(t, t), [](double x) { return 2 * x; }},
        {"-(t)+5", std::make_shared<Sum>(std::make_shared<Negative>(t), c(5)), [](double) { return -1.0; }},
    };
    for (auto& k : cases) {
        // The raw derivative and its simplified form are checked against the same values, so a
        // simplification that changed the result would be noticed as well.
        auto d = k.f->differentiateWRT(t);
        auto ds = simplify(d);
        // 0 is left out because 10/t has no derivative there; the negative point tests the signs
        // of the odd and even functions.
        for (double x : {0.7, 1.9, -2.3}) {
            t->setValue(x);
            EXPECT_NEAR(d->getValue(), k.df(x), 1e-12) << k.name;
            EXPECT_NEAR(ds->getValue(), k.df(x), 1e-12) << k.name;
            // The tolerance is looser than for the closed form, since a central difference carries
            // its own truncation and rounding errors.
            EXPECT_NEAR(d->getValue(), centralDifference(k.f, t, x), 1e-6) << k.name;
        }
    }
}

TEST_F(SymbolicTest, SecondDerivativesWithoutSimplifyingInBetween) {
    auto cube = std::make_shared<Power>(t, c(3));
    // The second step works on the raw tree of the first, with its unit factors and exponent
    // arithmetic still in place. t³ must give 6t, and sin² must give 2·cos(2t).
    auto d2 = cube->differentiateWRT(t)->differentiateWRT(t);
    auto sin2 = std::make_shared<Power>(std::make_shared<Sine>(t), c(2));
    auto s2 = sin2->differentiateWRT(t)->differentiateWRT(t);
    for (double x : {0.5, 2.0}) {
        t->setValue(x);
        EXPECT_NEAR(d2->getValue(), 6 * x, 1e-12);
        EXPECT_NEAR(s2->getValue(), 2 * std::cos(2 * x), 1e-12);
    }
    // The exponent of the differentiated power is untouched.
    EXPECT_EQ(text(cube), "pow(t,3)");
}

TEST_F(SymbolicTest, DerivativeShapes) {
    auto d = std::make_shared<Product>(t, t)->differentiateWRT(t);
    // The product rule makes one product per factor, with that factor replaced by its derivative
    // in place. At t = 3 the two products add up to 3 + 3 = 6.
    EXPECT_EQ(text(d), "((1*t) + (t*1))");
    t->setValue(3);
    EXPECT_EQ(d->getValue(), 6.0);
    // The derivative of the constant 5 leaves no term behind, and the single remaining term stands
    // without a sum around it.
    EXPECT_EQ(text(std::make_shared<Sum>(t, c(5))->differentiateWRT(t)), "1");
    // The chain rule appends the derivative of the argument, even when it is 1.
    EXPECT_EQ(text(std::make_shared<Sine>(t)->differentiateWRT(t)), "(cos(t)*1)");
    t->setValue(2);
    EXPECT_DOUBLE_EQ(std::make_shared<Reciprocal>(t)->differentiateWRT(t)->getValue(), -0.25);
    auto sine = std::make_shared<Sine>(t);
    // Taken with respect to itself, a function counts as the variable; no chain rule is applied.
    EXPECT_EQ(sine->differentiateWRT(sine)->getValue(), 1.0);
}

TEST_F(SymbolicTest, NonDifferentiableFunctionsRaise) {
    // The elements of a braced list in a range-for must have one common type, so each shared
    // pointer is converted to Sym explicitly.
    for (Sym f :
         {Sym(std::make_shared<Abs>(t)), Sym(std::make_shared<ArcSine>(t)), Sym(std::make_shared<ArcTan>(t)),
          Sym(std::make_shared<Exponential>(t)), Sym(std::make_shared<Ln>(t)),
          Sym(std::make_shared<Log10>(t)), Sym(std::make_shared<LogN>(t))}) {
        expectToBeImplemented([&] { f->differentiateWRT(t); });
    }
    // t^t: the second derivative needs d(ln t)/dt. With a constant base the logarithm folds away.
    expectToBeImplemented([&] { std::make_shared<Power>(t, t)->differentiateWRT(t)->differentiateWRT(t); });
    auto exp2 = std::make_shared<Power>(c(2), t)->differentiateWRT(t)->differentiateWRT(t);
    t->setValue(1.5);
    // Twice differentiating 2^t brings down ln 2 twice: 2^1.5 · (ln 2)².
    EXPECT_NEAR(exp2->getValue(), std::pow(2, 1.5) * std::log(2) * std::log(2), 1e-12);
}

TEST_F(SymbolicTest, EvaluationAtAValueRestoresTheVariableEvenWhenItThrows) {
    t->setValue(7);
    auto f = std::make_shared<Sine>(t);
    // The argument t is set to 0.5 for this evaluation only; the 7 set before has to be back
    // afterwards, since other expressions share t.
    EXPECT_DOUBLE_EQ(f->getValue(0.5), std::sin(0.5));
    EXPECT_EQ(t->getValue(), 7.0);
    // The argument is a variable, but evaluating below it fails: the value still comes back.
    auto g =
        std::make_shared<Polynomial>(t, std::make_shared<SymbolicList>(SymbolicList{
                                            std::make_shared<Variable>("a"), std::make_shared<Symbolic>()}));
    // The second coefficient is a bare Symbolic, whose evaluation raises while t is temporarily 2.
    // The restoring therefore has to happen on the way out of an exception too.
    expectToBeImplemented([&] { g->getValue(2.0); });
    EXPECT_EQ(t->getValue(), 7.0);
    // An argument that is not a variable.
    expectToBeImplemented([&] { std::make_shared<Sine>(std::make_shared<Negative>(t))->getValue(1.0); });
}

TEST_F(SymbolicTest, SumAndProductIntegrals) {
    auto s = std::make_shared<Sum>(c(2), c(3));
    auto i = std::dynamic_pointer_cast<Integral>(s->integrateWRT(t));
    ASSERT_TRUE(i);
    // The sum is simplified before it is integrated: 2 + 3 is stored as 5, whose integral is 5t.
    EXPECT_EQ(text(i->getIntegrand()), "5");
    EXPECT_EQ(text(i->getExpression()), "Polynomial(t, coeffs{0, 5})");
    auto p = std::make_shared<Product>(c(4), std::make_shared<Polynomial>(t, std::vector<double>{1, 2}));
    auto ip = p->integrateWRT(t);
    t->setValue(3);
    // The constant factor is taken out and the polynomial integrated: 4 · (t + t²), at t = 3 this
    // is 4 · (3 + 9) = 48.
    EXPECT_DOUBLE_EQ(ip->getValue(), 4 * (3 + 9));
    EXPECT_EQ(text(std::make_shared<Product>(c(0), t)->integrateWRT(t)), "0");
    // Neither factor is a constant here, and in the next line both are; the two cases are refused
    // alike. A constant 0 as factor, by contrast, gives 0 at once.
    expectToBeImplemented([&] { std::make_shared<Product>(t, std::make_shared<Sine>(t))->integrateWRT(t); });
    expectToBeImplemented([&] { std::make_shared<Product>(c(2), c(3))->integrateWRT(t); });
}

TEST_F(SymbolicTest, ArgumentListsAndMissingOperations) {
    auto args = std::make_shared<Arguments>();
    // An argument list only carries terms to a function's arguments(); it can be neither evaluated
    // nor simplified itself.
    expectToBeImplemented([&] { args->getValue(); });
    expectToBeImplemented([&] { simplify(args); });
    expectToBeImplemented([&] { std::make_shared<Sum>()->arguments(args); });
    auto power = std::make_shared<Power>();
    auto one = std::make_shared<Arguments>();
    one->addTerm(t);
    // A power needs a base and an exponent, so a list of one is reported as out of range.
    EXPECT_THROW(power->arguments(one), std::out_of_range);
    // Printing needs at least one term, although simplifying an empty sum gives 0.
    EXPECT_THROW(text(std::make_shared<Sum>()), std::out_of_range);
    EXPECT_EQ(text(args), "Arguments");
    EXPECT_EQ(text(Sum::parseExpression("  + 1 + 2")), "0");
}

// Simplifying never changes a value: a product with a factor exactly 0 is 0 whatever its other
// factors, folded or not. 0/0 gave 0 before simplification and NaN after.
TEST_F(SymbolicTest, SimplifiedProductsKeepTheZeroRule) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    auto over = [](const Sym& x) -> Sym { return std::make_shared<Reciprocal>(x); };
    // Each product contains a factor that evaluates to exactly 0, directly or as a nested product,
    // next to one that is infinite or NaN. Ordinary arithmetic would give NaN for these.
    const Sym cases[] = {
        std::make_shared<Product>(c(0), over(c(0))),                           // 0/0
        std::make_shared<Product>(over(c(0)), c(0)),                           // (1/0)·0
        std::make_shared<Product>(c(nan), std::make_shared<Product>(c(0), t)), // NaN·(0·t)
        std::make_shared<Product>(std::make_shared<Product>(c(inf), t), c(0)), // (∞·t)·0
    };
    for (const auto& node : cases) {
        SCOPED_TRACE(text(node));
        // At t = 0 the factor t is itself zero, so ∞·t is 0 by the same rule; at 2 it is infinite
        // and the outer 0 has to decide.
        for (double at : {0.0, 2.0}) {
            t->setValue(at);
            double before = node->getValue();
            EXPECT_EQ(before, 0.0);
            EXPECT_EQ(simplify(node)->getValue(), before);
        }
    }
}

TEST_F(SymbolicTest, BuildersRefuseAnEmptyTerm) {
    const Sym none;
    // The empty term is tried on both sides. Sym(t) gives the two pairs the same type, which the
    // braced list needs.
    for (const auto& [a, b] : {std::pair{none, Sym(t)}, std::pair{Sym(t), none}}) {
        try {
            Symbolic::sum(a, b);
            FAIL() << "sum of an empty term";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Symbolic::sum: a term is empty.");
        }
        try {
            Symbolic::times(a, b);
            FAIL() << "product of an empty term";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Symbolic::times: a term is empty.");
        }
    }
    // Nodes over term lists take no empty term either: it would be dereferenced on evaluation.
    auto sum = std::make_shared<Sum>(t, c(1));
    try {
        sum->addTerm(none);
        FAIL() << "empty term added";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Symbolic::addTerm: the term is empty.");
    }
    // The refused term must not have been stored: with t still at 0 the sum is 0 + 1.
    EXPECT_EQ(sum->getValue(), 1.0);
    // Empty terms in either position, inside a list, and a missing list altogether are reported
    // with the same message, at construction and not at first use.
    const std::function<void()> builds[] = {
        [&] { std::make_shared<Sum>(none, t); },
        [&] { std::make_shared<Product>(t, none); },
        [&] { std::make_shared<Sum>(std::make_shared<SymbolicList>(SymbolicList{t, none})); },
        [&] { std::make_shared<Product>(std::shared_ptr<SymbolicList>()); },
    };
    for (const auto& build : builds) {
        try {
            build();
            FAIL() << "built with an empty term";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "FunctionWithManyArgs: a term is empty.");
        }
    }
}

// A default Power has neither base nor exponent; every operation on it says so instead of
// following a null handle.
TEST_F(SymbolicTest, APowerWithoutArgumentsRaises) {
    auto p = std::make_shared<Power>();
    // Only gives printOn a target; the call has to raise, and what it may have written is not
    // looked at.
    std::ostringstream out;
    const std::function<void()> uses[] = {
        [&] { p->getValue(); },    [&] { p->printOn(out); }, [&] { p->differentiateWRT(t); },
        [&] { p->simplified(p); }, [&] { p->isConstant(); },
    };
    for (const auto& use : uses) {
        try {
            use();
            FAIL() << "no exception";
        } catch (const SimulationStoppingError& e) {
            EXPECT_STREQ(e.what(), "Power has no arguments.");
        }
    }
}

// s = sum(std::move(s), term) extends s itself, so a sum of n terms costs n appends; a sum that
// anyone else holds, or whose list a copy shares, is copied and stays as it was.
TEST_F(SymbolicTest, ASumNobodyElseHoldsIsExtendedInPlace) {
    Sym s = std::make_shared<Sum>(t, c(1));
    // A weak handle does not count as a holder; it tells whether the first node lived on.
    std::weak_ptr<Symbolic> first = s;
    for (int i = 0; i < 1000; i++) {
        // Moving s gives up the test's own handle, so the builder sees a sum with no other holder.
        // Passing a copy would leave s as a second holder, and each step would copy the terms
        // collected so far.
        s = Symbolic::sum(std::move(s), c(i));
    }
    // The first node is still alive and is the result, so no step made a new sum.
    EXPECT_EQ(first.lock(), s);
    EXPECT_EQ(s->getTerms()->size(), 1002u);
    // t is 0, so the value is 1 plus 0 + 1 + ... + 999 = 499500.
    EXPECT_EQ(s->getValue(), 1.0 + 999.0 * 1000.0 / 2.0);

    // With this second handle, moving s no longer leaves a single holder. The builder must make a
    // new sum and leave the kept one at 1002 terms.
    Sym kept = s;
    auto grown = Symbolic::sum(std::move(s), c(5));
    EXPECT_NE(grown, kept);
    EXPECT_EQ(kept->getTerms()->size(), 1002u);

    Sym shared = std::make_shared<Product>(c(2), t);
    // The clone is a node of its own but shares the list of factors. One holder of the node is
    // therefore not enough for extending in place: the list must be unshared too, or the copy
    // would gain the factor 3.
    auto copy = shared->clonesptr();
    auto product = Symbolic::times(std::move(shared), c(3));
    EXPECT_EQ(text(copy), "(2*t)");
    EXPECT_EQ(text(product), "(2*t*3)");
}

// The product rule makes n products of n factors: the cost is checked before any is built.
TEST_F(SymbolicTest, ProductDerivativeSizeIsBounded) {
    // Builds t^n as n separate factors, each the same t, so that the size of the derivative
    // depends on n alone.
    auto product = [&](size_t n) {
        auto p = std::make_shared<Product>();
        for (size_t i = 0; i < n; i++) {
            p->addTerm(t);
        }
        return p;
    };
    t->setValue(1.01);
    // 100 factors give 100 products of 100 factors, exactly the limit of 10000, which is still
    // allowed. The value is that of 100·t^99.
    auto d = product(100)->differentiateWRT(t);
    EXPECT_NEAR(d->getValue(), 100.0 * std::pow(1.01, 99), 1e-9);
    try {
        // One factor more would need 101 · 101 = 10201, which is over the limit.
        product(101)->differentiateWRT(t);
        FAIL() << "differentiated";
    } catch (const SimulationStoppingError& e) {
        EXPECT_STREQ(e.what(),
                     "The derivative of a product of 101 factors would hold 101² factors, more than "
                     "the limit of 10000.");
    }
}
