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
    DistIecJec(EndFrmsptr frmi, EndFrmsptr frmj);

    void calcPostDynCorrectorIteration() override;
    double value() override;

    // The unit vectors, then each level's partials; returns at once while d = 0.
    virtual void calcPrivate();

    double distIeJe = 0.0;
    FColDsptr rIeJeO;  // r
    FColDsptr uIeJeO;  // u = r/d
    FColDsptr muIeJeO; // -u

protected:
    // True when d is too small for 1/d to be finite (d = 0 included).
    bool coincident() const;
};

class DistIeqcJec : public DistIecJec {
public:
    DistIeqcJec();
    DistIeqcJec(EndFrmsptr frmi, EndFrmsptr frmj);

    void initialize() override;
    void calcPrivate() override;
    FRowDsptr pvaluepXI() override;
    FRowDsptr pvaluepEI() override;
    FMatDsptr ppvaluepXIpXI() override;
    FMatDsptr ppvaluepXIpEI() override;
    FMatDsptr ppvaluepEIpEI() override;

    FRowDsptr pdistpXI;     // 3
    FRowDsptr pdistpEI;     // 4
    FMatDsptr ppdistpXIpXI; // 3x3, symmetric
    FMatDsptr ppdistpXIpEI; // 3x4
    FMatDsptr ppdistpEIpEI; // 4x4, symmetric
    FMatDsptr prIeOpEIT;    // 4x3, P_Iᵀ: row l = partial of origin I by EI[l]
};

class DistIeqcJeqc : public DistIeqcJec {
public:
    DistIeqcJeqc();
    DistIeqcJeqc(EndFrmsptr frmi, EndFrmsptr frmj);

    void initialize() override;
    void calcPrivate() override;
    FRowDsptr pvaluepXJ() override;
    FRowDsptr pvaluepEJ() override;
    FMatDsptr ppvaluepXIpXJ() override;
    FMatDsptr ppvaluepXIpEJ() override;
    FMatDsptr ppvaluepEIpXJ() override;
    FMatDsptr ppvaluepEIpEJ() override;
    FMatDsptr ppvaluepXJpXJ() override;
    FMatDsptr ppvaluepXJpEJ() override;
    FMatDsptr ppvaluepEJpEJ() override;

    FRowDsptr pdistpXJ;     // 3
    FRowDsptr pdistpEJ;     // 4
    FMatDsptr ppdistpXIpXJ; // 3x3
    FMatDsptr ppdistpXIpEJ; // 3x4
    FMatDsptr ppdistpEIpXJ; // 4x3
    FMatDsptr ppdistpEIpEJ; // 4x4
    FMatDsptr ppdistpXJpXJ; // 3x3, symmetric
    FMatDsptr ppdistpXJpEJ; // 3x4
    FMatDsptr ppdistpEJpEJ; // 4x4, symmetric
};

} // namespace Qor
