#pragma once

// Gear constraints: G = θJI + r·θIJ - constant, r = radiusI / radiusJ, with θIJ the orbit angle of
// origin J about the z axis of end frame I and θJI the orbit angle of origin I about the z axis of
// end frame J (both continuous over turns). Keeping this sum constant makes the pitch circles roll on
// each other without slipping. The joint sets the constant to the not-set value DBL_MIN, and the
// first postInput replaces it by the assembled phase of the gears.
// Frame I is the first frame of θIJ and the second of θJI, so a block of G by I's coordinates
// takes θJI's block by its second frame, and a cross block takes θJI's opposite block transposed:
//   dG/dXI = dθJI/dXJ' + r·dθIJ/dXI,   d2G/dXIdEJ = (d2θJI/dEI'dXJ')ᵀ + r·d2θIJ/dXIdEJ, ...
// (primes: the coordinates as θJI names them). Every block of the scheme is present.
//
//   GearConstraintIJ      the two measures, the radii, G; type essential (no time-driven level)
//   GearConstraintIqcJc   the five frame-I blocks, iqXI, iqEI; reaction shares
//   GearConstraintIqcJqc  the nine frame-J and cross blocks, iqXJ, iqEJ; spec text

#include "joints/ConstraintIJ.h"
#include "kinematics/OrbitAngleZIecJec.h"

namespace Qor {

class GearConstraintIJ : public ConstraintIJ {
public:
    GearConstraintIJ(EndFramePtr frmi, EndFramePtr frmj);

    // A GearConstraintIqcJqc with its two measures; initialize is not called, so the clock name and
    // the 0.0 constant of construction stay.
    static std::shared_ptr<GearConstraintIJ> With(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    // orbitIeJe := the level's orbit angle on (I, J), orbitJeIe := on (J, I), each initialised.
    virtual void initorbitsIJ();

    // {orbitIeJe, orbitJeIe}
    Measures measures() override;
    // The measures' postInput (each places its angle if not yet placed); a constant still at DBL_MIN
    // takes θJI + r·θIJ; then multiplier 0 and recomputation.
    void postInput() override;
    // G := θJI + r·θIJ - constant
    void calcPostDynCorrectorIteration() override;
    ConstraintType type() override;
    // radiusI / radiusJ
    double ratio();

    std::shared_ptr<KinematicIeJe> orbitIeJe;
    std::shared_ptr<KinematicIeJe> orbitJeIe;
    double radiusI = 0.0;
    double radiusJ = 0.0;
};

extern template class ConstraintIqcJcLevel<GearConstraintIJ>;

class GearConstraintIqcJc : public ConstraintIqcJcLevel<GearConstraintIJ> {
public:
    GearConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj);

    void initorbitsIJ() override;
    void calcPostDynCorrectorIteration() override;
};

extern template class ConstraintIqcJqcLevel<GearConstraintIqcJc>;

class GearConstraintIqcJqc : public ConstraintIqcJqcLevel<GearConstraintIqcJc> {
public:
    GearConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj);

    void initorbitsIJ() override;
    void calcPostDynCorrectorIteration() override;
    // "GearConstraintIJ"
    std::string constraintSpec() override;
};

} // namespace Qor
