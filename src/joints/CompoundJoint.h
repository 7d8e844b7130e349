#pragma once

// Joints that hold the two origins at a distance distanceIJ.
//   RevCylJoint    J's origin at distanceIJ from I's z axis, z axes parallel
//   RevRevJoint    the same, with J's origin in I's xy plane
//   CylSphJoint    J's origin at distanceIJ from I's z axis
//   SphSphJoint    J's origin at distanceIJ from I's origin

#include <string>

#include "joints/Joint.h"

namespace Qor {

class CompoundJoint : public Joint {
public:
    CompoundJoint() = default;
    explicit CompoundJoint(const std::string& str) : Joint(str) {}

    // The held distance; set before the first initialisation.
    double distanceIJ = 0.0;

protected:
    // x² + y² - distanceIJ² = 0, x and y the components of rJ - rI along I's x and y axes.
    void addInPlaneDistanceConstraint();
};

class RevCylJoint : public CompoundJoint {
public:
    RevCylJoint() = default;
    explicit RevCylJoint(const std::string& str) : CompoundJoint(str) {}
    void initializeGlobally() override;
};

class RevRevJoint : public CompoundJoint {
public:
    RevRevJoint() = default;
    explicit RevRevJoint(const std::string& str) : CompoundJoint(str) {}
    void initializeGlobally() override;
};

class CylSphJoint : public CompoundJoint {
public:
    CylSphJoint() = default;
    explicit CylSphJoint(const std::string& str) : CompoundJoint(str) {}
    void initializeGlobally() override;
};

class SphSphJoint : public CompoundJoint {
public:
    SphSphJoint() = default;
    explicit SphSphJoint(const std::string& str) : CompoundJoint(str) {}
    void initializeGlobally() override;
};

} // namespace Qor
