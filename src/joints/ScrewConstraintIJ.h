#pragma once

// Screw constraints: 2π·z - pitch·θ = constant, z the component of origin J minus origin I along the
// z axis of end frame I and θ the rotation of J relative to I about that axis (continuous over
// turns): one turn advances by one pitch. The constant is set to the not-set value DBL_MIN by the
// joint and takes the assembled value at postInput (the phase of the thread).
// The partials combine those of the two measures, with 2π = 6.283185307179586:
//   dG/da = 2π·dz/da - pitch·dθ/da,  d2G/dadb = 2π·d2z/dadb - pitch·d2θ/dadb
// θ depends on orientations only, and z is linear in the positions with position partials that
// depend only on I's orientation, so the blocks XI-XI, XI-XJ, XI-EJ, XJ-XJ and XJ-EJ vanish.
//
//   ScrewConstraintIJ      the measures, the pitch, G; type essential (no time-driven level)
//   ScrewConstraintIqcJc   pGpXI, pGpEI, ppGpXIpEI, ppGpEIpEI, iqXI, iqEI; reaction shares
//   ScrewConstraintIqcJqc  pGpXJ, pGpEJ, ppGpEIpXJ, ppGpEIpEJ, ppGpEJpEJ, iqXJ, iqEJ; spec text

#include "joints/ConstraintIJ.h"
#include "kinematics/AngleZIecJec.h"
#include "kinematics/DispCompIecJecIe.h"

namespace Qor {

class ScrewConstraintIJ : public ConstraintIJ {
public:
    ScrewConstraintIJ(EndFramePtr frmi, EndFramePtr frmj);

    // A ScrewConstraintIqcJqc with both measures; initialize is not called, so the clock name and the
    // 0.0 constant of construction stay.
    static std::shared_ptr<ScrewConstraintIJ> With(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    // Measure creation: both measures; the displacement component alone; the angle alone. Each measure
    // is initialised as soon as it is made.
    virtual void init_zthez();
    virtual void initzIeJeIe();
    virtual void initthezIeJe();

    // {zIeJeIe, thezIeJe}
    Measures measures() override;
    // The measures' postInput; a constant still at the not-set value DBL_MIN takes the assembled
    // value of the measured combination (G is 0 there); then multiplier 0 and recomputation.
    void postInput() override;
    // G := 2π·z - pitch·θ - constant
    void calcPostDynCorrectorIteration() override;
    ConstraintType type() override;

    std::shared_ptr<KinematicIeJe> zIeJeIe;
    std::shared_ptr<KinematicIeJe> thezIeJe;
    double pitch = 0.0;

protected:
    // The measured combination without the constant.
    double measured();
};

extern template class ConstraintIqcJcLevel<ScrewConstraintIJ>;

class ScrewConstraintIqcJc : public ConstraintIqcJcLevel<ScrewConstraintIJ> {
public:
    ScrewConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj);

    void initzIeJeIe() override;
    void initthezIeJe() override;
    void calcPostDynCorrectorIteration() override;
};

extern template class ConstraintIqcJqcLevel<ScrewConstraintIqcJc>;

class ScrewConstraintIqcJqc : public ConstraintIqcJqcLevel<ScrewConstraintIqcJc> {
public:
    ScrewConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj);

    void initzIeJeIe() override;
    void initthezIeJe() override;
    void calcPostDynCorrectorIteration() override;
    // "ScrewConstraintIJ"
    std::string constraintSpec() override;
};

} // namespace Qor
