#pragma once

// Rotation angle of frame J relative to frame I about the z axis of I, continuous over turns.
// It is formed from two direction cosines of the same frames,
//   x = (axis x of I)·(axis x of J),  y = (axis y of I)·(axis x of J),
// which are cos θ and sin θ while the z axes are held parallel, and θ = atan2(y, x) is kept on
// the branch c + 2πn (c the [0, 2π) arctangent) nearest the previous angle.
// With d = x² + y² the chain rule of the arctangent reads
//   ∂θ/∂y = x/d,  ∂θ/∂x = -y/d,  ∂²θ/∂x² = 2xy/d²,  ∂²θ/∂y² = -2xy/d²,  ∂²θ/∂x∂y = (y² - x²)/d²
// so for coordinate blocks a, b with x_a, y_a, x_ab, y_ab the sub-measures' partials:
//   θ_a  = (x/d)·y_a - (y/d)·x_a
//   θ_ab = (x/d)·y_ab - (y/d)·x_ab + (2xy/d²)(x_a x_b - y_a y_b) + ((y² - x²)/d²)(x_a y_b + y_a x_b)
// The angle, its first placement, its continuity and the forwarding of the phases are those of
// ArcTanXYIecJec (kinematics/KinematicIeJe.h).
//
//   AngleZIecJec    the two sub-measures (abstract)
//   AngleZIeqcJec   + partials by I's Euler parameters; sub-measures DirectionCosineIeqcJec
//   AngleZIeqcJeqc  + partials by J's Euler parameters; sub-measures DirectionCosineIeqcJeqc

#include <limits>

#include "kinematics/DirectionCosineIecJec.h"

namespace Qor {

class AngleZIecJec : public ArcTanXYIecJec {
public:
    AngleZIecJec();
    AngleZIecJec(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    // A measure made without initialize() gets its sub-measures here, then theirs run.
    void initializeLocally() override;

    // Makes the two direction-cosine sub-measures of the level's kind.
    virtual void init_aAijIeJe() = 0;

    std::shared_ptr<DirectionCosineIecJec> aA00IeJe; // x: axis x of I with axis x of J
    std::shared_ptr<DirectionCosineIecJec> aA10IeJe; // y: axis y of I with axis x of J

protected:
    KinematicIeJe* xMeasure() override;
    KinematicIeJe* yMeasure() override;
};

class AngleZIeqcJec : public AngleZIecJec {
public:
    AngleZIeqcJec();
    AngleZIeqcJec(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    void calcPostDynCorrectorIteration() override;
    void init_aAijIeJe() override;
    RowPtr pvaluepEI() override;
    MatPtr ppvaluepEIpEI() override;

    RowPtr pthezpEI;     // 4
    RowPtr pcthezpEI;    // x_EI of the last recomputation
    RowPtr psthezpEI;    // y_EI of the last recomputation
    MatPtr ppthezpEIpEI; // 4x4, symmetric

protected:
    void allocateI();
};

class AngleZIeqcJeqc : public AngleZIeqcJec {
public:
    AngleZIeqcJeqc();
    AngleZIeqcJeqc(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    void calcPostDynCorrectorIteration() override;
    void init_aAijIeJe() override;
    RowPtr pvaluepEJ() override;
    MatPtr ppvaluepEIpEJ() override;
    MatPtr ppvaluepEJpEJ() override;

    RowPtr pthezpEJ;     // 4
    MatPtr ppthezpEIpEJ; // 4x4, rows over EI, columns over EJ
    MatPtr ppthezpEJpEJ; // 4x4, symmetric

protected:
    void allocateJ();
};

} // namespace Qor
