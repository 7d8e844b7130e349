// Splines against the textbook natural and periodic cubic splines, and the spline's failures.

#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/Exceptions.h"
#include "symbolic/FunctionWithManyArgs.h"
#include "symbolic/GeneralSpline.h"

using namespace Qor;

namespace {

using Vec = std::vector<double>;

// Solves a small dense system by Gauss elimination with partial pivoting.
Vec solveDense(std::vector<Vec> a, Vec b) {
    const size_t n = b.size();
    // After pass p, column p is zero below the diagonal, so the back substitution needs no entry
    // left of the diagonal.
    for (size_t p = 0; p < n; p++) {
        size_t best = p;
        for (size_t i = p + 1; i < n; i++) {
            if (std::fabs(a[i][p]) > std::fabs(a[best][p])) {
                best = i;
            }
        }
        // Row and right-hand side are swapped together, because an equation must stay paired with
        // its value. With a nonsingular matrix the largest entry is never 0, which the division by
        // a[p][p] relies on.
        std::swap(a[p], a[best]);
        std::swap(b[p], b[best]);
        for (size_t i = p + 1; i < n; i++) {
            double f = a[i][p] / a[p][p];
            for (size_t j = p; j < n; j++) {
                a[i][j] -= f * a[p][j];
            }
            b[i] -= f * b[p];
        }
    }
    Vec x(n);
    // The test runs before the decrement, so i goes from n - 1 down to 0 despite being unsigned,
    // and x[j] for j > i is already known.
    for (size_t i = n; i-- > 0;) {
        double s = b[i];
        for (size_t j = i + 1; j < n; j++) {
            s -= a[i][j] * x[j];
        }
        x[i] = s / a[i][i];
    }
    return x;
}

// The textbook cubic spline through (xs, ys) in terms of the knot second derivatives M_i:
// on [x_i, x_i+1] with h = x_i+1 - x_i,
//   S(x) = M_i (x_i+1 - x)³/6h + M_i+1 (x - x_i)³/6h + (y_i/h - M_i h/6)(x_i+1 - x) + (y_i+1/h - M_i+1 h/6)(x
//   - x_i),
// and continuity of S' at the inner knots. natural: M_0 = M_n = 0; periodic: M_0 = M_n and S' matches at
// the ends.
struct CubicSpline {
    Vec xs, ys, m;

    // m is sized from the member xs, which is declared first and so already filled. At least two
    // knots with strictly increasing x are needed, since h(i) is a divisor.
    CubicSpline(Vec x, Vec y, bool periodic) : xs(std::move(x)), ys(std::move(y)), m(xs.size(), 0.0) {
        const size_t n = xs.size() - 1;
        auto h = [&](size_t i) { return xs[i + 1] - xs[i]; };
        auto slope = [&](size_t i) { return (ys[i + 1] - ys[i]) / h(i); };
        if (!periodic) {
            std::vector<Vec> a(n - 1, Vec(n - 1, 0.0));
            Vec b(n - 1);
            // Row i - 1 is the equation of inner knot i; the two guards leave out the terms of M_0
            // and M_n, which are 0. For knots 0, 1, 2.5 with values 0, 1, -1 the first row has 2 *
            // (1 + 1.5) = 5 on the diagonal and 6 * (-4/3 - 1) = -14 on the right.
            for (size_t i = 1; i < n; i++) {
                if (i > 1) {
                    a[i - 1][i - 2] = h(i - 1);
                }
                a[i - 1][i - 1] = 2 * (h(i - 1) + h(i));
                if (i < n - 1) {
                    a[i - 1][i] = h(i);
                }
                b[i - 1] = 6 * (slope(i) - slope(i - 1));
            }
            Vec inner = solveDense(a, b);
            // m[0] and m[n] keep the 0.0 of the initializer, the natural end condition. With two
            // knots the system is empty and the spline is a straight line.
            for (size_t i = 1; i < n; i++) {
                m[i] = inner[i - 1];
            }
        } else {
            // Unknowns M_0 ... M_n-1, M_n = M_0; the equation at knot i couples i-1, i, i+1 cyclically.
            std::vector<Vec> a(n, Vec(n, 0.0));
            Vec b(n);
            for (size_t i = 0; i < n; i++) {
                // Adding n first keeps the unsigned index from wrapping at i = 0, where prev
                // becomes the last interval. That equation matches S' at the two ends and supposes
                // equal first and last y.
                size_t prev = (i + n - 1) % n;
                size_t next = (i + 1) % n;
                double hp = h(prev);
                double hi = h(i);
                // Added, not assigned: with two intervals prev and next are the same column, and
                // both contributions have to count.
                a[i][prev] += hp;
                a[i][i] += 2 * (hp + hi);
                a[i][next] += hi;
                b[i] = 6 * (slope(i) - slope(prev));
            }
            Vec sol = solveDense(a, b);
            for (size_t i = 0; i < n; i++) {
                m[i] = sol[i];
            }
            m[n] = m[0];
        }
    }

    // An inner knot belongs to the interval on its right, and x outside the knots to the first or
    // last interval. For knots 0, 1, 2.5, 3, 4.5, x = 2.5 gives 2 and x = 4.5 gives 3.
    size_t interval(double x) const {
        size_t i = 0;
        while (i + 2 < xs.size() && x >= xs[i + 1]) {
            i++;
        }
        return i;
    }
    // At x = x_i, b is 0 and a is h, so the terms in m cancel and y_i remains whatever m is.
    // Agreement at the knots therefore says nothing about m; the tests also compare in between.
    double value(double x) const {
        size_t i = interval(x);
        double h = xs[i + 1] - xs[i];
        double a = xs[i + 1] - x, b = x - xs[i];
        return m[i] * a * a * a / (6 * h) + m[i + 1] * b * b * b / (6 * h) + (ys[i] / h - m[i] * h / 6) * a +
               (ys[i + 1] / h - m[i + 1] * h / 6) * b;
    }
    double slope(double x) const {
        size_t i = interval(x);
        double h = xs[i + 1] - xs[i];
        double a = xs[i + 1] - x, b = x - xs[i];
        return -m[i] * a * a / (2 * h) + m[i + 1] * b * b / (2 * h) - (ys[i] / h - m[i] * h / 6) +
               (ys[i + 1] / h - m[i + 1] * h / 6);
    }
    double curvature(double x) const {
        size_t i = interval(x);
        double h = xs[i + 1] - xs[i];
        return m[i] * (xs[i + 1] - x) / h + m[i + 1] * (x - xs[i]) / h;
    }
};

std::shared_ptr<GeneralSpline> makeSpline(const std::shared_ptr<Symbolic>& t, size_t degree, const Vec& xs,
                                          const Vec& ys) {
    auto s = std::make_shared<GeneralSpline>();
    s->initxdegreexsys(t, degree, std::make_shared<Vec>(xs), std::make_shared<Vec>(ys));
    return s;
}

// spline(t, degree, x0, y0, ...) through the argument list, as the parser hands it over.
std::shared_ptr<GeneralSpline> fromArguments(const std::shared_ptr<Symbolic>& t, const Vec& numbers) {
    auto args = std::make_shared<Arguments>();
    args->addTerm(t);
    // The numbers are the degree, then x and y in turn: {1, 0, 0, 1, 2, 3, 2} is degree 1 through
    // (0, 0), (1, 2) and (3, 2).
    for (double v : numbers) {
        args->addTerm(Symbolic::sptrConstant(v));
    }
    auto s = std::make_shared<GeneralSpline>();
    s->arguments(args);
    return s;
}

// Returns "no error" when nothing is thrown, so a missing exception shows up as a readable
// mismatch. Exceptions outside std::runtime_error, such as std::invalid_argument or
// std::out_of_range, pass through; tests that expect those catch them themselves.
template <typename F> std::string runtimeMessage(F&& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

class GeneralSplineTest : public ::testing::Test {
protected:
    std::shared_ptr<Time> t = std::make_shared<Time>();
};

} // namespace

TEST_F(GeneralSplineTest, LinearSplineInterpolatesAndExtendsTheEndPolynomials) {
    auto s = fromArguments(t, {1, 0, 0, 1, 2, 3, 2});
    EXPECT_EQ(*s->getXs(), (Vec{0, 1, 3}));
    EXPECT_EQ(*s->getYs(), (Vec{0, 2, 2}));
    EXPECT_EQ(s->y(0), 0.0);
    EXPECT_EQ(s->y(1), 2.0);
    EXPECT_EQ(s->y(3), 2.0);
    EXPECT_NEAR(s->y(0.25), 0.5, 1e-14);
    EXPECT_NEAR(s->y(2), 2.0, 1e-14);
    // Before the first knot its interval's line continues: offset -1 on the slope 2.
    EXPECT_NEAR(s->y(-1), -2.0, 1e-14);
    // A derivative of higher order than the degree has to be exactly 0, not merely small.
    EXPECT_EQ(s->derivativeAt(2, 0.5), 0.0);
    t->setValue(0.5);
    EXPECT_NEAR(s->getValue(), 1.0, 1e-14);
}

TEST_F(GeneralSplineTest, CubicSplineIsTheNaturalSpline) {
    // Uneven spacing makes the interval widths matter; with equal steps a mix-up of neighbouring
    // widths would go unnoticed.
    Vec xs{0, 1, 2.5, 3, 4.5};
    Vec ys{0, 1, -1, 0.5, 2};
    CubicSpline reference(xs, ys, false);
    auto s = makeSpline(t, 3, xs, ys);
    auto d1 = s->differentiateWRTx();
    auto d2 = std::dynamic_pointer_cast<FunctionX>(d1)->differentiateWRTx();
    // The step 0.125 is exact in binary, so x lands on each knot and on 4.5 itself. The tolerance
    // loosens by a factor of ten with each derivative.
    for (double x = 0.0; x <= 4.5; x += 0.125) {
        t->setValue(x);
        EXPECT_NEAR(s->getValue(), reference.value(x), 1e-12) << x;
        EXPECT_NEAR(d1->getValue(), reference.slope(x), 1e-11) << x;
        EXPECT_NEAR(d2->getValue(), reference.curvature(x), 1e-10) << x;
    }
    for (size_t i = 0; i < xs.size(); i++) {
        EXPECT_DOUBLE_EQ(s->y(xs[i]), ys[i]);
    }
    EXPECT_NEAR(s->derivativeAt(2, 0.0), 0.0, 1e-12);
    EXPECT_NEAR(s->derivativeAt(2, 4.5), 0.0, 1e-12);
    EXPECT_EQ(s->derivativeAt(4, 1.7), 0.0);
}

TEST_F(GeneralSplineTest, CyclicCubicSplineIsThePeriodicSplineOnBothSides) {
    Vec xs{0, 0.5, 2, 3, 4};
    // The first and last y are both 1. The call is otherwise like that of the natural spline, so
    // these equal ends are what makes the spline cyclic, with period 4 - 0 = 4.
    Vec ys{1, 2, -1, 0, 1};
    CubicSpline reference(xs, ys, true);
    auto s = makeSpline(t, 3, xs, ys);
    ASSERT_TRUE(s->isCyclic());
    for (double h = 0.0; h < 4.0; h += 0.1) {
        double expected = reference.value(h);
        // h stays within the knots, where the reference is valid, while k moves the spline's
        // argument by whole periods to both sides.
        for (int k : {-3, -1, 0, 1, 2}) {
            EXPECT_NEAR(s->y(h + 4.0 * k), expected, 1e-10) << h << " " << k;
        }
        EXPECT_NEAR(s->derivativeAt(1, h - 4.0), reference.slope(h), 1e-9) << h;
    }
}

TEST_F(GeneralSplineTest, DerivativeNodesMatchFiniteDifferences) {
    auto s = makeSpline(t, 5, {0, 0.7, 1.1, 2.0, 3.2, 4.0}, {0.3, -0.2, 0.8, 1.5, 0.1, -0.4});
    auto d = s->differentiateWRT(t);
    // The points lie well away from the knots, so x - h and x + h fall in the same interval. Order
    // n is checked against order n - 1, which makes derivativeAt(0, x) the value itself for n = 1.
    for (double x : {0.35, 1.0, 2.5, 3.9}) {
        const double h = 1e-6;
        double fd = (s->y(x + h) - s->y(x - h)) / (2 * h);
        t->setValue(x);
        EXPECT_NEAR(d->getValue(), fd, 1e-6) << x;
        for (size_t n = 1; n < 5; n++) {
            double fdn = (s->derivativeAt(n - 1, x + h) - s->derivativeAt(n - 1, x - h)) / (2 * h);
            EXPECT_NEAR(s->derivativeAt(n, x), fdn, 1e-4 * (1 + std::fabs(fdn))) << x << " order " << n;
        }
    }
}

TEST_F(GeneralSplineTest, SingleKnotIsConstant) {
    // Degree 3 through the one knot (2, 7). A single knot is accepted whatever the limit that the
    // number of knots otherwise puts on the degree.
    auto s = fromArguments(t, {3, 2, 7});
    for (double x : {-5.0, 2.0, 9.0}) {
        EXPECT_EQ(s->y(x), 7.0);
        EXPECT_EQ(s->derivativeAt(1, x), 0.0);
    }
}

TEST_F(GeneralSplineTest, PrintedForms) {
    auto s = fromArguments(t, {1, 0, 0, 1, 2});
    std::ostringstream out;
    s->printOn(out);
    EXPECT_EQ(out.str(), "Spline(t, 1, \nxs{0, 1}, \nys{0, 2})\n");
    std::ostringstream dout;
    // The line break that ends the spline's own text stays inside the derivative's text, before
    // the order 1.
    s->differentiateWRTx()->printOn(dout);
    EXPECT_EQ(dout.str(), "deriv(Spline(t, 1, \nxs{0, 1}, \nys{0, 2})\n, 1)");
}

TEST_F(GeneralSplineTest, RejectsDataItCannotFit) {
    EXPECT_EQ(runtimeMessage([&] { fromArguments(t, {1, 0, 0, 2, 1, 1, 2}); }), "x must be increasing.");
    EXPECT_EQ(runtimeMessage([&] {
                  fromArguments(t, {1, 0, 0, 1, 1, 1, 2});
              }),
              "x must be strictly increasing: equal neighbouring x values.");
    EXPECT_EQ(runtimeMessage([&] {
                  fromArguments(t, {2, 1, 0, 1, 1, 1, 2});
              }),
              "x must be strictly increasing: equal neighbouring x values.");
    EXPECT_EQ(runtimeMessage([&] { fromArguments(t, {0, 0, 0, 1, 1}); }), "ToDo: Use ZeroDegreeSpline");
    // One value for each way to miss the range: a fraction, too large, negative, and NaN, for
    // which ordered comparisons are false. Degree 0 has its own message above.
    for (double degree : {2.5, 21.0, -1.0, std::nan("")}) {
        EXPECT_EQ(runtimeMessage([&] {
                      fromArguments(t, {degree, 0, 0, 1, 1});
                  }),
                  "Spline degree must be a whole number from 1 to 20.");
    }
    EXPECT_EQ(runtimeMessage([&] {
                  makeSpline(t, 1, {0, INFINITY}, {0, 1});
              }),
              "Spline data must be finite.");
    // Both knots are finite, but their distance 2e308 is beyond the largest double (about 1.8e308)
    // and becomes infinite.
    EXPECT_EQ(runtimeMessage([&] {
                  makeSpline(t, 1, {-1e308, 1e308}, {0, 1});
              }),
              "Spline data must be finite.");
    EXPECT_THROW(std::make_shared<GeneralSpline>(t)->y(1.0), SimulationStoppingError);
    // A degree without knots, then an x without its y.
    EXPECT_THROW(fromArguments(t, {1}), std::out_of_range);
    EXPECT_THROW(fromArguments(t, {1, 5}), std::out_of_range);
}

// n knots carry d·(n-1) interval conditions and d end conditions, which fix the knot derivatives
// only up to degree 2·(n-1). At that degree the spline still passes through its data; one degree
// more was a singular system that the parser reported as "To be implemented.".
TEST_F(GeneralSplineTest, DegreeIsBoundedByTheNumberOfKnots) {
    for (size_t n = 2; n <= 6; n++) {
        Vec xs, ys;
        for (size_t i = 0; i < n; i++) {
            // The knots 0, 1.1, 2.4, 3.9, ... are unevenly spaced. y starts at 0 and none of the
            // later values returns to 0, so none of these fits is cyclic.
            xs.push_back(static_cast<double>(i) + 0.1 * static_cast<double>(i * i));
            ys.push_back(std::sin(static_cast<double>(i)) + 0.3 * static_cast<double>(i));
        }
        // For n = 2 the limit is 2, and degree 3 must be refused with a demand for 3 points, one
        // more than given.
        const size_t most = 2 * (n - 1);
        SCOPED_TRACE(::testing::Message() << n << " knots");
        if (most <= GeneralSpline::maxDegree) {
            auto s = makeSpline(t, most, xs, ys);
            for (size_t i = 0; i < n; i++) {
                EXPECT_NEAR(s->y(xs[i]), ys[i], 1e-9);
            }
        }
        try {
            makeSpline(t, most + 1, xs, ys);
            FAIL() << "degree " << most + 1 << " was fitted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "A spline of degree " + std::to_string(most + 1) +
                                                 " needs at least " + std::to_string(n + 1) +
                                                 " points; it was given " + std::to_string(n) + ".");
        }
    }
}

// A cyclic spline closes on itself instead, but one of even degree through an even number of
// intervals is still undetermined; the solver's bare singular-matrix failure is named for what it is.
TEST_F(GeneralSplineTest, AnUndeterminedCyclicFitIsNamed) {
    try {
        // Equal end values make the spline cyclic; four intervals and degree 2 are the even-even
        // case. The cubic through the same points, further down, has a unique fit.
        makeSpline(t, 2, {0, 1, 2, 3, 4}, {0, 1, 0, 1, 0});
        FAIL() << "fitted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "A cyclic spline of degree 2 through 5 points has no unique fit.");
    }
    EXPECT_NO_THROW(makeSpline(t, 3, {0, 1, 2, 3, 4}, {0, 1, 0, 1, 0}));
}
