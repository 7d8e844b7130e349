#pragma once

// Direction cosine between axis axisI of frame I and axis axisJ of frame J:
//   value = a · b,  a = axis axisI of I in global axes,  b = axis axisJ of J in global axes.
// It depends on orientations only, so no level has position partials. With ∂_k a the partial
// of a by Euler parameter k of I's part and ∂_kl a the second partial (constant for a frame that
// moves only with its part, the axes being quadratic in E), likewise for b:
//   d/dEI[k] = ∂_k a · b,        d2/dEI[k]dEI[l] = ∂_kl a · b
//   d/dEJ[k] = a · ∂_k b,        d2/dEJ[k]dEJ[l] = a · ∂_kl b
//   d2/dEI[k]dEJ[l] = ∂_k a · ∂_l b
//   d/dt = ∂_t a · b,  d2/dEI[k]dt = ∂_kt a · b,  d2/dEJ[k]dt = ∂_t a · ∂_k b,  d2/dt2 = ∂_tt a · b
// The family computes inside the recomputation, not through the calculator slots.
//
//   DirectionCosineIecJec     value only
//   DirectionCosineIeqcJec    + partials by I's Euler parameters
//   DirectionCosineIeqcJeqc   + partials by J's Euler parameters and the I-J cross partials
//   DirectionCosineIeqctJeqc  + time partials of a frame I driven by a motion

#include "kinematics/KinematicIeJe.h"

namespace Qor {

class DirectionCosineIecJec : public KinematicIeJe {
public:
    DirectionCosineIecJec();
    DirectionCosineIecJec(EndFrmsptr frmi, EndFrmsptr frmj, size_t axisi, size_t axisj);

    void calcPostDynCorrectorIteration() override;
    double value() override;

    size_t axisI = SIZE_MAX;
    size_t axisJ = SIZE_MAX;
    double aAijIeJe = 0.0;
    FColDsptr aAjOIe; // a
    FColDsptr aAjOJe; // b
};

class DirectionCosineIeqcJec : public DirectionCosineIecJec {
public:
    DirectionCosineIeqcJec();
    DirectionCosineIeqcJec(EndFrmsptr frmi, EndFrmsptr frmj, size_t axisi, size_t axisj);

    void initialize() override;
    void initializeGlobally() override;
    void calcPostDynCorrectorIteration() override;
    FRowDsptr pvaluepEI() override;
    FMatDsptr ppvaluepEIpEI() override;

    FRowDsptr pAijIeJepEI;       // 4
    FMatDsptr ppAijIeJepEIpEI;   // 4x4, symmetric
    FMatDsptr pAjOIepEIT;        // 4x3: row k = ∂_k a
    FMatFColDsptr ppAjOIepEIpEI; // 4x4 of 3-columns: ∂_kl a
};

class DirectionCosineIeqcJeqc : public DirectionCosineIeqcJec {
public:
    DirectionCosineIeqcJeqc();
    DirectionCosineIeqcJeqc(EndFrmsptr frmi, EndFrmsptr frmj, size_t axisi, size_t axisj);

    void initialize() override;
    void initializeGlobally() override;
    void calcPostDynCorrectorIteration() override;
    FRowDsptr pvaluepEJ() override;
    FMatDsptr ppvaluepEIpEJ() override;
    FMatDsptr ppvaluepEJpEJ() override;

    FRowDsptr pAijIeJepEJ;       // 4
    FMatDsptr ppAijIeJepEIpEJ;   // 4x4, rows over EI, columns over EJ
    FMatDsptr ppAijIeJepEJpEJ;   // 4x4, symmetric
    FMatDsptr pAjOJepEJT;        // 4x3: row k = ∂_k b
    FMatFColDsptr ppAjOJepEJpEJ; // 4x4 of 3-columns: ∂_kl b
};

class DirectionCosineIeqctJeqc : public DirectionCosineIeqcJeqc {
public:
    DirectionCosineIeqctJeqc();
    DirectionCosineIeqctJeqc(EndFrmsptr frmi, EndFrmsptr frmj, size_t axisi, size_t axisj);

    void initialize() override;
    void initializeGlobally() override;
    void calcPostDynCorrectorIteration() override;
    void preVelIC() override;
    void preAccIC() override;
    double pvaluept() override;
    double ppvalueptpt() override;
    FRowDsptr ppvaluepEIpt() override;
    FRowDsptr ppvaluepEJpt() override;

    double pAijIeJept = 0.0;
    double ppAijIeJeptpt = 0.0;
    FRowDsptr ppAijIeJepEIpt; // 4
    FRowDsptr ppAijIeJepEJpt; // 4
};

} // namespace Qor
