/*
 * Hands initializeGloballyWith, for each joint kind, a lambda that adds its direction-cosine
 * equations and no position equation.
 */
#include "joints/AngleJoint.h"

#include <cmath>

namespace Qor {

void AngleJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        // The angle is checked before its cosine becomes the constraint's constant: 0 gives 1, π/3
        // gives 0.5.
        requireFinite("theIzJz", theIzJz);
        addDirectionCosineConstraint(2, 2, std::cos(theIzJz));
    });
}

void ParallelAxesJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        addDirectionCosineConstraint(2, 0);
        addDirectionCosineConstraint(2, 1);
    });
}

void PerpendicularJoint::initializeGlobally() {
    initializeGloballyWith([this] { addDirectionCosineConstraint(2, 2); });
}

void NoRotationJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        addDirectionCosineConstraint(1, 0);
        addDirectionCosineConstraint(2, 0);
        addDirectionCosineConstraint(2, 1);
    });
}

} // namespace Qor
