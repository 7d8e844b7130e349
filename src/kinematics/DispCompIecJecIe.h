#pragma once

// Component of the vector from origin I to origin J along axis a of frame I:
//   value = u · r,  u = axis a of I in global axes,  r = rOeO(J) - rOeO(I).
// With U(k) = du/dEI[k], UU(k,l) = d2u/dEI[k]dEI[l], P_F(k) = d rOeO(F)/dE_F[k]
// and PP_F(k,l) its second partial:
//   d/dXI = -u,  d/dXJ = +u,  d/dEI[k] = U(k)·r - u·P_I(k),  d/dEJ[k] = u·P_J(k)
//   d2/dEI[k]dEI[l] = UU(k,l)·r - U(k)·P_I(l) - U(l)·P_I(k) - u·PP_I(k,l)
//   d2/dEI[k]dXJ = U(k),  d2/dEI[k]dEJ[l] = U(k)·P_J(l),  d2/dEJ[k]dEJ[l] = u·PP_J(k,l)
// The family computes through the calculator operations of the protocol.
//
//   DispCompIecJecIe     value only
//   DispCompIeqcJecIe    + partials by I's coordinates
//   DispCompIeqcJeqcIe   + partials by J's coordinates and the I-J cross partials
//   DispCompIeqctJeqcIe  + time partials of a frame I driven by a motion

#include "kinematics/KinematicIeJe.h"

namespace Qor {

class DispCompIecJecIe : public KinematicIeJe {
public:
    DispCompIecJecIe();
    DispCompIecJecIe(EndFramePtr frmi, EndFramePtr frmj, size_t axis);

    void calcPostDynCorrectorIteration() override;
    void calc_value() override;
    double value() override;

    size_t axis = SIZE_MAX;
    double riIeJeIe = 0.0;
    ColPtr aAjOIe; // u
    ColPtr rIeJeO; // r
};

class DispCompIeqcJecIe : public DispCompIecJecIe {
public:
    DispCompIeqcJecIe();
    DispCompIeqcJecIe(EndFramePtr frmi, EndFramePtr frmj, size_t axis);

    void initialize() override;
    void initializeGlobally() override;
    void calcPostDynCorrectorIteration() override;
    void calc_pvaluepXI() override;
    void calc_pvaluepEI() override;
    void calc_ppvaluepXIpEI() override;
    void calc_ppvaluepEIpEI() override;
    RowPtr pvaluepXI() override;
    RowPtr pvaluepEI() override;
    MatPtr ppvaluepXIpEI() override;
    MatPtr ppvaluepEIpEI() override;

    RowPtr priIeJeIepXI;       // 3
    RowPtr priIeJeIepEI;       // 4
    MatPtr ppriIeJeIepXIpEI;   // 3x4
    MatPtr ppriIeJeIepEIpEI;   // 4x4, symmetric
    MatPtr pAjOIepEIT;         // U, 4x3: row k = du/dEI[k]
    MatOfColPtr ppAjOIepEIpEI; // UU, 4x4 of 3-columns

protected:
    void allocateI();
    // Where ppAjOIepEIpEI was read from (followSecondPartials), and its reading.
    SecondPartialsSource sourceOfppAjOIepEIpEI;
    void takeppAjOIepEIpEI(bool atGlobalInit);
};

class DispCompIeqcJeqcIe : public DispCompIeqcJecIe {
public:
    DispCompIeqcJeqcIe();
    DispCompIeqcJeqcIe(EndFramePtr frmi, EndFramePtr frmj, size_t axis);

    void initialize() override;
    void calcPostDynCorrectorIteration() override;
    void calc_pvaluepXJ() override;
    void calc_pvaluepEJ() override;
    void calc_ppvaluepEIpXJ() override;
    void calc_ppvaluepEIpEJ() override;
    void calc_ppvaluepEJpEJ() override;
    RowPtr pvaluepXJ() override;
    RowPtr pvaluepEJ() override;
    MatPtr ppvaluepEIpXJ() override;
    MatPtr ppvaluepEIpEJ() override;
    MatPtr ppvaluepEJpEJ() override;

    RowPtr priIeJeIepXJ;     // 3
    RowPtr priIeJeIepEJ;     // 4
    MatPtr ppriIeJeIepEIpXJ; // 4x3: the cached U itself
    MatPtr ppriIeJeIepEIpEJ; // 4x4
    MatPtr ppriIeJeIepEJpEJ; // 4x4, symmetric

protected:
    void allocateJ();
};

class DispCompIeqctJeqcIe : public DispCompIeqcJeqcIe {
public:
    DispCompIeqctJeqcIe();
    DispCompIeqctJeqcIe(EndFramePtr frmi, EndFramePtr frmj, size_t axis);

    void initialize() override;
    void preVelIC() override;
    void preAccIC() override;
    void calc_pvaluept() override;
    void calc_ppvaluepXIpt() override;
    void calc_ppvaluepEIpt() override;
    void calc_ppvaluepXJpt() override;
    void calc_ppvaluepEJpt() override;
    void calc_ppvalueptpt() override;
    double pvaluept() override;
    double ppvalueptpt() override;
    RowPtr ppvaluepXIpt() override;
    RowPtr ppvaluepEIpt() override;
    RowPtr ppvaluepXJpt() override;
    RowPtr ppvaluepEJpt() override;

    double priIeJeIept = 0.0;
    double ppriIeJeIeptpt = 0.0;
    RowPtr ppriIeJeIepXIpt; // 3
    RowPtr ppriIeJeIepEIpt; // 4
    RowPtr ppriIeJeIepXJpt; // 3
    RowPtr ppriIeJeIepEJpt; // 4

protected:
    void allocatet();
};

} // namespace Qor
