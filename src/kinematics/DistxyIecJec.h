#pragma once

// Distance of origin J from the z axis of frame I: with x and y the components of
// rOeO(J) - rOeO(I) along axes x and y of I (two DispComp...Ie sub-measures),
//   D = sqrt(x² + y²)
//   D_a  = (x x_a + y y_a) / D
//   D_ab = (x x_ab + y y_ab + x_a x_b + y_a y_b - D_a D_b) / D
// for coordinate blocks a, b. The components are linear in the positions, so x_ab and y_ab vanish
// (and are not asked for) in the blocks XI-XI, XI-XJ, XI-EJ, XJ-XJ and XJ-EJ.
// With origin J on the z axis of I (D = 0) the direction in the plane is undefined: D is 0 and the
// partials keep the values of the last recomputation with D > 0 (zeros before any).
//
//   DistxyIecJec    the distance; the phases reach the components first (KinematicXYIecJec);
//                   makes no sub-measures
//   DistxyIeqcJec   + partials by I's coordinates; sub-measures DispCompIeqcJecIe
//   DistxyIeqcJeqc  + partials by J's coordinates and the I-J cross partials; DispCompIeqcJeqcIe

#include "kinematics/DispCompIecJecIe.h"

namespace Qor {

class DistxyIecJec : public KinematicXYIecJec {
public:
    DistxyIecJec();
    DistxyIecJec(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    // D from the components' current values (every phase runs them first).
    void calcPostDynCorrectorIteration() override;
    double value() override;

    // Makes the two component sub-measures (axis 0 into xIeJeIe, axis 1 into yIeJeIe).
    virtual void init_xyIeJeIe();

    double distxy = 0.0;
    std::shared_ptr<KinematicIeJe> xIeJeIe;
    std::shared_ptr<KinematicIeJe> yIeJeIe;

protected:
    KinematicIeJe* xMeasure() override;
    KinematicIeJe* yMeasure() override;

    // False while D is too small for 1/D to be finite.
    bool defined = false;
};

class DistxyIeqcJec : public DistxyIecJec {
public:
    DistxyIeqcJec();
    DistxyIeqcJec(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    void init_xyIeJeIe() override;
    void calcPostDynCorrectorIteration() override;
    RowPtr pvaluepXI() override;
    RowPtr pvaluepEI() override;
    MatPtr ppvaluepXIpXI() override;
    MatPtr ppvaluepXIpEI() override;
    MatPtr ppvaluepEIpEI() override;

    void calc_pdistxypXI();
    void calc_pdistxypEI();
    void calc_ppdistxypXIpXI();
    void calc_ppdistxypXIpEI();
    void calc_ppdistxypEIpEI();

    RowPtr pdistxypXI;     // 3
    RowPtr pdistxypEI;     // 4
    MatPtr ppdistxypXIpXI; // 3x3, symmetric
    MatPtr ppdistxypXIpEI; // 3x4
    MatPtr ppdistxypEIpEI; // 4x4, symmetric
};

class DistxyIeqcJeqc : public DistxyIeqcJec {
public:
    DistxyIeqcJeqc();
    DistxyIeqcJeqc(EndFramePtr frmi, EndFramePtr frmj);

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

    void calc_pdistxypXJ();
    void calc_pdistxypEJ();
    void calc_ppdistxypXIpXJ();
    void calc_ppdistxypXIpEJ();
    void calc_ppdistxypEIpXJ();
    void calc_ppdistxypEIpEJ();
    void calc_ppdistxypXJpXJ();
    void calc_ppdistxypXJpEJ();
    void calc_ppdistxypEJpEJ();

    RowPtr pdistxypXJ;     // 3
    RowPtr pdistxypEJ;     // 4
    MatPtr ppdistxypXIpXJ; // 3x3
    MatPtr ppdistxypXIpEJ; // 3x4
    MatPtr ppdistxypEIpXJ; // 4x3
    MatPtr ppdistxypEIpEJ; // 4x4
    MatPtr ppdistxypXJpXJ; // 3x3, symmetric
    MatPtr ppdistxypXJpEJ; // 3x4
    MatPtr ppdistxypEJpEJ; // 4x4, symmetric
};

} // namespace Qor
