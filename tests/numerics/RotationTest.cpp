/*
 * Checks rotation matrices in both directions: built from angles, and taken apart into Euler
 * parameters, Bryant angles and z-x-z angles. Builders are compared with the Rodrigues formula and
 * with central differences. Extractions are mostly checked by rebuilding the matrix from the
 * extracted values, because different angle sets can describe one rotation. Separate tests hold
 * the singular positions, where two angles turn about the same line, to a fixed choice of result.
 */
#include "numerics/FullMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "numerics/EulerAngleszxz.h"
#include "numerics/EulerParameters.h"
#include "numerics/MatrixExpect.h"

namespace Qor {
namespace {

using namespace testing_support;

constexpr double pi = 3.141592653589793;

using Builder = std::function<Mat(double)>;
using DotBuilder = std::function<Mat(double, double)>;
using DDotBuilder = std::function<Mat(double, double, double)>;

// Ties the three builders of one elementary rotation (value, first and second derivative) to its
// unit vector, so a test can loop over the axes with the same code.
struct Axis {
    const char* name;
    Builder rotate;
    DotBuilder rotDot;
    DDotBuilder rotDDot;
    Col unit;
};

std::vector<Axis> axes() {
    return {
        {"x", FullMatrix<double>::rotatex, FullMatrix<double>::rotatexrotDot,
         FullMatrix<double>::rotatexrotDotrotDDot, col({1, 0, 0})},
        {"y", FullMatrix<double>::rotatey, FullMatrix<double>::rotateyrotDot,
         FullMatrix<double>::rotateyrotDotrotDDot, col({0, 1, 0})},
        {"z", FullMatrix<double>::rotatez, FullMatrix<double>::rotatezrotDot,
         FullMatrix<double>::rotatezrotDotrotDDot, col({0, 0, 1})},
    };
}

Mat product3(const Mat& a, const Mat& b, const Mat& c) {
    return a->timesFullMatrix(b->timesFullMatrix(c));
}

// Rodrigues: R = I + sin(t)·u~ + (1 - cos t)·u~², a rotation by t about the unit axis u.
Mat rodrigues(const Col& u, double t) {
    // The formula holds only for a u of length 1; callers normalise other axes first.
    auto k = FullMatrix<double>::tildeMatrix(u);
    return FullMatrix<double>::identitysptr(3)
        ->plusFullMatrix(k->times(std::sin(t)))
        ->plusFullMatrix(k->timesFullMatrix(k)->times(1.0 - std::cos(t)));
}

TEST(Rotation, ElementaryRotationsTurnAboutTheirAxis) {
    // A quarter turn takes x to y about z, y to z about x, and z to x about y, which fixes the
    // sign convention. The tolerance is not zero because cos(pi / 2) comes out near 6e-17 in
    // doubles.
    EXPECT_TRUE(
        vectorNear(*FullMatrix<double>::rotatez(pi / 2)->timesFullColumn(col({1, 0, 0})), {0, 1, 0}, 1e-16));
    EXPECT_TRUE(
        vectorNear(*FullMatrix<double>::rotatex(pi / 2)->timesFullColumn(col({0, 1, 0})), {0, 0, 1}, 1e-16));
    EXPECT_TRUE(
        vectorNear(*FullMatrix<double>::rotatey(pi / 2)->timesFullColumn(col({0, 0, 1})), {1, 0, 0}, 1e-16));
    for (const auto& axis : axes()) {
        for (double t : {-2.5, 0.3, 1.9}) {
            SCOPED_TRACE(std::string(axis.name) + " " + std::to_string(t));
            auto r = axis.rotate(t);
            EXPECT_TRUE(matrixNear(*r, *rodrigues(axis.unit, t), 1e-15));
            // The product with its own transpose must be the identity, so the matrix is
            // orthogonal.
            EXPECT_TRUE(
                matrixNear(*r->timesTransposeFullMatrix(r), *FullMatrix<double>::identitysptr(3), 1e-15));
        }
    }
}

// Along t(s) = t0 + td·s + tdd·s²/2 the derivatives at s = 0 are those of the builders; each is
// checked against a central difference of the value (or of the first derivative).
TEST(Rotation, DerivativesMatchFiniteDifferences) {
    const double t0 = 0.7, td = -1.3, tdd = 2.1, h = 1e-5;
    // With this path the angle at s = 0 has the value t0, the rate td and the second rate tdd.
    auto angle = [&](double s) { return t0 + td * s + 0.5 * tdd * s * s; };
    auto rate = [&](double s) { return td + tdd * s; };
    for (const auto& axis : axes()) {
        SCOPED_TRACE(axis.name);
        // The factor 0.5 / h is 1 / (2h), here 50000, which turns the difference into a slope.
        auto fdDot = axis.rotate(angle(h))->minusFullMatrix(axis.rotate(angle(-h)))->times(0.5 / h);
        EXPECT_TRUE(matrixNear(*axis.rotDot(t0, td), *fdDot, 1e-9));
        auto fdDDot =
            axis.rotDot(angle(h), rate(h))->minusFullMatrix(axis.rotDot(angle(-h), rate(-h)))->times(0.5 / h);
        EXPECT_TRUE(matrixNear(*axis.rotDDot(t0, td, tdd), *fdDDot, 1e-8));
    }
}

TEST(Rotation, TildeMatrixIsTheCrossProduct) {
    auto a = col({0.3, -1.1, 2.0});
    auto b = col({1.5, 0.2, -0.7});
    auto t = FullMatrix<double>::tildeMatrix(a);
    // The tilde matrix times b must equal a cross b, element by element.
    EXPECT_TRUE(
        vectorNear(*t->timesFullColumn(b), {(*a->cross(b))[0], (*a->cross(b))[1], (*a->cross(b))[2]}, 1e-15));
    // Zero tolerance: the transpose must equal the negated matrix exactly, not just closely.
    EXPECT_TRUE(matrixNear(*t->transpose(), *t->negated(), 0.0));
    // One length below 3 and one above, so both sides of the dimension check are exercised.
    for (size_t n : {2u, 4u}) {
        auto c = std::make_shared<FullColumn<double>>(n);
        EXPECT_TRUE(raises<std::runtime_error>([&] { FullMatrix<double>::tildeMatrix(c); },
                                               "Column is not of dimension 3"));
    }
}

TEST(Rotation, AsEulerParametersKnownMatrices) {
    auto e = FullMatrix<double>::identitysptr(3)->asEulerParameters();
    // The first three parameters are the axis part and the last is cos(t/2), so no rotation gives
    // {0, 0, 0, 1}.
    EXPECT_TRUE(vectorNear(*e, {0, 0, 0, 1}, 0.0));
    EXPECT_TRUE(matrixNear(*e->aA, *FullMatrix<double>::identitysptr(3), 0.0)); // computed on return

    EXPECT_TRUE(vectorNear(*FullMatrix<double>::rotatex(pi)->asEulerParameters(), {1, 0, 0, 0}, 1e-16));
    // A half turn about (1, 1, 0)/sqrt 2: e0 and e1 tie; the lower index is the pivot, and both come
    // out positive.
    auto halfTurn = rodrigues(col({std::sqrt(0.5), std::sqrt(0.5), 0.0}), pi);
    EXPECT_TRUE(vectorNear(*halfTurn->asEulerParameters(), {std::sqrt(0.5), std::sqrt(0.5), 0, 0}, 1e-15));
}

// Every rotation comes back as ±(u·sin(t/2), cos(t/2)), over angles that put each of the four
// parameters in turn in the lead.
TEST(Rotation, AsEulerParametersRoundTrip) {
    // The last two axes are not of unit length, {1, 2, 2} having length 3, and are normalised
    // below.
    const std::vector<std::vector<double>> axesList = {
        {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 2}, {-3, 1, 0.5}};
    for (const auto& a : axesList) {
        // At t = 0.1 the cosine parameter leads with about 0.999; at 3.0 and pi it is near zero
        // and an axis component leads.
        for (double t : {0.1, 1.0, 2.5, 3.0, pi, -2.0}) {
            auto axis = col({a[0], a[1], a[2]});
            auto unit = axis->copy();
            unit->normalizeSelf();
            auto e = rodrigues(unit, t)->asEulerParameters();
            const double s = std::sin(t / 2), c = std::cos(t / 2);
            // A parameter set and its negative describe the same rotation, so the sign comes from
            // the dot product of the result with the expected set. If the result is the exact
            // negative, the product is -1 and the expected values are flipped before comparing.
            const double sign = ((*e)[3] * c + (*e)[0] * (*unit)[0] * s + (*e)[1] * (*unit)[1] * s +
                                 (*e)[2] * (*unit)[2] * s) < 0
                                    ? -1.0
                                    : 1.0;
            SCOPED_TRACE(testing::Message() << "axis " << a[0] << "," << a[1] << "," << a[2] << " t " << t);
            EXPECT_TRUE(vectorNear(
                *e, {sign * (*unit)[0] * s, sign * (*unit)[1] * s, sign * (*unit)[2] * s, sign * c}, 1e-14));
            EXPECT_NEAR(e->sumOfSquares(), 1.0, 1e-15);
        }
    }
}

// Rx(a) · Ry(b) · Rz(c). In this order element (0, 2) is sin(b), which is why the middle angle
// decides between the regular and the locked case.
Mat bryant(double a, double b, double c) {
    return product3(FullMatrix<double>::rotatex(a), FullMatrix<double>::rotatey(b),
                    FullMatrix<double>::rotatez(c));
}

TEST(Rotation, BryantAnglesRebuildTheMatrix) {
    const double deg = pi / 180;
    const double grid[] = {-170 * deg, -95 * deg, -30 * deg, 0.0, 45 * deg, 120 * deg, 179 * deg};
    // Pitches stay inside ±90 degrees, where the middle angle is unique and can be compared
    // directly. At ±89.5 and 89.99 degrees sin(b) exceeds 0.9999, so those cases lie beyond the
    // limit of the regular formulas.
    const double pitches[] = {-89.5 * deg, -60 * deg, -1 * deg,   0.0,
                              10 * deg,    80 * deg,  89.5 * deg, 89.99 * deg};
    for (double a : grid) {
        for (double b : pitches) {
            for (double c : grid) {
                auto m = bryant(a, b, c);
                auto the = m->bryantAngles();
                SCOPED_TRACE(testing::Message() << a << " " << b << " " << c);
                EXPECT_NEAR((*the)[1], b, 1e-9);
                // The outer angles are judged through the rebuilt matrix, since near ±90 degrees
                // they are poorly determined one by one.
                EXPECT_TRUE(matrixNear(*bryant((*the)[0], (*the)[1], (*the)[2]), *m, 1e-12));
            }
        }
    }
}

TEST(Rotation, BryantAnglesAtGimbalLock) {
    // Only the0 + the2 (pitch +90°) or the0 - the2 (pitch -90°) is determined; the2 is taken as 0.
    for (double sign : {1.0, -1.0}) {
        auto m = bryant(0.4, sign * pi / 2, 0.25);
        auto the = m->bryantAngles();
        SCOPED_TRACE(sign);
        EXPECT_EQ((*the)[1], sign * 1.5707963267948966);
        EXPECT_EQ((*the)[2], 0.0);
        // The expected first angle is 0.4 + 0.25 = 0.65 at +90 degrees and 0.4 - 0.25 = 0.15 at
        // -90 degrees.
        EXPECT_NEAR((*the)[0], 0.4 + sign * 0.25, 1e-15);
        EXPECT_TRUE(matrixNear(*bryant((*the)[0], (*the)[1], (*the)[2]), *m, 1e-15));
    }
    auto locked = FullMatrix<double>::rotatey(pi / 2);
    auto the = locked->bryantAngles();
    // At +90 degrees elements (1, 0) and (1, 1) are the sine and cosine of the0 + the2, so their
    // atan2 gives the sum directly.
    EXPECT_EQ((*the)[0], std::atan2(locked->at(1)->at(0), locked->at(1)->at(1)));
}

// Where |A02| <= 0.9999 (A02 = 0.9999 exactly included) and for a NaN A02 the angles come from the
// regular formulas, to the last bit.
TEST(Rotation, BryantAnglesRegularBranchFormulas) {
    auto regular = [](const Mat& m) {
        auto e = [&](size_t i, size_t j) { return m->at(i)->at(j); };
        double the0 = std::atan2(-e(1, 2), e(2, 2));
        double c = std::cos(the0), s = std::sin(the0);
        // Both forms recover cos(the1), from A22 / cos(the0) or A12 / -sin(the0). Dividing by the
        // larger one avoids a divisor near zero: for the0 = 2.0 the cosine is -0.42 and the sine
        // 0.91, so the second form is used.
        double the1 =
            std::abs(c) > std::abs(s) ? std::atan2(e(0, 2), e(2, 2) / c) : std::atan2(e(0, 2), e(1, 2) / -s);
        return std::vector<double>{the0, the1, std::atan2(-e(0, 1), e(0, 0))};
    };
    const double b = std::asin(0.9999);
    std::vector<Mat> cases = {bryant(0.3, 0.2, -1.0), bryant(2.0, -1.1, 0.5), bryant(-1.2, b, 0.7)};
    auto edge = bryant(0.9, 0.5, 0.1);
    // Writing the element puts A02 exactly on the limit, which asin could miss by rounding. The
    // matrix is then no longer a true rotation, but just the formulas are compared here.
    edge->atijput(0, 2, 0.9999);
    cases.push_back(edge);
    for (const auto& m : cases) {
        auto the = m->bryantAngles();
        auto expected = regular(m);
        for (size_t i = 0; i < 3; i++) {
            // The comparison is exact, so reordering the arithmetic in bryantAngles can break this
            // test even if the result stays accurate.
            EXPECT_EQ((*the)[i], expected[i]) << i;
        }
    }
    auto withNaN = bryant(0.3, 0.2, 0.1);
    withNaN->atijput(0, 2, std::nan(""));
    // atan2 passes a NaN on, so the pitch shows the bad element instead of hiding it behind a
    // finite angle.
    EXPECT_TRUE(std::isnan((*withNaN->bryantAngles())[1]));
}

Mat zxz(double phi, double theta, double psi) {
    return product3(FullMatrix<double>::rotatez(phi), FullMatrix<double>::rotatex(theta),
                    FullMatrix<double>::rotatez(psi));
}

TEST(Rotation, EulerAngleszxzRebuildTheMatrix) {
    // Includes theta values of 0 and pi, where both z turns share one line and only the sum or
    // difference of phi and psi is determined.
    const double grid[] = {-3.0, -pi / 2, -0.4, 0.0, 0.9, pi / 2, 2.2, pi};
    for (double phi : grid) {
        for (double theta : grid) {
            for (double psi : grid) {
                auto m = zxz(phi, theta, psi);
                auto a = m->eulerAngleszxz();
                SCOPED_TRACE(testing::Message() << phi << " " << theta << " " << psi);
                // A negative theta has an equal rotation with a positive one, phi and psi each
                // moved by pi. The extraction therefore gives theta in [0, pi], and the inputs are
                // compared through the matrix, not angle by angle.
                EXPECT_GE((*a)[1], 0.0);
                EXPECT_LE((*a)[1], pi);
                EXPECT_TRUE(matrixNear(*zxz((*a)[0], (*a)[1], (*a)[2]), *m, 1e-14));
            }
        }
    }
}

TEST(Rotation, EulerAngleszxzKnownMatrices) {
    EXPECT_TRUE(vectorNear(*FullMatrix<double>::identitysptr(3)->eulerAngleszxz(), {0, 0, 0}, 0.0));
    auto flip = FullMatrix<double>::rotatex(pi)->eulerAngleszxz();
    EXPECT_EQ((*flip)[1], pi);
    EXPECT_EQ((*flip)[2], 0.0);
    EXPECT_TRUE(
        matrixNear(*zxz((*flip)[0], (*flip)[1], (*flip)[2]), *FullMatrix<double>::rotatex(pi), 1e-15));
    // rotatex(pi/3)·rotatez(pi): psi = pi and theta = pi/3 rebuild it (not theta = -2pi/3).
    auto a = zxz(0.0, pi / 3, pi)->eulerAngleszxz();
    // The sign of psi is left open because pi and -pi are the same turn.
    EXPECT_NEAR(std::abs((*a)[2]), pi, 1e-15);
    EXPECT_NEAR((*a)[1], pi / 3, 1e-15);
    EXPECT_NEAR((*a)[0], 0.0, 1e-15);
    // The result is a computed-ready angles object.
    a->calc();
    EXPECT_TRUE(matrixNear(*a->aA, *zxz(0.0, pi / 3, pi), 1e-15));
}

TEST(Rotation, ExtractionsNeedThreeByThree) {
    // Two rows are too few for the elements the extractions read, and all three report it as a
    // subscript error.
    auto small = mat({{1, 0}, {0, 1}});
    EXPECT_TRUE(raisesSubscript([&] { small->bryantAngles(); }));
    EXPECT_TRUE(raisesSubscript([&] { small->eulerAngleszxz(); }));
    EXPECT_TRUE(raisesSubscript([&] { small->asEulerParameters(); }));
}

} // namespace
} // namespace Qor
