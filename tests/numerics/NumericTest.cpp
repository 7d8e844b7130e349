/*
 * Pins down the edge behaviour of the scalar helpers: the quadrant and range of the 0 to 2*pi arc
 * tangent, the strictness of the tolerance comparison, the ordering check on vectors and the axis
 * letters. The tests are independent and share just the two angle constants. Signed zeros, NaN,
 * tiny angles and empty or null input get cases of their own, as ordinary values would not show
 * how they are handled.
 */
#include "numerics/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Qor {
namespace {

constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;

struct AngleCase {
    double y, x, expected;
};

TEST(Numeric, ArcTan0to2piKnownAngles) {
    // The -0.0 rows matter because atan2(-0.0, -1.0) is -pi and atan2(-0.0, 1.0) is -0.0; the
    // results wanted here are pi and 0. The origin (0, 0) gives 0.
    const AngleCase cases[] = {
        {0.0, 1.0, 0.0},  {1.0, 1.0, pi / 4},       {1.0, 0.0, pi / 2},      {0.0, -1.0, pi},
        {-0.0, -1.0, pi}, {-1.0, -1.0, 5 * pi / 4}, {-1.0, 0.0, 3 * pi / 2}, {-1.0, 1.0, 7 * pi / 4},
        {-0.0, 1.0, 0.0}, {0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "y=" << c.y << " x=" << c.x);
        EXPECT_NEAR(Numeric::arcTan0to2piYoverX(c.y, c.x), c.expected, 1e-15);
    }
    // Exact figures: the lower branch adds 2*pi to atan2.
    EXPECT_EQ(Numeric::arcTan0to2piYoverX(-1.0, 0.0), std::atan2(-1.0, 0.0) + twoPi);
    EXPECT_EQ(Numeric::arcTan0to2piYoverX(-0.0, -1.0), pi);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is tested directly.
    EXPECT_FALSE(std::signbit(Numeric::arcTan0to2piYoverX(-0.0, 1.0)));
}

TEST(Numeric, ArcTan0to2piStaysInsideTheRange) {
    // A tiny negative angle must not round up to 2*pi.
    const double tiny[] = {-1e-300, -1e-17, -std::numeric_limits<double>::denorm_min()};
    for (double y : tiny) {
        const double a = Numeric::arcTan0to2piYoverX(y, 1.0);
        EXPECT_GE(a, 0.0) << y;
        EXPECT_LT(a, twoPi) << y;
    }
    // Steps of half a degree cover one full turn, from 0 to 359.5 degrees.
    for (int k = 0; k < 720; ++k) {
        const double t = k * pi / 360.0;
        const double a = Numeric::arcTan0to2piYoverX(std::sin(t), std::cos(t));
        ASSERT_GE(a, 0.0) << t;
        ASSERT_LT(a, twoPi) << t;
        // Cosine and sine are compared instead of the angles, so a jump between 0 and 2*pi would
        // not count as an error.
        EXPECT_NEAR(std::cos(a), std::cos(t), 1e-14);
        EXPECT_NEAR(std::sin(a), std::sin(t), 1e-14);
    }
}

TEST(Numeric, EqualtolIsStrictAndFalseOnNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(Numeric::equaltol(1.0, 1.4, 0.5));
    // The difference is exactly 0.5, equal to the tolerance, and the comparison is strict. For the
    // same reason a tolerance of 0.0 rejects even 2.0 against 2.0.
    EXPECT_FALSE(Numeric::equaltol(1.0, 1.5, 0.5));
    EXPECT_FALSE(Numeric::equaltol(2.0, 2.0, 0.0));
    EXPECT_TRUE(Numeric::equaltol(-1.0, -1.0 - 1e-7, 1e-6));
    EXPECT_FALSE(Numeric::equaltol(nan, 1.0, 1.0));
    EXPECT_FALSE(Numeric::equaltol(1.0, nan, 1.0));
    EXPECT_FALSE(Numeric::equaltol(1.0, 1.0, nan));
}

TEST(Numeric, IsIncreasingVector) {
    // Equal neighbours count as increasing, so {1, 1, 2} passes, and a single element has no pair
    // to fail. {0, 1, 2, 1.5} fails on its last pair alone, which shows that the scan reaches the
    // end.
    std::vector<double> flatThenUp{1, 1, 2}, down{2, 1}, single{5}, dipAtEnd{0, 1, 2, 1.5};
    EXPECT_TRUE(Numeric::isIncreasingVector(&flatThenUp));
    EXPECT_FALSE(Numeric::isIncreasingVector(&down));
    EXPECT_TRUE(Numeric::isIncreasingVector(&single));
    EXPECT_FALSE(Numeric::isIncreasingVector(&dipAtEnd));

    std::vector<double> empty;
    try {
        Numeric::isIncreasingVector(&empty);
        ADD_FAILURE() << "nothing raised";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
    // The element type is written out because it cannot be deduced from nullptr.
    EXPECT_THROW(Numeric::isIncreasingVector<double>(nullptr), std::invalid_argument);
}

TEST(QorMath, AxisNames) {
    // Indices 0 to 2 map to letters; any other tested value, negative ones included, comes back as
    // its decimal text.
    const std::pair<int, const char*> upper[] = {{0, "X"}, {1, "Y"},   {2, "Z"},
                                                 {3, "3"}, {-1, "-1"}, {12, "12"}};
    for (const auto& [i, text] : upper) {
        EXPECT_EQ(QorMath::XYZFromInt(i), text);
    }
    const std::pair<int, const char*> lower[] = {{0, "x"}, {1, "y"}, {2, "z"}, {3, "3"}, {-1, "-1"}};
    for (const auto& [i, text] : lower) {
        EXPECT_EQ(QorMath::xyzFromInt(i), text);
    }
}

} // namespace
} // namespace Qor
