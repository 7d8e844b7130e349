#pragma once

// Translation constraints: G = (rJ - rI)·uI - constant, the component of the vector from origin I
// to origin J along axis `axis` of end frame I. The measure is a displacement component along an
// axis of a third frame K, created with K = I, so the total partials by I's coordinates add the I
// and K parts:
//   pGpEI     = pvaluepEI + pvaluepEK
//   ppGpXIpEI = ppvaluepXIpEK
//   ppGpEIpEI = ppvaluepEIpEI + ppvaluepEIpEK + ppvaluepEIpEKᵀ + ppvaluepEKpEK
//   ppGpEIpXJ = ppvaluepXJpEKᵀ,  ppGpEIpEJ = ppvaluepEJpEKᵀ
// G is linear in both positions and its position partials (-uI, +uI) depend only on I's
// orientation, so the blocks XI-XI, XI-XJ, XI-EJ, XJ-XJ and XJ-EJ vanish and are not kept.
//
//   TranslationConstraintIJ       the axis, the measure, G; type displacement
//   TranslationConstraintIqcJc    pGpXI, pGpEI, ppGpXIpEI, ppGpEIpEI, iqXI, iqEI; reaction shares
//   TranslationConstraintIqcJqc   pGpXJ, pGpEJ, ppGpEIpXJ, ppGpEIpEJ, ppGpEJpEJ, iqXJ, iqEJ; spec
//   TranslationConstraintIqctJqc  the time partials; type essential
//
// The torque share on frame I is lam·(uI × r), r = rJ - rI: δG = r·(δθ × uI) = δθ·(uI × r).

#include "joints/ConstraintIJ.h"
#include "kinematics/DispCompIecJecKec.h"

namespace Qor {

class TranslationConstraintIJ : public ConstraintIJ {
public:
    TranslationConstraintIJ(EndFrmsptr frmi, EndFrmsptr frmj, size_t axs);

    // A TranslationConstraintIqcJqc, initialised, whatever the kind of frame I.
    static std::shared_ptr<TranslationConstraintIJ> With(EndFrmsptr frmi, EndFrmsptr frmj, size_t axs);

    void initialize() override;
    // Makes the measure of this level's kind on (I, J, K = I, axis) and initialises it.
    virtual void initriIeJeIe();

    void initializeGlobally() override;
    void initializeLocally() override;
    void postInput() override;
    void prePosIC() override;
    void postPosICIteration() override;
    void preVelIC() override;
    void preAccIC() override;
    void simUpdateAll() override;
    // G := (rJ - rI)·uI - constant
    void calcPostDynCorrectorIteration() override;
    ConstraintType type() override;

    size_t axis;
    std::shared_ptr<KinematicIeJe> riIeJeIe;
};

class TranslationConstraintIqcJc : public TranslationConstraintIJ {
public:
    using Item::fillPosICJacob;

    TranslationConstraintIqcJc(EndFrmsptr frmi, EndFrmsptr frmj, size_t axs);

    void initriIeJeIe() override;
    void calcPostDynCorrectorIteration() override;
    void useEquationNumbers() override;
    void fillPosICError(FColDsptr col) override;
    void fillPosICJacob(SpMatDsptr mat) override;
    void fillPosKineJacob(SpMatDsptr mat) override;
    void fillVelICJacob(SpMatDsptr mat) override;
    void fillAccICIterError(FColDsptr col) override;
    void addToJointForceI(FColDsptr col) override;
    void addToJointTorqueI(FColDsptr col) override;

    FRowDsptr pGpXI;     // -uI, 3
    FRowDsptr pGpEI;     // 4
    FMatDsptr ppGpXIpEI; // 3x4
    FMatDsptr ppGpEIpEI; // 4x4, symmetric
    size_t iqXI = SIZE_MAX;
    size_t iqEI = SIZE_MAX;
};

class TranslationConstraintIqcJqc : public TranslationConstraintIqcJc {
public:
    using Item::fillPosICJacob;

    TranslationConstraintIqcJqc(EndFrmsptr frmi, EndFrmsptr frmj, size_t axs);

    void initriIeJeIe() override;
    void calcPostDynCorrectorIteration() override;
    void useEquationNumbers() override;
    void fillPosICError(FColDsptr col) override;
    void fillPosICJacob(SpMatDsptr mat) override;
    void fillPosKineJacob(SpMatDsptr mat) override;
    void fillVelICJacob(SpMatDsptr mat) override;
    void fillAccICIterError(FColDsptr col) override;
    // "TranslationConstraintI" + axis letter + "J"
    std::string constraintSpec() override;

    FRowDsptr pGpXJ;     // +uI, 3
    FRowDsptr pGpEJ;     // 4
    FMatDsptr ppGpEIpXJ; // 4x3
    FMatDsptr ppGpEIpEJ; // 4x4
    FMatDsptr ppGpEJpEJ; // 4x4, symmetric
    size_t iqXJ = SIZE_MAX;
    size_t iqEJ = SIZE_MAX;
};

class TranslationConstraintIqctJqc : public TranslationConstraintIqcJqc {
public:
    TranslationConstraintIqctJqc(EndFrmsptr frmi, EndFrmsptr frmj, size_t axs);

    void initriIeJeIe() override;
    void preVelIC() override;
    void preAccIC() override;
    // err[iG] -= pGpt
    void fillVelICError(FColDsptr col) override;
    // + 2·(ppGpXIpt·qXdotI + ppGpEIpt·qEdotI + ppGpXJpt·qXdotJ + ppGpEJpt·qEdotJ) + ppGptpt
    void fillAccICIterError(FColDsptr col) override;
    ConstraintType type() override;

    double pGpt = 0.0;
    FRowDsptr ppGpXIpt;
    FRowDsptr ppGpEIpt;
    FRowDsptr ppGpXJpt;
    FRowDsptr ppGpEJpt;
    double ppGptpt = 0.0;
};

template <> struct TimeDrivenConstraint<TranslationConstraintIqcJqc> {
    using type = TranslationConstraintIqctJqc;
};

} // namespace Qor
