#pragma once

// Angle of origin J about the z axis of frame I, continuous over turns. With x and y the
// components of rOeO(J) - rOeO(I) along axes x and y of I (two DispComp...Ie sub-measures),
// θ = atan2(y, x), kept on the branch c + 2πn (c the [0, 2π) arctangent) nearest the previous
// angle. With d = x² + y² and the coefficients
//   c1 = x/d, c2 = y/d, c3 = 2xy/d², c4 = (y² - x²)/d²
// the partials for coordinate blocks a, b are
//   θ_a  = c1 y_a - c2 x_a
//   θ_ab = c1 y_ab - c2 x_ab + c3 (x_a x_b - y_a y_b) + c4 (x_a y_b + y_a x_b)
// where x_ab and y_ab vanish in the blocks in which the components are linear (XI-XI, XI-XJ,
// XI-EJ, XJ-XJ, XJ-EJ). The angle, its first placement, its continuity and the forwarding of the
// phases are those of ArcTanXYIecJec (kinematics/KinematicIeJe.h).
// With origin J on the z axis of I (x = y = 0) the angle is undefined: it and its partials keep
// the values of the last recomputation where it was defined (zeros before any).
//
//   OrbitAngleZIecJec    the two sub-measures; a first position pass at preAccIC (abstract)
//   OrbitAngleZIeqcJec   + partials by I's coordinates; sub-measures DispCompIeqcJecIe
//   OrbitAngleZIeqcJeqc  + partials by J's coordinates and the I-J cross partials; DispCompIeqcJeqcIe

#include <limits>

#include "kinematics/DispCompIecJecIe.h"

namespace Qor {

class OrbitAngleZIecJec : public ArcTanXYIecJec {
public:
    OrbitAngleZIecJec();
    OrbitAngleZIecJec(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    // An angle not yet placed is placed by a position pass first.
    void preAccIC() override;

    // Makes the two component sub-measures (axis 0 into xIeJeIe, axis 1 into yIeJeIe).
    virtual void init_xyIeJeIe() = 0;

    std::shared_ptr<KinematicIeJe> xIeJeIe;
    std::shared_ptr<KinematicIeJe> yIeJeIe;

protected:
    KinematicIeJe* xMeasure() override;
    KinematicIeJe* yMeasure() override;
};

class OrbitAngleZIeqcJec : public OrbitAngleZIecJec {
public:
    OrbitAngleZIeqcJec();
    OrbitAngleZIeqcJec(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    void init_xyIeJeIe() override;
    void calcPostDynCorrectorIteration() override;
    RowPtr pvaluepXI() override;
    RowPtr pvaluepEI() override;
    MatPtr ppvaluepXIpXI() override;
    MatPtr ppvaluepXIpEI() override;
    MatPtr ppvaluepEIpEI() override;

    void calc_pthezpXI();
    void calc_pthezpEI();
    void calc_ppthezpXIpXI();
    void calc_ppthezpXIpEI();
    void calc_ppthezpEIpEI();

    RowPtr pthezpXI;     // 3
    RowPtr pthezpEI;     // 4
    MatPtr ppthezpXIpXI; // 3x3, symmetric
    MatPtr ppthezpXIpEI; // 3x4
    MatPtr ppthezpEIpEI; // 4x4, symmetric
};

class OrbitAngleZIeqcJeqc : public OrbitAngleZIeqcJec {
public:
    OrbitAngleZIeqcJeqc();
    OrbitAngleZIeqcJeqc(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    void init_xyIeJeIe() override;
    void calcPostDynCorrectorIteration() override;
    RowPtr pvaluepXJ() override;
    RowPtr pvaluepEJ() override;
    MatPtr ppvaluepXIpXJ() override;
    MatPtr ppvaluepXIpEJ() override;
    MatPtr ppvaluepEIpXJ() override;
    MatPtr ppvaluepEIpEJ() override;
    MatPtr ppvaluepXJpXJ() override;
    MatPtr ppvaluepXJpEJ() override;
    MatPtr ppvaluepEJpEJ() override;

    void calc_pthezpXJ();
    void calc_pthezpEJ();
    void calc_ppthezpXIpXJ();
    void calc_ppthezpXIpEJ();
    void calc_ppthezpEIpXJ();
    void calc_ppthezpEIpEJ();
    void calc_ppthezpXJpXJ();
    void calc_ppthezpXJpEJ();
    void calc_ppthezpEJpEJ();

    RowPtr pthezpXJ;     // 3
    RowPtr pthezpEJ;     // 4
    MatPtr ppthezpXIpXJ; // 3x3
    MatPtr ppthezpXIpEJ; // 3x4
    MatPtr ppthezpEIpXJ; // 4x3
    MatPtr ppthezpEIpEJ; // 4x4
    MatPtr ppthezpXJpXJ; // 3x3, symmetric
    MatPtr ppthezpXJpEJ; // 3x4
    MatPtr ppthezpEJpEJ; // 4x4, symmetric
};

} // namespace Qor
