#pragma once

// Joints that constrain orientation only.
//   AngleJoint           the z axes at the angle theIzJz: DirCos(2, 2) = cos(theIzJz)
//   ParallelAxesJoint    z axes parallel: DirCos(2, 0), DirCos(2, 1)
//   PerpendicularJoint   z axes perpendicular: DirCos(2, 2)
//   NoRotationJoint      all axes held: DirCos(1, 0), DirCos(2, 0), DirCos(2, 1)

#include <string>

#include "joints/Joint.h"

namespace Qor {

class AngleJoint : public Joint {
public:
    AngleJoint() = default;
    explicit AngleJoint(const std::string& str) : Joint(str) {}
    void initializeGlobally() override;

    // Angle between the z axes of I and J (radians); set before the first initialisation.
    double theIzJz = 0.0;
};

class ParallelAxesJoint : public Joint {
public:
    ParallelAxesJoint() = default;
    explicit ParallelAxesJoint(const std::string& str) : Joint(str) {}
    void initializeGlobally() override;
};

class PerpendicularJoint : public Joint {
public:
    PerpendicularJoint() = default;
    explicit PerpendicularJoint(const std::string& str) : Joint(str) {}
    void initializeGlobally() override;
};

class NoRotationJoint : public Joint {
public:
    NoRotationJoint() = default;
    explicit NoRotationJoint(const std::string& str) : Joint(str) {}
    void initializeGlobally() override;
};

} // namespace Qor
