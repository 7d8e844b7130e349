#pragma once

#include <cmath>

namespace Qor {

// The unit system of a run: four base units and the units derived from them. Header-only.
class Units {
public:
    Units() = default;
    Units(double unitTime, double unitMass, double unitLength, double unitAngle)
        : time(unitTime), mass(unitMass), length(unitLength), angle(unitAngle) {
        calc();
    }

    // The derived units from the four base units.
    void calc() {
        inertia = mass * length * length;
        velocity = length / time;
        angularVelocity = angle / time;
        acceleration = length / (time * time);
        angularAcceleration = angle / (time * time);
        force = mass * length / (time * time);
        torque = force * length;
    }
    void initialize() {}

    // The length unit for a model of characteristic length L: 2^round(log2 L), and exactly 1 when
    // 1/16 ≤ L ≤ 16 (or L is not a positive finite number). A power of two, so that dividing by it
    // and multiplying back are exact: the solver then sees every model at a size between 2^-½ and
    // 2^½ of its unit, or at its own size when that lies within [1/16, 16], and its tests, written
    // for lengths of order 1, judge a model in millimetres as the same model in metres.
    static double lengthUnitFor(double characteristicLength) {
        const double L = characteristicLength;
        if (!(L > 0.0) || !std::isfinite(L) || (L >= 1.0 / 16.0 && L <= 16.0)) {
            return 1.0;
        }
        return std::ldexp(1.0, static_cast<int>(std::lround(std::log2(L))));
    }

    double time = 1.0;
    double mass = 1.0;
    double inertia = 1.0;
    double length = 1.0;
    double angle = 1.0;
    double velocity = 1.0;
    double angularVelocity = 1.0;
    double acceleration = 1.0;
    double angularAcceleration = 1.0;
    double force = 1.0;
    double torque = 1.0;
};

} // namespace Qor
