#pragma once

#include <cstddef>
#include <string>

#include "model/Constraint.h"

namespace Qor {

class PartFrame;

// Holds one coordinate of a part frame: axis 0, 1, 2 the position coordinates x, y, z; axis 3 and up
// the Euler parameters (axis 3 the first). G = q[axis] - aConstant, dG/dq = 1 at the coordinate.
// A part fixed by asFixed sets the constant to the coordinate's value at that moment, so the part
// stays where it is.
class AbsConstraint : public Constraint {
public:
    using Constraint::fillPosICJacob;

    explicit AbsConstraint(size_t axis);

    void calcPostDynCorrectorIteration() override;
    // lam at the coordinate's row, then the coordinate's acceleration at row iG.
    void fillAccICIterError(ColPtr col) override;
    // Residual into row iG, then lam at the coordinate's row.
    void fillPosICError(ColPtr col) override;
    // 1 at (iG, iqXplusAxis) and at (iqXplusAxis, iG).
    void fillPosICJacob(SpMatPtr mat) override;
    // 1 at (iG, iqXplusAxis).
    void fillPosKineJacob(SpMatPtr mat) override;
    void fillVelICJacob(SpMatPtr mat) override;
    void useEquationNumbers() override;
    std::string constraintSpec() override;

    PartFrame* partFrame() const;
    // The current value of the held coordinate.
    double coordinate() const;

    size_t axis;
    // Equation number of the held coordinate: the part frame's iqX + axis.
    size_t iqXplusAxis = notNumbered;
};

} // namespace Qor
