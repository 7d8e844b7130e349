/*
 * Builds each joint by adding three point equations and then the orientation equations of its
 * kind, all inside the lambda given to initializeGloballyWith.
 */
#include "joints/AtPointJoint.h"

#include "joints/ConstVelConstraintIJ.h"

namespace Qor {

void AtPointJoint::createAtPointConstraints() {
    addAtPointConstraint(0);
    addAtPointConstraint(1);
    addAtPointConstraint(2);
}

void RevoluteJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        // Three point and two direction equations make five, leaving only the turn about the
        // common z axis.
        createAtPointConstraints();
        addDirectionCosineConstraint(2, 0);
        addDirectionCosineConstraint(2, 1);
    });
}

void SphericalJoint::initializeGlobally() {
    initializeGloballyWith([this] { createAtPointConstraints(); });
}

void FixedJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        createAtPointConstraints();
        // These three cosines bring the count to six, so no relative motion remains.
        addDirectionCosineConstraint(1, 0);
        addDirectionCosineConstraint(2, 0);
        addDirectionCosineConstraint(2, 1);
    });
}

void UniversalJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        createAtPointConstraints();
        // One cosine makes four equations and leaves two rotations free.
        addDirectionCosineConstraint(2, 2);
    });
}

void ConstantVelocityJoint::connectsItoJ(EndFramePtr frmi, EndFramePtr frmj) {
    connectsItoJWithCopies(frmi, frmj);
}

void ConstantVelocityJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        createAtPointConstraints();
        // cos(xI, yJ) + cos(yI, xJ) = 0
        auto con = ConstVelConstraintIJ::With(frmI, frmJ);
        // Set before the constraint joins the joint, so the sum of cosines is held at zero.
        con->setConstant(0.0);
        addConstraint(con);
    });
}

} // namespace Qor
