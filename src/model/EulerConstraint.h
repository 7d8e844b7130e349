#pragma once

#include <memory>
#include <string>

#include "model/Constraint.h"

namespace Qor {

template <typename T> class FullRow;
class PartFrame;

// The normalisation of a part frame's Euler parameters:
//   G = qE·qE - 1,  dG/dqE = 2·qEᵀ (the row pGpE),  d2G/dqE2 = 2·I.
// Its owner is the part frame; e0 is the equation number of the frame's first Euler parameter.
class EulerConstraint : public Constraint {
public:
    using Constraint::fillPosICJacob;

    EulerConstraint();
    explicit EulerConstraint(const std::string& str);

    void calcPostDynCorrectorIteration() override;
    // col[e0 + i] += lam·pGpE[i]; col[iG] += pGpE·qEddot + 2·(qEdot·qEdot).
    void fillAccICIterError(ColPtr col) override;
    // Residual into row iG, then col[e0 + i] += lam·pGpE[i].
    void fillPosICError(ColPtr col) override;
    // pGpE in row iG, its transpose in column iG, 2·lam on the four diagonal entries of the qE block.
    void fillPosICJacob(SpMatPtr mat) override;
    // pGpE in row iG.
    void fillPosKineJacob(SpMatPtr mat) override;
    // pGpE in row iG and its transpose in column iG.
    void fillVelICJacob(SpMatPtr mat) override;
    // As Constraint, then makes the row pGpE of 4.
    void initialize() override;
    void useEquationNumbers() override;
    std::string constraintSpec() override;

    PartFrame* partFrame() const;

    // pGpE(i) = dG / dqE[i]; a row of 4.
    std::shared_ptr<FullRow<double>> pGpE;
    size_t iqE = notNumbered;

private:
    void addTransposeInColumn(const SpMatPtr& mat);
};

} // namespace Qor
