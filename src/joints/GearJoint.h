#pragma once

// Joints that couple two motions in a fixed ratio. Each holds one constraint whose constant starts
// at the not-set sentinel DBL_MIN, so that the constraint takes its phase from the assembled
// position at postInput.
//   GearJoint      orbit angles of the two gear centres in the ratio radiusI / radiusJ
//   RackPinJoint   travel of J along I's x axis against J's rotation about I's z axis:
//                  x + pitchRadius·θ = constant
//   ScrewJoint     advance of J along I's z axis against J's rotation about it:
//                  2π·z - pitch·θ = constant
// The rack-and-pinion and screw joints keep fresh copies of their end frames, so that their
// constraints share no end-frame objects with other joints on the same markers.

#include <string>

#include "joints/Joint.h"

namespace Qor {

class GearJoint : public Joint {
public:
    GearJoint() = default;
    explicit GearJoint(const std::string& str) : Joint(str) {}
    // Raises SimulationStoppingError("Gear radius is zero.") when a radius is zero: the ratio
    // radiusI / radiusJ and its use in the orbit coupling would not be defined.
    void initializeGlobally() override;

    // Pitch radii of the gears on I and J; set before the first initialisation.
    double radiusI = 0.0;
    double radiusJ = 0.0;
};

class RackPinJoint : public Joint {
public:
    RackPinJoint() = default;
    explicit RackPinJoint(const std::string& str) : Joint(str) {}
    void connectsItoJ(EndFramePtr frmi, EndFramePtr frmj) override;
    void initializeGlobally() override;

    double pitchRadius = 1.0;
};

class ScrewJoint : public Joint {
public:
    ScrewJoint() = default;
    explicit ScrewJoint(const std::string& str) : Joint(str) {}
    void connectsItoJ(EndFramePtr frmi, EndFramePtr frmj) override;
    void initializeGlobally() override;

    // Advance per turn.
    double pitch = 1.0;
};

} // namespace Qor
