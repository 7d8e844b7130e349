#pragma once

// Joints that keep the origin of J in the plane z = offset of frame I: the translation of J's
// origin along I's z axis is held at offset (InPlane), then the kind's orientation constraints.
//   PlanarJoint         z axes parallel: DirCos(2, 0), DirCos(2, 1)
//   PointInPlaneJoint   no orientation constraint
//   LineInPlaneJoint    J's z axis in the plane: DirCos(2, 2)

#include <string>

#include "joints/Joint.h"

namespace Qor {

class InPlaneJoint : public Joint {
public:
    InPlaneJoint() = default;
    explicit InPlaneJoint(const std::string& str) : Joint(str) {}

    // Distance of the plane from I's origin along I's z axis; set before the first
    // initialisation.
    double offset = 0.0;

protected:
    // Translation(2) with constant offset.
    void createInPlaneConstraint();
};

class PlanarJoint : public InPlaneJoint {
public:
    PlanarJoint() = default;
    explicit PlanarJoint(const std::string& str) : InPlaneJoint(str) {}
    void initializeGlobally() override;
};

class PointInPlaneJoint : public InPlaneJoint {
public:
    PointInPlaneJoint() = default;
    explicit PointInPlaneJoint(const std::string& str) : InPlaneJoint(str) {}
    void initializeGlobally() override;
};

class LineInPlaneJoint : public InPlaneJoint {
public:
    LineInPlaneJoint() = default;
    explicit LineInPlaneJoint(const std::string& str) : InPlaneJoint(str) {}
    void initializeGlobally() override;
};

} // namespace Qor
