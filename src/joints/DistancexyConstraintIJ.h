#pragma once

// In-plane distance constraints: G = x² + y² - c², with x and y the components of rJ - rI along
// axes 0 and 1 of end frame I and c the wanted distance of origin J from I's z axis. The family owns
// two displacement components along axes of frame I and forms G and its partials itself, by the
// chain rule of the square:
//   dG/da       = 2 (x·x_a + y·y_a)
//   d2G/dadb    = 2 (x_aᵀ·x_b + y_aᵀ·y_b + x·x_ab + y·y_ab)
// where x_ab, y_ab vanish for the blocks XI-XI, XI-XJ, XI-EJ, XJ-XJ and XJ-EJ (the components are
// linear in the positions). Every block of the scheme is present.
//
//   DistancexyConstraintIJ      the two measures, G; type displacement (no time-driven level)
//   DistancexyConstraintIqcJc   the five frame-I blocks, iqXI, iqEI; reaction shares
//   DistancexyConstraintIqcJqc  the nine frame-J and cross blocks, iqXJ, iqEJ; spec text
//
// Origin J on I's z axis (x = y = 0): every first partial is zero. With c = 0 the equation holds
// there; otherwise the zero row cannot be solved and would be dropped as redundant, so the position
// fills stop the run with a message naming the constraint.

#include "joints/ConstraintIJ.h"
#include "kinematics/DispCompIecJecIe.h"

namespace Qor {

class DistancexyConstraintIJ : public ConstraintIJ {
public:
    DistancexyConstraintIJ(EndFramePtr frmi, EndFramePtr frmj);

    // A DistancexyConstraintIqcJqc with its two measures; initialize is not called.
    static std::shared_ptr<DistancexyConstraintIJ> With(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    // xIeJeIe, yIeJeIe := the level's displacement components along axes 0 and 1 of I, initialised.
    virtual void init_xyIeJeIe();

    // {xIeJeIe, yIeJeIe}
    Measures measures() override;
    // G := x² + y² - c²
    void calcPostDynCorrectorIteration() override;
    ConstraintType type() override;

    std::shared_ptr<KinematicIeJe> xIeJeIe;
    std::shared_ptr<KinematicIeJe> yIeJeIe;
};

extern template class ConstraintIqcJcLevel<DistancexyConstraintIJ>;

class DistancexyConstraintIqcJc : public ConstraintIqcJcLevel<DistancexyConstraintIJ> {
public:
    DistancexyConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj);

    void init_xyIeJeIe() override;
    void calcPostDynCorrectorIteration() override;
    void calc_pGpXI();
    void calc_pGpEI();
    void calc_ppGpXIpXI();
    void calc_ppGpXIpEI();
    void calc_ppGpEIpEI();

protected:
    // 2 (x·x_a + y·y_a), a new row.
    RowPtr pGpa(const RowPtr& xa, const RowPtr& ya) const;
    // 2 (x_aᵀ·x_b + y_aᵀ·y_b + x·x_ab + y·y_ab), a new matrix; x_ab and y_ab null where they vanish.
    MatPtr ppGpapb(const RowPtr& xa, const RowPtr& xb, const RowPtr& ya, const RowPtr& yb, const MatPtr& xab,
                   const MatPtr& yab) const;
};

extern template class ConstraintIqcJqcLevel<DistancexyConstraintIqcJc>;

class DistancexyConstraintIqcJqc : public ConstraintIqcJqcLevel<DistancexyConstraintIqcJc> {
public:
    using Item::fillPosICJacob;

    DistancexyConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj);

    void init_xyIeJeIe() override;
    void calcPostDynCorrectorIteration() override;
    void calc_pGpXJ();
    void calc_pGpEJ();
    void calc_ppGpXIpXJ();
    void calc_ppGpEIpXJ();
    void calc_ppGpXJpXJ();
    void calc_ppGpXIpEJ();
    void calc_ppGpEIpEJ();
    void calc_ppGpXJpEJ();
    void calc_ppGpEJpEJ();
    // checkGradient, then the level's fill.
    void fillPosICJacob(SpMatPtr mat) override;
    void fillPosKineJacob(SpMatPtr mat) override;
    // "DistancexyConstraintIJ"
    std::string constraintSpec() override;

protected:
    // Stops the run when G is not zero and every first partial is (see the header comment).
    void checkGradient();
};

} // namespace Qor
