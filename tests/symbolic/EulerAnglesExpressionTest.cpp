// Euler angles given as expressions of time: the rates objects give the time derivatives of the
// rotation matrix, checked against finite differences and a uniform rotation about one axis.

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "numerics/EulerAngles.h"
#include "numerics/FullMatrix.h"
#include "symbolic/SymbolicParser.h"

using namespace Qor;

namespace {

using Sym = std::shared_ptr<Symbolic>;
using Mat = std::shared_ptr<FullMatrix<double>>;
using Angles = EulerAngles<Sym>;

// Checks the first and second time derivatives of a rotation matrix whose three angles are parsed
// expressions of time. The fixture's time object is shared by the parser and the tests, so setting
// its value moves every expression made from it. Matrices change only on calc, which must
// therefore follow each new time. Differentiating the angles gives a rates object, and
// differentiating that gives the second derivatives; calculating the last one brings the rates up
// to date as well.
double entry(const Mat& m, size_t i, size_t j) {
    return m->at(i)->at(j);
}

class EulerAnglesExpressionTest : public ::testing::Test {
protected:
    // Binds the name in the expressions to the very object the tests set; with another Time the
    // parsed angles would not follow it.
    EulerAnglesExpressionTest() { parser.variables->emplace("time", time); }

    std::shared_ptr<Angles> make(const std::string& a, const std::string& b, const std::string& c, size_t i,
                                 size_t j, size_t k) {
        auto angles = std::make_shared<Angles>(
            std::initializer_list<Sym>{parser.parseString(a), parser.parseString(b), parser.parseString(c)});
        angles->setRotOrder(i, j, k);
        return angles;
    }

    // Returns the pointer held by the angles, not a copy. A caller that keeps the matrices of two
    // times relies on calc putting a new matrix in aA.
    Mat matrixAt(Angles& angles, double t) {
        time->setValue(t);
        angles.calc();
        return angles.aA;
    }

    std::shared_ptr<Time> time = std::make_shared<Time>();
    SymbolicParser parser;
};

} // namespace

TEST_F(EulerAnglesExpressionTest, RatesMatchFiniteDifferencesForEveryOrder) {
    // Besides three distinct axes, the orders include a repeated outer axis (3, 1, 3) and two
    // equal neighbours (1, 1, 2).
    const size_t orders[][3] = {{1, 2, 3}, {3, 1, 3}, {2, 3, 1}, {1, 1, 2}};
    for (auto& o : orders) {
        auto angles = make("0.3 + time^2", "sin(2*time)", "time^3 - time", o[0], o[1], o[2]);
        auto rates = angles->differentiateWRT(time);
        auto second = rates->differentiateWRT(time);
        // The derived objects refer back to their source by address, so angles and rates must stay
        // alive while they are used.
        EXPECT_EQ(rates->aEulerAngles, angles.get());
        EXPECT_EQ(second->aEulerAnglesDot, rates.get());
        // The error of a central difference grows with h², about 1e-10 here, and rounding adds
        // roughly 1e-16 / h = 1e-11, both well below the tolerances.
        const double h = 1e-5;
        for (double t : {0.2, 1.3}) {
            Mat plus = matrixAt(*angles, t + h);
            Mat minus = matrixAt(*angles, t - h);
            time->setValue(t + h);
            rates->calc();
            Mat dplus = rates->aAdot;
            time->setValue(t - h);
            rates->calc();
            Mat dminus = rates->aAdot;
            time->setValue(t);
            // This also refreshes rates->aAdot, which still held the values for t - h.
            second->calc();
            for (size_t i = 0; i < 3; i++) {
                for (size_t j = 0; j < 3; j++) {
                    EXPECT_NEAR(entry(rates->aAdot, i, j), (entry(plus, i, j) - entry(minus, i, j)) / (2 * h),
                                1e-7);
                    EXPECT_NEAR(entry(second->aAddot, i, j),
                                (entry(dplus, i, j) - entry(dminus, i, j)) / (2 * h), 1e-6);
                }
            }
        }
    }
}

TEST_F(EulerAnglesExpressionTest, UniformRotationAboutOneAxis) {
    const double w = 1.5;
    for (size_t axis = 1; axis <= 3; axis++) {
        std::string a[3] = {"0", "0", "0"};
        // Axes count from 1 and the array from 0. The other two angles stay zero, so the product
        // reduces to a single rotation.
        a[axis - 1] = "1.5*time";
        auto angles = make(a[0], a[1], a[2], 1, 2, 3);
        auto rates = angles->differentiateWRT(time);
        auto second = rates->differentiateWRT(time);
        const double t = 0.4;
        time->setValue(t);
        second->calc();
        Mat single =
            axis == 1 ? FullMatrix<double>::rotatex(w * t)
                      : (axis == 2 ? FullMatrix<double>::rotatey(w * t) : FullMatrix<double>::rotatez(w * t));
        // A rate of 1.0 yields dR/dθ, which the comparison below scales by w.
        Mat singleDot = axis == 1 ? FullMatrix<double>::rotatexrotDot(w * t, 1.0)
                                  : (axis == 2 ? FullMatrix<double>::rotateyrotDot(w * t, 1.0)
                                               : FullMatrix<double>::rotatezrotDot(w * t, 1.0));
        for (size_t i = 0; i < 3; i++) {
            for (size_t j = 0; j < 3; j++) {
                // A' = w·dR/dθ, and A'' = -w² times R's cosine-sine block, zero in the fixed row and column.
                EXPECT_NEAR(entry(rates->aAdot, i, j), w * entry(singleDot, i, j), 1e-14);
                bool fixed = i == axis - 1 || j == axis - 1;
                // For axis 1 the angle is 1.5 * 0.4 = 0.6, so entry (1, 1) is cos(0.6) and its
                // second derivative is -2.25 * 0.8253, about -1.857.
                double expected = fixed ? 0.0 : -w * w * entry(single, i, j);
                EXPECT_NEAR(entry(second->aAddot, i, j), expected, 1e-14);
            }
        }
    }
}

TEST_F(EulerAnglesExpressionTest, AnInvalidAxisStopsTheRates) {
    auto angles = make("time", "0", "0", 1, 2, 3);
    auto rates = angles->differentiateWRT(time);
    // Axis 5 is outside 1 to 3 and is set after the rates exist, so the error shows that calc
    // reads the order from the angles each time.
    angles->setRotOrder(1, 5, 3);
    EXPECT_THROW(rates->calc(), std::runtime_error);
}
