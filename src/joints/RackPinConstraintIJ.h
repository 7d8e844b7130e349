#pragma once

// Rack-and-pinion constraints: x + pitchRadius·θ = constant, x the travel of origin J along the x
// axis of end frame I (the rack) and θ the rotation of J relative to I about I's z axis (the
// pinion), continuous over turns. The constant is set to the not-set value DBL_MIN by the joint and
// takes the assembled value at postInput.
//   dG/da = dx/da + pitchRadius·dθ/da,  d2G/dadb = d2x/dadb + pitchRadius·d2θ/dadb
// The blocks XI-XI, XI-XJ, XI-EJ, XJ-XJ and XJ-EJ vanish, as for the screw.
//
//   RackPinConstraintIJ      the measures, the pitch radius, G; type essential
//   RackPinConstraintIqcJc   pGpXI, pGpEI, ppGpXIpEI, ppGpEIpEI, iqXI, iqEI; reaction shares
//   RackPinConstraintIqcJqc  pGpXJ, pGpEJ, ppGpEIpXJ, ppGpEIpEJ, ppGpEJpEJ, iqXJ, iqEJ; spec text

#include "joints/ConstraintIJ.h"
#include "kinematics/AngleZIecJec.h"
#include "kinematics/DispCompIecJecIe.h"

namespace Qor {

class RackPinConstraintIJ : public ConstraintIJ {
public:
    RackPinConstraintIJ(EndFramePtr frmi, EndFramePtr frmj);

    // A RackPinConstraintIqcJqc with both measures; initialize is not called, so the clock name and the
    // 0.0 constant of construction stay.
    static std::shared_ptr<RackPinConstraintIJ> With(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    // Measure creation: both measures; the displacement component alone; the angle alone. Each measure
    // is initialised as soon as it is made.
    virtual void init_xthez();
    virtual void initxIeJeIe();
    virtual void initthezIeJe();

    // {xIeJeIe, thezIeJe}
    Measures measures() override;
    // The measures' postInput; a constant still at the not-set value DBL_MIN takes the assembled
    // value of the measured combination (G is 0 there); then multiplier 0 and recomputation.
    void postInput() override;
    // G := x + pitchRadius·θ - constant
    void calcPostDynCorrectorIteration() override;
    ConstraintType type() override;

    std::shared_ptr<KinematicIeJe> xIeJeIe;
    std::shared_ptr<KinematicIeJe> thezIeJe;
    double pitchRadius = 0.0;

protected:
    // The measured combination without the constant.
    double measured();
};

extern template class ConstraintIqcJcLevel<RackPinConstraintIJ>;

class RackPinConstraintIqcJc : public ConstraintIqcJcLevel<RackPinConstraintIJ> {
public:
    RackPinConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj);

    void initxIeJeIe() override;
    void initthezIeJe() override;
    // G, then pGpXI, pGpEI, ppGpXIpEI, ppGpEIpEI.
    void calcPostDynCorrectorIteration() override;
};

extern template class ConstraintIqcJqcLevel<RackPinConstraintIqcJc>;

class RackPinConstraintIqcJqc : public ConstraintIqcJqcLevel<RackPinConstraintIqcJc> {
public:
    RackPinConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj);

    void initxIeJeIe() override;
    void initthezIeJe() override;
    // The frame-I blocks, then pGpXJ, pGpEJ, ppGpEIpXJ, ppGpEIpEJ, ppGpEJpEJ.
    void calcPostDynCorrectorIteration() override;
    // "RackPinConstraintIJ"
    std::string constraintSpec() override;
};

} // namespace Qor
