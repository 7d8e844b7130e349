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
    DistanceConstraintIJ(EndFrmsptr frmi, EndFrmsptr frmj);

    // A DistanceConstraintIqcJqc with its measure; keeps the clock name and the 0.0 constant of
    // construction (initialize is not called).
    static std::shared_ptr<DistanceConstraintIJ> With(EndFrmsptr frmi, EndFrmsptr frmj);

    void initialize() override;
    // Makes the distance measure of this level's kind and initialises it; replaces any earlier one.
    virtual void init_distIeJe();

    void initializeGlobally() override;
    void initializeLocally() override;
    void postInput() override;
    void prePosIC() override;
    void postPosICIteration() override;
    void preVelIC() override;
    void preAccIC() override;
    void simUpdateAll() override;
    // G := d - constant
    void calcPostDynCorrectorIteration() override;
    ConstraintType type() override;

    std::shared_ptr<DistIecJec> distIeJe;
};

class DistanceConstraintIqcJc : public DistanceConstraintIJ {
public:
    using Item::fillPosICJacob;

    DistanceConstraintIqcJc(EndFrmsptr frmi, EndFrmsptr frmj);

    void init_distIeJe() override;
    void calcPostDynCorrectorIteration() override;
    void useEquationNumbers() override;
    void fillPosICError(FColDsptr col) override;
    void fillPosICJacob(SpMatDsptr mat) override;
    void fillPosKineJacob(SpMatDsptr mat) override;
    void fillVelICJacob(SpMatDsptr mat) override;
    void fillAccICIterError(FColDsptr col) override;
    void addToJointForceI(FColDsptr col) override;
    void addToJointTorqueI(FColDsptr col) override;

    FRowDsptr pGpXI;     // -u, 3
    FRowDsptr pGpEI;     // 4
    FMatDsptr ppGpXIpXI; // 3x3
    FMatDsptr ppGpXIpEI; // 3x4
    FMatDsptr ppGpEIpEI; // 4x4
    size_t iqXI = SIZE_MAX;
    size_t iqEI = SIZE_MAX;
};

class DistanceConstraintIqcJqc : public DistanceConstraintIqcJc {
public:
    using Item::fillPosICJacob;

    DistanceConstraintIqcJqc(EndFrmsptr frmi, EndFrmsptr frmj);

    void init_distIeJe() override;
    void calcPostDynCorrectorIteration() override;
    void useEquationNumbers() override;
    void fillPosICError(FColDsptr col) override;
    void fillPosICJacob(SpMatDsptr mat) override;
    void fillPosKineJacob(SpMatDsptr mat) override;
    void fillVelICJacob(SpMatDsptr mat) override;
    void fillAccICIterError(FColDsptr col) override;
    // "DistanceConstraintIJ"
    std::string constraintSpec() override;

    FRowDsptr pGpXJ;     // +u, 3
    FRowDsptr pGpEJ;     // 4
    FMatDsptr ppGpXIpXJ; // 3x3
    FMatDsptr ppGpEIpXJ; // 4x3
    FMatDsptr ppGpXJpXJ; // 3x3
    FMatDsptr ppGpXIpEJ; // 3x4
    FMatDsptr ppGpEIpEJ; // 4x4
    FMatDsptr ppGpXJpEJ; // 3x4
    FMatDsptr ppGpEJpEJ; // 4x4
    size_t iqXJ = SIZE_MAX;
    size_t iqEJ = SIZE_MAX;

protected:
    // Stops the run when G is not zero and every first partial is (see the header comment).
    void checkGradient();
};

class DistanceConstraintIqctJqc : public DistanceConstraintIqcJqc {
public:
    // Builds its parts, then fails with "To be implemented.".
    DistanceConstraintIqctJqc(EndFrmsptr frmi, EndFrmsptr frmj);

    ConstraintType type() override;

    double pGpt = 0.0;
    FRowDsptr ppGpXIpt;
    FRowDsptr ppGpEIpt;
    FRowDsptr ppGpXJpt;
    FRowDsptr ppGpEJpt;
    double ppGptpt = 0.0;
};

} // namespace Qor
