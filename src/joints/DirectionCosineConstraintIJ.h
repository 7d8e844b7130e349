#pragma once

// Direction-cosine constraints: G = a·b - constant, a = axis axisI of end frame I, b = axis axisJ of
// end frame J, both unit columns in global axes. With the constant 0 the two axes are perpendicular.
// G depends on orientations only: there are no position blocks, and every partial of G is the
// measure's own object (the chain rule is the identity).
//
//   DirectionCosineConstraintIJ      the axes, the measure, G; type perpendicular
//   DirectionCosineConstraintIqcJc   pGpEI, ppGpEIpEI, iqEI and their fills; torque share
//   DirectionCosineConstraintIqcJqc  pGpEJ, ppGpEIpEJ, ppGpEJpEJ, iqEJ; spec text
//   DirectionCosineConstraintIqctJqc pGpt, ppGpEIpt, ppGpEJpt, ppGptpt; type essential
//
// The torque share on frame I is lam·(a × b): δG = (δθ × a)·b = δθ·(a × b).

#include "joints/ConstraintIJ.h"
#include "kinematics/DirectionCosineIecJec.h"

namespace Qor {

class DirectionCosineConstraintIJ : public ConstraintIJ {
public:
    DirectionCosineConstraintIJ(EndFrmsptr frmi, EndFrmsptr frmj, size_t axisi, size_t axisj);

    void initialize() override;
    // Makes the measure of this level's kind on (I, J, axisI, axisJ) and initialises it.
    virtual void initaAijIeJe();

    void initializeGlobally() override;
    void initializeLocally() override;
    void postInput() override;
    void prePosIC() override;
    void postPosICIteration() override;
    void preVelIC() override;
    void preAccIC() override;
    void simUpdateAll() override;
    // G := a·b - constant
    void calcPostDynCorrectorIteration() override;
    ConstraintType type() override;

    size_t axisI, axisJ;
    std::shared_ptr<KinematicIeJe> aAijIeJe;
};

class DirectionCosineConstraintIqcJc : public DirectionCosineConstraintIJ {
public:
    using Item::fillPosICJacob;

    DirectionCosineConstraintIqcJc(EndFrmsptr frmi, EndFrmsptr frmj, size_t axisi, size_t axisj);

    void initaAijIeJe() override;
    void calcPostDynCorrectorIteration() override;
    void useEquationNumbers() override;
    void fillPosICError(FColDsptr col) override;
    void fillPosICJacob(SpMatDsptr mat) override;
    void fillPosKineJacob(SpMatDsptr mat) override;
    void fillVelICJacob(SpMatDsptr mat) override;
    void fillAccICIterError(FColDsptr col) override;
    // 0.5·B·(lam·pGpEI)
    void addToJointTorqueI(FColDsptr col) override;

    FRowDsptr pGpEI;     // dG/dEI, 4; the measure's object
    FMatDsptr ppGpEIpEI; // 4x4, symmetric; the measure's object
    size_t iqEI = SIZE_MAX;
};

class DirectionCosineConstraintIqcJqc : public DirectionCosineConstraintIqcJc {
public:
    using Item::fillPosICJacob;

    DirectionCosineConstraintIqcJqc(EndFrmsptr frmi, EndFrmsptr frmj, size_t axisi, size_t axisj);

    void initaAijIeJe() override;
    void calcPostDynCorrectorIteration() override;
    void useEquationNumbers() override;
    void fillPosICError(FColDsptr col) override;
    void fillPosICJacob(SpMatDsptr mat) override;
    void fillPosKineJacob(SpMatDsptr mat) override;
    void fillVelICJacob(SpMatDsptr mat) override;
    void fillAccICIterError(FColDsptr col) override;
    // "DirectionCosineConstraintI" + letter of axisI + "J" + letter of axisJ
    std::string constraintSpec() override;

    FRowDsptr pGpEJ;     // dG/dEJ, 4
    FMatDsptr ppGpEIpEJ; // 4x4, rows over EI, columns over EJ
    FMatDsptr ppGpEJpEJ; // 4x4, symmetric
    size_t iqEJ = SIZE_MAX;
};

class DirectionCosineConstraintIqctJqc : public DirectionCosineConstraintIqcJqc {
public:
    DirectionCosineConstraintIqctJqc(EndFrmsptr frmi, EndFrmsptr frmj, size_t axisi, size_t axisj);

    void initaAijIeJe() override;
    // The measure's time partial dG/dt, after the recomputation.
    void preVelIC() override;
    // The mixed partials d2G/dEdt and d2G/dt2, after the recomputation.
    void preAccIC() override;
    // err[iG] -= pGpt
    void fillVelICError(FColDsptr col) override;
    // + 2·ppGpEIpt·qEdotI + 2·ppGpEJpt·qEdotJ + ppGptpt
    void fillAccICIterError(FColDsptr col) override;
    ConstraintType type() override;

    double pGpt;
    FRowDsptr ppGpEIpt;
    FRowDsptr ppGpEJpt;
    double ppGptpt;
};

template <> struct TimeDrivenConstraint<DirectionCosineConstraintIqcJqc> {
    using type = DirectionCosineConstraintIqctJqc;
};

} // namespace Qor
