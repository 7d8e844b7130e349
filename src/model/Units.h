#pragma once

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
