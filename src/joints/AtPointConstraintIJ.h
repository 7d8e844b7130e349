#pragma once

// Point-coincidence constraints: G = rOeO(J)[a] - rOeO(I)[a] - constant, one global component a of
// the vector from origin I to origin J. Three of them (a = x, y, z) make the origins coincide.
// The partials by the positions are -1 (frame I) and +1 (frame J) at coordinate a; the only second
// partials are the Euler-parameter blocks of each frame, constant for a frame that moves only with
// its part (the origin is quadratic in E), so they are taken once at initializeGlobally.
//
//   AtPointConstraintIJ      the axis, the measure, G; type displacement
//   AtPointConstraintIqcJc   pGpEI, ppGpEIpEI, the column iqXI + a and iqEI; reaction shares
//   AtPointConstraintIqcJqc  pGpEJ, ppGpEJpEJ, the column iqXJ + a and iqEJ; spec text
//   AtPointConstraintIqctJqc pGpt, ppGpEIpt, ppGptpt; ppGpEIpEI refreshed at every recomputation
//                            (it varies with time for a driven frame); type essential

#include "joints/ConstraintIJ.h"
#include "kinematics/DispCompIecJecO.h"

namespace Qor {

class AtPointConstraintIJ : public ConstraintIJ {
public:
    AtPointConstraintIJ(EndFramePtr frmi, EndFramePtr frmj, size_t axis);

    void initialize() override;
    // Makes the measure of this level's kind on (I, J, axis) and initialises it.
    virtual void initriIeJeO();

    // {riIeJeO, nullptr}
    Measures measures() override;
    // G := rOeO(J)[a] - rOeO(I)[a] - constant
    void calcPostDynCorrectorIteration() override;
    ConstraintType type() override;

    size_t axis;
    std::shared_ptr<KinematicIeJe> riIeJeO;
};

class AtPointConstraintIqcJc : public AtPointConstraintIJ {
public:
    using Item::fillPosICJacob;

    AtPointConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj, size_t axis);

    void initriIeJeO() override;
    void initializeGlobally() override;
    void calcPostDynCorrectorIteration() override;
    void useEquationNumbers() override;
    void fillPosICError(ColPtr col) override;
    void fillPosICJacob(SpMatPtr mat) override;
    void fillPosKineJacob(SpMatPtr mat) override;
    void fillVelICJacob(SpMatPtr mat) override;
    void fillAccICIterError(ColPtr col) override;
    // -lam at component a
    void addToJointForceI(ColPtr col) override;
    // The force acts at the origin of frame I: zero apart from rounding.
    void addToJointTorqueI(ColPtr col) override;

    RowPtr pGpEI;               // dG/dEI, 4
    MatPtr ppGpEIpEI;           // 4x4, symmetric
    size_t iqXIaxis = SIZE_MAX; // iqXI + a: the one position coordinate of I's part in G
    size_t iqEI = SIZE_MAX;
};

class AtPointConstraintIqcJqc : public AtPointConstraintIqcJc {
public:
    using Item::fillPosICJacob;

    AtPointConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj, size_t axis);

    void initriIeJeO() override;
    void initializeGlobally() override;
    void calcPostDynCorrectorIteration() override;
    void useEquationNumbers() override;
    void fillPosICError(ColPtr col) override;
    void fillPosICJacob(SpMatPtr mat) override;
    void fillPosKineJacob(SpMatPtr mat) override;
    void fillVelICJacob(SpMatPtr mat) override;
    void fillAccICIterError(ColPtr col) override;
    // "AtPointConstraintIJ" + "X", "Y" or "Z"
    std::string constraintSpec() override;

    RowPtr pGpEJ;               // dG/dEJ, 4
    MatPtr ppGpEJpEJ;           // 4x4, symmetric
    size_t iqXJaxis = SIZE_MAX; // iqXJ + a
    size_t iqEJ = SIZE_MAX;
};

extern template class ConstraintIqctJqcLevel<AtPointConstraintIqcJqc>;

class AtPointConstraintIqctJqc : public ConstraintIqctJqcLevel<AtPointConstraintIqcJqc> {
public:
    AtPointConstraintIqctJqc(EndFramePtr frmi, EndFramePtr frmj, size_t axis);

    void initriIeJeO() override;
    // The measure's, then ppGpEJpEJ only: I's block is taken at every recomputation.
    void initializeGlobally() override;
    void calcPostDynCorrectorIteration() override;
    void preVelIC() override;
    void preAccIC() override;
};

template <> struct TimeDrivenConstraint<AtPointConstraintIqcJqc> { using type = AtPointConstraintIqctJqc; };

} // namespace Qor
