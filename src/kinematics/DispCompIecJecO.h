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
    DispCompIecJecO(EndFramePtr frmi, EndFramePtr frmj, size_t axis);

    void calcPostDynCorrectorIteration() override;
    double value() override;

    size_t axis = SIZE_MAX;
    double riIeJeO = 0.0;
};

class DispCompIeqcJecO : public DispCompIecJecO {
public:
    DispCompIeqcJecO();
    DispCompIeqcJecO(EndFramePtr frmi, EndFramePtr frmj, size_t axis);

    void initializeGlobally() override;
    void calcPostDynCorrectorIteration() override;
    RowPtr pvaluepXI() override;
    RowPtr pvaluepEI() override;
    MatPtr ppvaluepEIpEI() override;

    // priIeJeOpXI = -e_axis; priIeJeOpEI = -(row axis of I's prOeOpE);
    // ppriIeJeOpEIpEI(k, l) = -(d2 rOeO(I)[axis] / dEI[k] dEI[l]), 4x4, symmetric.
    RowPtr priIeJeOpXI, priIeJeOpEI;
    MatPtr ppriIeJeOpEIpEI;

protected:
    // Where ppriIeJeOpEIpEI was read from (followSecondPartials), and its reading.
    SecondPartialsSource sourceOfppriIeJeOpEIpEI;
    void takeppriIeJeOpEIpEI(bool atGlobalInit);
};

class DispCompIeqcJeqcO : public DispCompIeqcJecO {
public:
    DispCompIeqcJeqcO();
    DispCompIeqcJeqcO(EndFramePtr frmi, EndFramePtr frmj, size_t axis);

    void initializeGlobally() override;
    void calcPostDynCorrectorIteration() override;
    RowPtr pvaluepXJ() override;
    RowPtr pvaluepEJ() override;
    MatPtr ppvaluepEJpEJ() override;

    // priIeJeOpEJ is J's own row of prOeOpE (shared with the end frame).
    RowPtr priIeJeOpXJ, priIeJeOpEJ;
    MatPtr ppriIeJeOpEJpEJ;

protected:
    // Where ppriIeJeOpEJpEJ was read from (followSecondPartials), and its reading.
    SecondPartialsSource sourceOfppriIeJeOpEJpEJ;
    void takeppriIeJeOpEJpEJ(bool atGlobalInit);
};

class DispCompIeqctJeqcO : public DispCompIeqcJeqcO {
public:
    DispCompIeqctJeqcO();
    DispCompIeqctJeqcO(EndFramePtr frmi, EndFramePtr frmj, size_t axis);

    void preVelIC() override;
    void preAccIC() override;
    double pvaluept() override;
    double ppvalueptpt() override;
    RowPtr ppvaluepEIpt() override;

    double priIeJeOpt = 0.0;
    double ppriIeJeOptpt = 0.0;
    RowPtr ppriIeJeOpEIpt;
};

} // namespace Qor
