#pragma once

// Constant-velocity constraint: G = cos(x of I, y of J) + cos(y of I, x of J) - constant, the sum of
// two direction cosines. With the constant 0 the frames are turned symmetrically about their
// bisecting plane, the condition of a constant-velocity coupling. Orientation only: no position
// blocks. The partial members are the constraint's own objects, refilled with the sums of the two
// measures' partials at every recomputation.
//
//   ConstVelConstraintIJ     the two measures, G; type essential
//   ConstVelConstraintIqcJc  pGpEI, ppGpEIpEI, iqEI and their fills; the torque share
//   ConstVelConstraintIqcJqc pGpEJ, ppGpEIpEJ, ppGpEJpEJ, iqEJ; spec text
//
// The torque share on frame I is 0.5·B·(lam·pGpEI), as for a single direction cosine.

#include "joints/ConstraintIJ.h"
#include "kinematics/DirectionCosineIecJec.h"

namespace Qor {

class ConstVelConstraintIJ : public ConstraintIJ {
public:
    ConstVelConstraintIJ(EndFramePtr frmi, EndFramePtr frmj);

    // A ConstVelConstraintIqcJqc, initialised.
    static std::shared_ptr<ConstVelConstraintIJ> With(EndFramePtr frmi, EndFramePtr frmj);

    // Creates the two measures; the moving levels then allocate their rows and matrices. The clock
    // name of the construction and the constant 0.0 stay.
    void initialize() override;
    // aA01IeJe: axis 0 of I with axis 1 of J; aA10IeJe: axis 1 of I with axis 0 of J.
    virtual void initA01IeJe();
    virtual void initA10IeJe();

    // {aA01IeJe, aA10IeJe}
    Measures measures() override;
    // G := cos01 + cos10 - constant
    void calcPostDynCorrectorIteration() override;
    ConstraintType type() override;

    std::shared_ptr<KinematicIeJe> aA01IeJe;
    std::shared_ptr<KinematicIeJe> aA10IeJe;
};

extern template class ConstraintIqcJcLevel<ConstVelConstraintIJ>;

class ConstVelConstraintIqcJc : public ConstraintIqcJcLevel<ConstVelConstraintIJ> {
public:
    ConstVelConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    void initA01IeJe() override;
    void initA10IeJe() override;
    void calcPostDynCorrectorIteration() override;
};

extern template class ConstraintIqcJqcLevel<ConstVelConstraintIqcJc>;

class ConstVelConstraintIqcJqc : public ConstraintIqcJqcLevel<ConstVelConstraintIqcJc> {
public:
    ConstVelConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    void initA01IeJe() override;
    void initA10IeJe() override;
    void calcPostDynCorrectorIteration() override;
    // "ConstVelConstraintIJ"
    std::string constraintSpec() override;
};

} // namespace Qor
