#pragma once

// Direction-cosine constraints: G = a·b - constant, a = axis axisI of end frame I, b = axis axisJ of
// end frame J, both unit columns in global axes. With the constant 0 the two axes are perpendicular.
// G depends on orientations only: there are no position blocks, and every partial of G is the
// measure's own object (the chain rule is the identity).
//
//   DirectionCosineConstraintIJ      the axes, the measure, G; type perpendicular
//   DirectionCosineConstraintIqcJc   pGpEI, ppGpEIpEI, iqEI and their fills; torque share
//   DirectionCosineConstraintIqcJqc  pGpEJ, ppGpEIpEJ, ppGpEJpEJ, iqEJ; spec text
//   DirectionCosineConstraintIqctJqc pGpt, ppGpEIpt, ppGpEJpt, ppGptpt; type essential
//
// The torque share on frame I is lam·(a × b): δG = (δθ × a)·b = δθ·(a × b).

#include "joints/ConstraintIJ.h"
#include "kinematics/DirectionCosineIecJec.h"

namespace Qor {

class DirectionCosineConstraintIJ : public ConstraintIJ {
public:
    DirectionCosineConstraintIJ(EndFramePtr frmi, EndFramePtr frmj, size_t axisi, size_t axisj);

    void initialize() override;
    // Makes the measure of this level's kind on (I, J, axisI, axisJ) and initialises it.
    virtual void initaAijIeJe();

    // {aAijIeJe, nullptr}
    Measures measures() override;
    // G := a·b - constant
    void calcPostDynCorrectorIteration() override;
    ConstraintType type() override;

    size_t axisI, axisJ;
    std::shared_ptr<KinematicIeJe> aAijIeJe;
};

extern template class ConstraintIqcJcLevel<DirectionCosineConstraintIJ>;

class DirectionCosineConstraintIqcJc : public ConstraintIqcJcLevel<DirectionCosineConstraintIJ> {
public:
    DirectionCosineConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj, size_t axisi, size_t axisj);

    void initaAijIeJe() override;
    void calcPostDynCorrectorIteration() override;
};

extern template class ConstraintIqcJqcLevel<DirectionCosineConstraintIqcJc>;

class DirectionCosineConstraintIqcJqc : public ConstraintIqcJqcLevel<DirectionCosineConstraintIqcJc> {
public:
    DirectionCosineConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj, size_t axisi, size_t axisj);

    void initaAijIeJe() override;
    void calcPostDynCorrectorIteration() override;
    // "DirectionCosineConstraintI" + letter of axisI + "J" + letter of axisJ
    std::string constraintSpec() override;
};

extern template class ConstraintIqctJqcLevel<DirectionCosineConstraintIqcJqc>;

class DirectionCosineConstraintIqctJqc : public ConstraintIqctJqcLevel<DirectionCosineConstraintIqcJqc> {
public:
    DirectionCosineConstraintIqctJqc(EndFramePtr frmi, EndFramePtr frmj, size_t axisi, size_t axisj);

    void initaAijIeJe() override;
    // The measure's time partial dG/dt, after the recomputation.
    void preVelIC() override;
    // The mixed partials d2G/dEdt and d2G/dt2, after the recomputation.
    void preAccIC() override;
};

template <> struct TimeDrivenConstraint<DirectionCosineConstraintIqcJqc> {
    using type = DirectionCosineConstraintIqctJqc;
};

} // namespace Qor
