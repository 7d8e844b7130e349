#pragma once

// Component of the vector from origin I to origin J along axis a of a third frame K:
//   value = uK · r,  uK = axis a of K in global axes,  r = rOeO(J) - rOeO(I).
// Keeping the frame that carries the axis apart from the frame whose origin is used lets a
// caller that passes K = I add the two sets of partials on the same coordinates.
// With UK(k) = duK/dEK[k], UUK(k,l) its second partials and P_F(k), PP_F(k,l) the first and
// second partials of origin F by its part's Euler parameters:
//   d/dXI = -uK,  d/dXJ = +uK,  d/dEI[k] = -uK·P_I(k),  d/dEJ[k] = uK·P_J(k),  d/dEK[k] = UK(k)·r
//   d2/dEIdEI = -uK·PP_I,  d2/dEJdEJ = uK·PP_J,  d2/dEKdEK = UUK·r
//   d2/dXIdEK = -UK,  d2/dXJdEK = +UK,  d2/dEI[k]dEK[l] = -P_I(k)·UK(l),  d2/dEJ[k]dEK[l] = P_J(k)·UK(l)
// and, for time-driven K (uK_t, uK_tt, UUK_t) and I (p_t, pp_tt, PP_t = d2 rOeO(I)/dEI dt):
//   d/dt = uK_t·r - uK·p_t
//   d2/dt2 = uK_tt·r - 2 uK_t·p_t - uK·pp_tt
// The family computes inside the recomputation, not through the calculator slots.
//
//   DispCompIecJecKec       value only
//   DispCompIecJecKeqc      + partials by K's Euler parameters
//   DispCompIeqcJecKeqc     + partials by I's coordinates and the I-K cross partials
//   DispCompIeqcJeqcKeqc    + partials by J's coordinates and the J-K cross partials
//   DispCompIeqcJeqcKeqct   + time partials of a frame K driven by a motion
//   DispCompIeqctJeqcKeqct  + the time terms of a driven frame I

#include "kinematics/KinematicIeJe.h"

namespace Qor {

class DispCompIecJecKec : public KinematicIeJe {
public:
    DispCompIecJecKec();
    DispCompIecJecKec(EndFramePtr frmi, EndFramePtr frmj, EndFramePtr frmk, size_t axisk);

    void calcPostDynCorrectorIteration() override;
    double value() override;

    EndFramePtr frmK;
    size_t axisK = SIZE_MAX;
    double riIeJeKe = 0.0;
    ColPtr aAjOKe; // uK
    ColPtr rIeJeO; // r
};

class DispCompIecJecKeqc : public DispCompIecJecKec {
public:
    DispCompIecJecKeqc();
    DispCompIecJecKeqc(EndFramePtr frmi, EndFramePtr frmj, EndFramePtr frmk, size_t axisk);

    void initialize() override;
    void calcPostDynCorrectorIteration() override;
    RowPtr pvaluepEK() override;
    MatPtr ppvaluepEKpEK() override;

    RowPtr priIeJeKepEK;       // 4
    MatPtr ppriIeJeKepEKpEK;   // 4x4, symmetric
    MatPtr pAjOKepEKT;         // UK, 4x3: row k = duK/dEK[k]
    MatOfColPtr ppAjOKepEKpEK; // UUK, 4x4 of 3-columns
};

class DispCompIeqcJecKeqc : public DispCompIecJecKeqc {
public:
    DispCompIeqcJecKeqc();
    DispCompIeqcJecKeqc(EndFramePtr frmi, EndFramePtr frmj, EndFramePtr frmk, size_t axisk);

    void initialize() override;
    void calcPostDynCorrectorIteration() override;
    RowPtr pvaluepXI() override;
    RowPtr pvaluepEI() override;
    MatPtr ppvaluepXIpEK() override;
    MatPtr ppvaluepEIpEI() override;
    MatPtr ppvaluepEIpEK() override;

    RowPtr priIeJeKepXI;     // 3
    RowPtr priIeJeKepEI;     // 4
    MatPtr ppriIeJeKepXIpEK; // 3x4
    MatPtr ppriIeJeKepEIpEI; // 4x4, symmetric
    MatPtr ppriIeJeKepEIpEK; // 4x4, rows over EI, columns over EK
};

class DispCompIeqcJeqcKeqc : public DispCompIeqcJecKeqc {
public:
    DispCompIeqcJeqcKeqc();
    DispCompIeqcJeqcKeqc(EndFramePtr frmi, EndFramePtr frmj, EndFramePtr frmk, size_t axisk);

    void initialize() override;
    void calcPostDynCorrectorIteration() override;
    RowPtr pvaluepXJ() override;
    RowPtr pvaluepEJ() override;
    MatPtr ppvaluepXJpEK() override;
    MatPtr ppvaluepEJpEJ() override;
    MatPtr ppvaluepEJpEK() override;

    RowPtr priIeJeKepXJ;     // 3
    RowPtr priIeJeKepEJ;     // 4
    MatPtr ppriIeJeKepXJpEK; // 3x4
    MatPtr ppriIeJeKepEJpEJ; // 4x4, symmetric
    MatPtr ppriIeJeKepEJpEK; // 4x4, rows over EJ, columns over EK
};

class DispCompIeqcJeqcKeqct : public DispCompIeqcJeqcKeqc {
public:
    DispCompIeqcJeqcKeqct();
    DispCompIeqcJeqcKeqct(EndFramePtr frmi, EndFramePtr frmj, EndFramePtr frmk, size_t axisk);

    // The recomputation is the parent's: it takes K's axis partials afresh every time.
    void initialize() override;
    void preVelIC() override;
    void preAccIC() override;
    double pvaluept() override;
    double ppvalueptpt() override;
    RowPtr ppvaluepXIpt() override;
    RowPtr ppvaluepEIpt() override;
    RowPtr ppvaluepXJpt() override;
    RowPtr ppvaluepEJpt() override;
    RowPtr ppvaluepEKpt() override;

    double priIeJeKept = 0.0;
    double ppriIeJeKeptpt = 0.0;
    RowPtr ppriIeJeKepXIpt; // 3
    RowPtr ppriIeJeKepEIpt; // 4
    RowPtr ppriIeJeKepXJpt; // 3
    RowPtr ppriIeJeKepEJpt; // 4
    RowPtr ppriIeJeKepEKpt; // 4
};

class DispCompIeqctJeqcKeqct : public DispCompIeqcJeqcKeqct {
public:
    DispCompIeqctJeqcKeqct();
    DispCompIeqctJeqcKeqct(EndFramePtr frmi, EndFramePtr frmj, EndFramePtr frmk, size_t axisk);

    void preVelIC() override;
    void preAccIC() override;
};

} // namespace Qor
