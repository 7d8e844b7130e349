#pragma once

// Distance constraints: G = d - constant, d = |rJ - rI| the distance between the origins of end
// frames I and J, the constant the wanted distance. Every partial of G is the distance measure's
// own object (dG = dd); all blocks of the scheme are present.
//
//   DistanceConstraintIJ      the measure, G; type displacement
//   DistanceConstraintIqcJc   the five frame-I blocks, iqXI, iqEI; reaction shares
//   DistanceConstraintIqcJqc  the nine frame-J and cross blocks, iqXJ, iqEJ; spec text
//   DistanceConstraintIqctJqc no time-driven distance is provided: its construction fails
//
// Coincident origins: the measure keeps the partials of its last non-zero distance, a well-defined
// direction. Where it has none (the origins coincide from the start) the gradient is zero; with a
// residual that is not zero such a row cannot be solved and would be dropped as redundant, so the
// position fills stop the run with a message naming the constraint instead.

#include "joints/ConstraintIJ.h"
#include "kinematics/DistIecJec.h"

namespace Qor {

class DistanceConstraintIJ : public ConstraintIJ {
public:
    DistanceConstraintIJ(EndFramePtr frmi, EndFramePtr frmj);

    // A DistanceConstraintIqcJqc with its measure; keeps the clock name and the 0.0 constant of
    // construction (initialize is not called).
    static std::shared_ptr<DistanceConstraintIJ> With(EndFramePtr frmi, EndFramePtr frmj);

    void initialize() override;
    // Makes the distance measure of this level's kind and initialises it; replaces any earlier one.
    virtual void init_distIeJe();

    // {distIeJe, nullptr}
    Measures measures() override;
    // G := d - constant
    void calcPostDynCorrectorIteration() override;
    ConstraintType type() override;

    std::shared_ptr<DistIecJec> distIeJe;
};

extern template class ConstraintIqcJcLevel<DistanceConstraintIJ>;

class DistanceConstraintIqcJc : public ConstraintIqcJcLevel<DistanceConstraintIJ> {
public:
    DistanceConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj);

    void init_distIeJe() override;
    void calcPostDynCorrectorIteration() override;
};

extern template class ConstraintIqcJqcLevel<DistanceConstraintIqcJc>;

class DistanceConstraintIqcJqc : public ConstraintIqcJqcLevel<DistanceConstraintIqcJc> {
public:
    using Item::fillPosICJacob;

    DistanceConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj);

    void init_distIeJe() override;
    void calcPostDynCorrectorIteration() override;
    // checkGradient, then the level's fill.
    void fillPosICJacob(SpMatPtr mat) override;
    void fillPosKineJacob(SpMatPtr mat) override;
    // "DistanceConstraintIJ"
    std::string constraintSpec() override;

protected:
    // Stops the run when G is not zero and every first partial is (see the header comment).
    void checkGradient();
};

extern template class ConstraintIqctJqcLevel<DistanceConstraintIqcJqc>;

class DistanceConstraintIqctJqc : public ConstraintIqctJqcLevel<DistanceConstraintIqcJqc> {
public:
    // Builds its parts, then fails with "To be implemented.".
    DistanceConstraintIqctJqc(EndFramePtr frmi, EndFramePtr frmj);
};

} // namespace Qor
