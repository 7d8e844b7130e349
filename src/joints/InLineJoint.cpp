/*
 * Adds two translation constraints and then the orientation constraints of the kind, through
 * initializeGloballyWith.
 */
#include "joints/InLineJoint.h"

namespace Qor {

void InLineJoint::createInLineConstraints() {
    addTranslationConstraint(0);
    addTranslationConstraint(1);
}

void CylindricalJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        createInLineConstraints();
        addDirectionCosineConstraint(2, 0);
        addDirectionCosineConstraint(2, 1);
    });
}

// Two translations and three direction cosines make five equations, which leave sliding along z;
// the cylindrical joint's four also leave the turn about it.
void TranslationalJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        createInLineConstraints();
        addDirectionCosineConstraint(1, 0);
        addDirectionCosineConstraint(2, 0);
        addDirectionCosineConstraint(2, 1);
    });
}

void PointInLineJoint::initializeGlobally() {
    initializeGloballyWith([this] { createInLineConstraints(); });
}

} // namespace Qor
