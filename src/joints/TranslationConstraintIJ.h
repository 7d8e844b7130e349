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
    TranslationConstraintIJ(EndFramePtr frmi, EndFramePtr frmj, size_t axs);

    // A TranslationConstraintIqcJqc, initialised, whatever the kind of frame I.
    static std::shared_ptr<TranslationConstraintIJ> With(EndFramePtr frmi, EndFramePtr frmj, size_t axs);

    void initialize() override;
    // Makes the measure of this level's kind on (I, J, K = I, axis) and initialises it.
    virtual void initriIeJeIe();

    // {riIeJeIe, nullptr}
    Measures measures() override;
    // G := (rJ - rI)·uI - constant
    void calcPostDynCorrectorIteration() override;
    ConstraintType type() override;

    size_t axis;
    std::shared_ptr<KinematicIeJe> riIeJeIe;
};

extern template class ConstraintIqcJcLevel<TranslationConstraintIJ>;

class TranslationConstraintIqcJc : public ConstraintIqcJcLevel<TranslationConstraintIJ> {
public:
    TranslationConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj, size_t axs);

    void initriIeJeIe() override;
    void calcPostDynCorrectorIteration() override;
};

extern template class ConstraintIqcJqcLevel<TranslationConstraintIqcJc>;

class TranslationConstraintIqcJqc : public ConstraintIqcJqcLevel<TranslationConstraintIqcJc> {
public:
    TranslationConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj, size_t axs);

    void initriIeJeIe() override;
    void calcPostDynCorrectorIteration() override;
    // "TranslationConstraintI" + axis letter + "J"
    std::string constraintSpec() override;
};

extern template class ConstraintIqctJqcLevel<TranslationConstraintIqcJqc>;

class TranslationConstraintIqctJqc : public ConstraintIqctJqcLevel<TranslationConstraintIqcJqc> {
public:
    TranslationConstraintIqctJqc(EndFramePtr frmi, EndFramePtr frmj, size_t axs);

    void initriIeJeIe() override;
    void preVelIC() override;
    void preAccIC() override;
};

template <> struct TimeDrivenConstraint<TranslationConstraintIqcJqc> {
    using type = TranslationConstraintIqctJqc;
};

} // namespace Qor
