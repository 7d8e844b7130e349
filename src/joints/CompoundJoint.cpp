/*
 * Builds the constraint sets of four joints by handing initializeGloballyWith a callback that
 * creates and adds each equation. Three of them share the in-plane distance helper, while
 * SphSphJoint measures the distance in all three directions.
 */
#include "joints/CompoundJoint.h"

#include "joints/DistanceConstraintIJ.h"
#include "joints/DistancexyConstraintIJ.h"

namespace Qor {

void CompoundJoint::addInPlaneDistanceConstraint() {
    requireFinite("distanceIJ", distanceIJ);
    auto con = DistancexyConstraintIJ::With(frmI, frmJ);
    con->setConstant(distanceIJ);
    addConstraint(con);
}

void RevCylJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        addInPlaneDistanceConstraint();
        // Holding axis 2 perpendicular to both axis 0 and axis 1 of the other frame leaves the two
        // z axes parallel.
        addDirectionCosineConstraint(2, 0);
        addDirectionCosineConstraint(2, 1);
    });
}

void RevRevJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        addInPlaneDistanceConstraint();
        addTranslationConstraint(2);
        addDirectionCosineConstraint(2, 0);
        addDirectionCosineConstraint(2, 1);
    });
}

void CylSphJoint::initializeGlobally() {
    initializeGloballyWith([this] { addInPlaneDistanceConstraint(); });
}

void SphSphJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        // |rJ - rI| - distanceIJ = 0
        requireFinite("distanceIJ", distanceIJ);
        auto con = DistanceConstraintIJ::With(frmI, frmJ);
        con->setConstant(distanceIJ);
        addConstraint(con);
    });
}

} // namespace Qor
