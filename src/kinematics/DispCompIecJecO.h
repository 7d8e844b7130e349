#pragma once

// Component of the vector from origin I to origin J along a global axis:
//   value = rOeO(J)[axis] - rOeO(I)[axis]
// The value is linear in the positions (partials -1 / +1 at the axis) and, through
// rOeO = rOpO + A·rpep, quadratic in the Euler parameters of a frame that moves
// only with its part, so those second partials are constant.
//
//   DispCompIecJecO     value only
//   DispCompIeqcJecO    + partials by I's coordinates
//   DispCompIeqcJeqcO   + partials by J's coordinates
//   DispCompIeqctJeqcO  + time partials of a frame I driven by a motion

#include "kinematics/KinematicIeJe.h"

namespace Qor {

class DispCompIecJecO : public KinematicIeJe {
public:
    DispCompIecJecO();
    DispCompIecJecO(EndFrmsptr frmi, EndFrmsptr frmj, size_t axis);

    void calcPostDynCorrectorIteration() override;
    double value() override;

    size_t axis = SIZE_MAX;
    double riIeJeO = 0.0;
};

class DispCompIeqcJecO : public DispCompIecJecO {
public:
    DispCompIeqcJecO();
    DispCompIeqcJecO(EndFrmsptr frmi, EndFrmsptr frmj, size_t axis);

    void initializeGlobally() override;
    void calcPostDynCorrectorIteration() override;
    FRowDsptr pvaluepXI() override;
    FRowDsptr pvaluepEI() override;
    FMatDsptr ppvaluepEIpEI() override;

    // priIeJeOpXI = -e_axis; priIeJeOpEI = -(row axis of I's prOeOpE);
    // ppriIeJeOpEIpEI(k, l) = -(d2 rOeO(I)[axis] / dEI[k] dEI[l]), 4x4, symmetric.
    FRowDsptr priIeJeOpXI, priIeJeOpEI;
    FMatDsptr ppriIeJeOpEIpEI;
};

class DispCompIeqcJeqcO : public DispCompIeqcJecO {
public:
    DispCompIeqcJeqcO();
    DispCompIeqcJeqcO(EndFrmsptr frmi, EndFrmsptr frmj, size_t axis);

    void initializeGlobally() override;
    void calcPostDynCorrectorIteration() override;
    FRowDsptr pvaluepXJ() override;
    FRowDsptr pvaluepEJ() override;
    FMatDsptr ppvaluepEJpEJ() override;

    // priIeJeOpEJ is J's own row of prOeOpE (shared with the end frame).
    FRowDsptr priIeJeOpXJ, priIeJeOpEJ;
    FMatDsptr ppriIeJeOpEJpEJ;
};

class DispCompIeqctJeqcO : public DispCompIeqcJeqcO {
public:
    DispCompIeqctJeqcO();
    DispCompIeqctJeqcO(EndFrmsptr frmi, EndFrmsptr frmj, size_t axis);

    void initializeGlobally() override;
    void calcPostDynCorrectorIteration() override;
    void preVelIC() override;
    void preAccIC() override;
    double pvaluept() override;
    double ppvalueptpt() override;
    FRowDsptr ppvaluepEIpt() override;

    double priIeJeOpt = 0.0;
    double ppriIeJeOptpt = 0.0;
    FRowDsptr ppriIeJeOpEIpt;
};

} // namespace Qor
