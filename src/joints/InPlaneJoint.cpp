/*
 * Holds one translation along z and adds the orientation constraints of the kind, through
 * initializeGloballyWith.
 */
#include "joints/InPlaneJoint.h"

namespace Qor {

// The offset is copied into the constraint, so a later change of the field does not move the
// plane.
void InPlaneJoint::createInPlaneConstraint() {
    requireFinite("offset", offset);
    addTranslationConstraint(2, offset);
}

void PlanarJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        createInPlaneConstraint();
        addDirectionCosineConstraint(2, 0);
        addDirectionCosineConstraint(2, 1);
    });
}

void PointInPlaneJoint::initializeGlobally() {
    initializeGloballyWith([this] { createInPlaneConstraint(); });
}

void LineInPlaneJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        createInPlaneConstraint();
        addDirectionCosineConstraint(2, 2);
    });
}

} // namespace Qor
