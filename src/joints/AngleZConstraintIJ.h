#pragma once

// Angle-about-z constraints: G = θ - constant, θ the rotation of end frame J relative to end frame
// I about I's z axis, continuous over turns (the measure keeps the branch nearest its previous
// value). Meant for frames whose z axes other constraints keep parallel. Orientation only: no
// position blocks; the partials are the measure's objects.
//
//   AngleZConstraintIJ      the measure, G; type essential (no time-driven level exists)
//   AngleZConstraintIqcJc   pGpEI, ppGpEIpEI, iqEI and their fills; the torque share
//   AngleZConstraintIqcJqc  pGpEJ, ppGpEIpEJ, ppGpEJpEJ, iqEJ
//
// postInput does not reach the measure: the angle is placed by the measure's first recomputation
// in prePosIC, on the branch [-π, π), and follows by continuity from there. Until then G reads
// the not-set value DBL_MIN minus the constant.

#include "joints/ConstraintIJ.h"
#include "kinematics/AngleZIecJec.h"

namespace Qor {

class AngleZConstraintIJ : public ConstraintIJ {
public:
    AngleZConstraintIJ(EndFrmsptr frmi, EndFrmsptr frmj);

    // An AngleZConstraintIqcJqc, initialised.
    static std::shared_ptr<AngleZConstraintIJ> With(EndFrmsptr frmi, EndFrmsptr frmj);

    void initialize() override;
    // Makes the measure of this level's kind on (I, J), without initialising it: the measure makes
    // its direction-cosine sub-measures at its first initializeLocally.
    virtual void initthezIeJe();

    void initializeGlobally() override;
    void initializeLocally() override;
    void prePosIC() override;
    void postPosICIteration() override;
    void preVelIC() override;
    void preAccIC() override;
    void simUpdateAll() override;
    // G := θ - constant
    void calcPostDynCorrectorIteration() override;
    ConstraintType type() override;
    // "AngleZConstraintIJ"
    std::string constraintSpec() override;

    std::shared_ptr<AngleZIecJec> thezIeJe;
};

class AngleZConstraintIqcJc : public AngleZConstraintIJ {
public:
    using Item::fillPosICJacob;

    AngleZConstraintIqcJc(EndFrmsptr frmi, EndFrmsptr frmj);

    void initthezIeJe() override;
    void calcPostDynCorrectorIteration() override;
    void calc_pGpEI();
    void calc_ppGpEIpEI();
    void useEquationNumbers() override;
    void fillPosICError(FColDsptr col) override;
    void fillPosICJacob(SpMatDsptr mat) override;
    void fillPosKineJacob(SpMatDsptr mat) override;
    void fillVelICJacob(SpMatDsptr mat) override;
    void fillAccICIterError(FColDsptr col) override;
    // 0.5·B·(lam·pGpEI)
    void addToJointTorqueI(FColDsptr col) override;

    FRowDsptr pGpEI;     // 4
    FMatDsptr ppGpEIpEI; // 4x4, symmetric
    size_t iqEI = SIZE_MAX;
};

class AngleZConstraintIqcJqc : public AngleZConstraintIqcJc {
public:
    using Item::fillPosICJacob;

    AngleZConstraintIqcJqc(EndFrmsptr frmi, EndFrmsptr frmj);

    void initthezIeJe() override;
    void calcPostDynCorrectorIteration() override;
    void calc_pGpEJ();
    void calc_ppGpEIpEJ();
    void calc_ppGpEJpEJ();
    void useEquationNumbers() override;
    void fillPosICError(FColDsptr col) override;
    void fillPosICJacob(SpMatDsptr mat) override;
    void fillPosKineJacob(SpMatDsptr mat) override;
    void fillVelICJacob(SpMatDsptr mat) override;
    void fillAccICIterError(FColDsptr col) override;

    FRowDsptr pGpEJ;     // 4
    FMatDsptr ppGpEIpEJ; // 4x4
    FMatDsptr ppGpEJpEJ; // 4x4, symmetric
    size_t iqEJ = SIZE_MAX;
};

} // namespace Qor
