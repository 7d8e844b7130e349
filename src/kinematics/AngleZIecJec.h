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
// The angle is first placed at postInput: atan2(y, x) when x > 0, else the [0, 2π) arctangent.
// The not-set sentinel is DBL_MIN, compared exactly.
//
//   AngleZIecJec    the angle, its continuity and the forwarding of the phases (abstract)
//   AngleZIeqcJec   + partials by I's Euler parameters; sub-measures DirectionCosineIeqcJec
//   AngleZIeqcJeqc  + partials by J's Euler parameters; sub-measures DirectionCosineIeqcJeqc

#include <limits>

#include "kinematics/DirectionCosineIecJec.h"

namespace Qor {

class AngleZIecJec : public KinematicIeJe {
public:
    AngleZIecJec();
    AngleZIecJec(EndFrmsptr frmi, EndFrmsptr frmj);

    void initialize() override;
    void initializeLocally() override;
    void initializeGlobally() override;
    void postInput() override;
    void prePosIC() override;
    void postPosICIteration() override;
    void preVelIC() override;
    void preAccIC() override;
    void simUpdateAll() override;
    void calcPostDynCorrectorIteration() override;
    double value() override;

    // Makes the two direction-cosine sub-measures of the level's kind.
    virtual void init_aAijIeJe() = 0;

    double thez = std::numeric_limits<double>::min();
    // x/d, y/d, 2xy/d², (y² - x²)/d² of the last recomputation, d = x² + y².
    double c1 = 0.0, c2 = 0.0, c3 = 0.0, c4 = 0.0;
    std::shared_ptr<DirectionCosineIecJec> aA00IeJe; // x: axis x of I with axis x of J
    std::shared_ptr<DirectionCosineIecJec> aA10IeJe; // y: axis y of I with axis x of J

protected:
    // False while x = y = 0 (axis x of J along axis z of I): the angle is undefined there, so the
    // angle and its partials keep the values of the last recomputation where it was defined.
    bool defined = false;
};

class AngleZIeqcJec : public AngleZIecJec {
public:
    AngleZIeqcJec();
    AngleZIeqcJec(EndFrmsptr frmi, EndFrmsptr frmj);

    void initialize() override;
    void calcPostDynCorrectorIteration() override;
    void init_aAijIeJe() override;
    FRowDsptr pvaluepEI() override;
    FMatDsptr ppvaluepEIpEI() override;

    FRowDsptr pthezpEI;     // 4
    FRowDsptr pcthezpEI;    // x_EI of the last recomputation
    FRowDsptr psthezpEI;    // y_EI of the last recomputation
    FMatDsptr ppthezpEIpEI; // 4x4, symmetric

protected:
    void allocateI();
};

class AngleZIeqcJeqc : public AngleZIeqcJec {
public:
    AngleZIeqcJeqc();
    AngleZIeqcJeqc(EndFrmsptr frmi, EndFrmsptr frmj);

    void initialize() override;
    void calcPostDynCorrectorIteration() override;
    void init_aAijIeJe() override;
    FRowDsptr pvaluepEJ() override;
    FMatDsptr ppvaluepEIpEJ() override;
    FMatDsptr ppvaluepEJpEJ() override;

    FRowDsptr pthezpEJ;     // 4
    FMatDsptr ppthezpEIpEJ; // 4x4, rows over EI, columns over EJ
    FMatDsptr ppthezpEJpEJ; // 4x4, symmetric

protected:
    void allocateJ();
};

} // namespace Qor
