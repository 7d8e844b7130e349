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

#include <array>

#include "kinematics/KinematicIeJe.h"

namespace Qor {

class DirectionCosineIecJec : public KinematicIeJe {
public:
    DirectionCosineIecJec();
    DirectionCosineIecJec(EndFramePtr frmi, EndFramePtr frmj, size_t axisi, size_t axisj);

    void calcPostDynCorrectorIteration() override;
    double value() override;

    size_t axisI = SIZE_MAX;
    size_t axisJ = SIZE_MAX;
    double aAijIeJe = 0.0;
    ColPtr aAjOIe; // a
    ColPtr aAjOJe; // b
};

class DirectionCosineIeqcJec : public DirectionCosineIecJec {
public:
    DirectionCosineIeqcJec();
    DirectionCosineIeqcJec(EndFramePtr frmi, EndFramePtr frmj, size_t axisi, size_t axisj);

    void initialize() override;
    void initializeGlobally() override;
    void calcPostDynCorrectorIteration() override;
    RowPtr pvaluepEI() override;
    MatPtr ppvaluepEIpEI() override;

    RowPtr pAijIeJepEI;        // 4
    MatPtr ppAijIeJepEIpEI;    // 4x4, symmetric
    MatPtr pAjOIepEIT;         // 4x3: row k = ∂_k a
    MatOfColPtr ppAjOIepEIpEI; // 4x4 of 3-columns: ∂_kl a

protected:
    // Where ppAjOIepEIpEI was read from (followSecondPartials), and its reading.
    SecondPartialsSource sourceOfppAjOIepEIpEI;
    void takeppAjOIepEIpEI(bool atGlobalInit);
    // The values of ppAjOIepEIpEI in one block, (k, l) at [4k + l], which the recomputation reads
    // (mirrorSecondPartials): rewritten whenever the copy is taken or refilled from the frame, and
    // whenever the member is another object than ppAjOIMirrored, the one they were taken from.
    ContiguousSecondPartials ppAjOIepEIpEIv{};
    MatOfColPtr ppAjOIMirrored;
};

class DirectionCosineIeqcJeqc : public DirectionCosineIeqcJec {
public:
    DirectionCosineIeqcJeqc();
    DirectionCosineIeqcJeqc(EndFramePtr frmi, EndFramePtr frmj, size_t axisi, size_t axisj);

    void initialize() override;
    void initializeGlobally() override;
    void calcPostDynCorrectorIteration() override;
    RowPtr pvaluepEJ() override;
    MatPtr ppvaluepEIpEJ() override;
    MatPtr ppvaluepEJpEJ() override;

    RowPtr pAijIeJepEJ;        // 4
    MatPtr ppAijIeJepEIpEJ;    // 4x4, rows over EI, columns over EJ
    MatPtr ppAijIeJepEJpEJ;    // 4x4, symmetric
    MatPtr pAjOJepEJT;         // 4x3: row k = ∂_k b
    MatOfColPtr ppAjOJepEJpEJ; // 4x4 of 3-columns: ∂_kl b

protected:
    // Where ppAjOJepEJpEJ was read from (followSecondPartials), and its reading.
    SecondPartialsSource sourceOfppAjOJepEJpEJ;
    void takeppAjOJepEJpEJ(bool atGlobalInit);
    // ppAjOJepEJpEJ in one block, kept as ppAjOIepEIpEIv is.
    ContiguousSecondPartials ppAjOJepEJpEJv{};
    MatOfColPtr ppAjOJMirrored;
};

class DirectionCosineIeqctJeqc : public DirectionCosineIeqcJeqc {
public:
    DirectionCosineIeqctJeqc();
    DirectionCosineIeqctJeqc(EndFramePtr frmi, EndFramePtr frmj, size_t axisi, size_t axisj);

    void initialize() override;
    void preVelIC() override;
    void preAccIC() override;
    double pvaluept() override;
    double ppvalueptpt() override;
    RowPtr ppvaluepEIpt() override;
    RowPtr ppvaluepEJpt() override;

    double pAijIeJept = 0.0;
    double ppAijIeJeptpt = 0.0;
    RowPtr ppAijIeJepEIpt; // 4
    RowPtr ppAijIeJepEJpt; // 4
};

} // namespace Qor
