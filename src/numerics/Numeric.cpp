#include "numerics/Numeric.h"

#include <cmath>

namespace Qor {

namespace {
constexpr double twoPi = 6.283185307179586;
}

double Numeric::arcTan0to2piYoverX(double y, double x) {
    double angle = std::atan2(y, x);
    if (angle < 0.0) {
        angle = angle + twoPi;
        // A tiny negative angle rounds up to 2*pi itself; the nearest angle inside the range is the
        // largest double below it.
        if (angle >= twoPi) {
            angle = std::nextafter(twoPi, 0.0);
        }
    }
    // atan2 of a negative zero y and a positive x is -0.0; report it as +0.0.
    return angle + 0.0;
}

bool Numeric::equaltol(double a, double b, double tol) {
    return tol > std::abs(a - b);
}

std::string QorMath::XYZFromInt(int i) {
    switch (i) {
    case 0:
        return "X";
    case 1:
        return "Y";
    case 2:
        return "Z";
    default:
        return std::to_string(i);
    }
}

std::string QorMath::xyzFromInt(int i) {
    switch (i) {
    case 0:
        return "x";
    case 1:
        return "y";
    case 2:
        return "z";
    default:
        return std::to_string(i);
    }
}

} // namespace Qor
