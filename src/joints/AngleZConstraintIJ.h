#pragma once

// Angle-about-z constraints: G = θ - constant, θ the rotation of end frame J relative to end frame
// I about I's z axis, continuous over turns (the measure keeps the branch nearest its previous
// value). Meant for frames whose z axes other constraints keep parallel. Orientation only: no
// position blocks; the partials are the measure's objects.
//
//   AngleZConstraintIJ      the measure, G; type essential (no time-driven level exists)
//   AngleZConstraintIqcJc   pGpEI, ppGpEIpEI, iqEI and their fills; the torque share
//   AngleZConstraintIqcJqc  pGpEJ, ppGpEIpEJ, ppGpEJpEJ, iqEJ
//
// postInput does not reach the measure: the angle is placed by the measure's first recomputation
// in prePosIC, on the branch [-π, π), and follows by continuity from there. Until then G reads
// the not-set value DBL_MIN minus the constant.

#include "joints/ConstraintIJ.h"
#include "kinematics/AngleZIecJec.h"

namespace Qor {

class AngleZConstraintIJ : public ConstraintIJ {
public:
    AngleZConstraintIJ(EndFramePtr frmi, EndFramePtr frmj);

    // An AngleZConstraintIqcJqc, initialised.
    static std::shared_ptr<AngleZConstraintIJ> With(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    // Makes the measure of this level's kind on (I, J), without initialising it: the measure makes
    // its direction-cosine sub-measures at its first initializeLocally.
    virtual void initthezIeJe();

    // {thezIeJe, nullptr}
    Measures measures() override;
    // Constraint::postInput only: the measure is not reached (see above).
    void postInput() override;
    // G := θ - constant
    void calcPostDynCorrectorIteration() override;
    ConstraintType type() override;
    // "AngleZConstraintIJ"
    std::string constraintSpec() override;

    std::shared_ptr<AngleZIecJec> thezIeJe;
};

extern template class ConstraintIqcJcLevel<AngleZConstraintIJ>;

class AngleZConstraintIqcJc : public ConstraintIqcJcLevel<AngleZConstraintIJ> {
public:
    AngleZConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj);

    void initthezIeJe() override;
    void calcPostDynCorrectorIteration() override;
    void calc_pGpEI();
    void calc_ppGpEIpEI();
};

extern template class ConstraintIqcJqcLevel<AngleZConstraintIqcJc>;

class AngleZConstraintIqcJqc : public ConstraintIqcJqcLevel<AngleZConstraintIqcJc> {
public:
    AngleZConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj);

    void initthezIeJe() override;
    void calcPostDynCorrectorIteration() override;
    void calc_pGpEJ();
    void calc_ppGpEIpEJ();
    void calc_ppGpEJpEJ();
};

} // namespace Qor
