#pragma once

// Joints that keep the origin of J on the z axis of I: the translations of J's origin along the
// x and y axes of I are held at 0 (InLine), then the kind's orientation constraints.
//   CylindricalJoint     z axes parallel: DirCos(2, 0), DirCos(2, 1)
//   TranslationalJoint   all axes held: DirCos(1, 0), DirCos(2, 0), DirCos(2, 1)
//   PointInLineJoint     no orientation constraint

#include <string>

#include "joints/Joint.h"

namespace Qor {

class InLineJoint : public Joint {
public:
    InLineJoint() = default;
    explicit InLineJoint(const std::string& str) : Joint(str) {}

protected:
    // Translation(0), Translation(1), both with constant 0.
    void createInLineConstraints();
};

class CylindricalJoint : public InLineJoint {
public:
    CylindricalJoint() = default;
    explicit CylindricalJoint(const std::string& str) : InLineJoint(str) {}
    void initializeGlobally() override;
};

class TranslationalJoint : public InLineJoint {
public:
    TranslationalJoint() = default;
    explicit TranslationalJoint(const std::string& str) : InLineJoint(str) {}
    void initializeGlobally() override;
};

class PointInLineJoint : public InLineJoint {
public:
    PointInLineJoint() = default;
    explicit PointInLineJoint(const std::string& str) : InLineJoint(str) {}
    void initializeGlobally() override;
};

} // namespace Qor
