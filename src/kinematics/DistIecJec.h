#pragma once

// Distance between the origins of frames I and J, d = |r|, r = rOeO(J) - rOeO(I), u = r/d.
// With r_a the partial of r by a coordinate block a (-1 for XI, +1 for XJ, -P_I for EI, +P_J for
// EJ, P_F being the 3x4 partial of origin F by its part's Euler parameters) and r_ab its second
// partial (-PP_I for EI-EI, +PP_J for EJ-EJ, zero otherwise):
//   d_a  = u · r_a
//   d_ab = (r_a · r_b + r · r_ab - d_a d_b) / d
// At coincident origins (d = 0) the direction is undefined: the value is 0 and the unit vectors
// and partials keep those of the last recomputation with a non-zero distance (zeros before any).
//
//   DistIecJec     the distance and the unit vectors
//   DistIeqcJec    + partials by I's coordinates
//   DistIeqcJeqc   + partials by J's coordinates and the I-J cross partials

#include "kinematics/KinematicIeJe.h"

namespace Qor {

class DistIecJec : public KinematicIeJe {
public:
    DistIecJec();
    DistIecJec(EndFramePtr frmi, EndFramePtr frmj);

    void calcPostDynCorrectorIteration() override;
    double value() override;

    // The unit vectors, then each level's partials; returns at once while d = 0.
    virtual void calcPrivate();

    double distIeJe = 0.0;
    ColPtr rIeJeO;  // r
    ColPtr uIeJeO;  // u = r/d
    ColPtr muIeJeO; // -u

protected:
    // True when d is too small for 1/d to be finite (d = 0 included).
    bool coincident() const;
};

class DistIeqcJec : public DistIecJec {
public:
    DistIeqcJec();
    DistIeqcJec(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    void calcPrivate() override;
    RowPtr pvaluepXI() override;
    RowPtr pvaluepEI() override;
    MatPtr ppvaluepXIpXI() override;
    MatPtr ppvaluepXIpEI() override;
    MatPtr ppvaluepEIpEI() override;

    RowPtr pdistpXI;     // 3
    RowPtr pdistpEI;     // 4
    MatPtr ppdistpXIpXI; // 3x3, symmetric
    MatPtr ppdistpXIpEI; // 3x4
    MatPtr ppdistpEIpEI; // 4x4, symmetric
    MatPtr prIeOpEIT;    // 4x3, P_Iᵀ: row l = partial of origin I by EI[l]
};

class DistIeqcJeqc : public DistIeqcJec {
public:
    DistIeqcJeqc();
    DistIeqcJeqc(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    void calcPrivate() override;
    RowPtr pvaluepXJ() override;
    RowPtr pvaluepEJ() override;
    MatPtr ppvaluepXIpXJ() override;
    MatPtr ppvaluepXIpEJ() override;
    MatPtr ppvaluepEIpXJ() override;
    MatPtr ppvaluepEIpEJ() override;
    MatPtr ppvaluepXJpXJ() override;
    MatPtr ppvaluepXJpEJ() override;
    MatPtr ppvaluepEJpEJ() override;

    RowPtr pdistpXJ;     // 3
    RowPtr pdistpEJ;     // 4
    MatPtr ppdistpXIpXJ; // 3x3
    MatPtr ppdistpXIpEJ; // 3x4
    MatPtr ppdistpEIpXJ; // 4x3
    MatPtr ppdistpEIpEJ; // 4x4
    MatPtr ppdistpXJpXJ; // 3x3, symmetric
    MatPtr ppdistpXJpEJ; // 3x4
    MatPtr ppdistpEJpEJ; // 4x4, symmetric
};

} // namespace Qor
