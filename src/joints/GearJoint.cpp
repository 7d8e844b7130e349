/*
 * Creates the one constraint of each ratio-coupled joint inside initializeGloballyWith, which runs
 * the lambda only while the joint has no constraints. Parameters are checked before the constraint
 * is built, then copied into it. Later changes to the joint's fields therefore do not reach an
 * existing constraint.
 */
#include "joints/GearJoint.h"

#include <cfloat>

#include "joints/GearConstraintIJ.h"
#include "joints/RackPinConstraintIJ.h"
#include "joints/ScrewConstraintIJ.h"
#include "numerics/Exceptions.h"

namespace Qor {

void GearJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        requireFinite("radiusI", radiusI);
        requireFinite("radiusJ", radiusJ);
        if (radiusI == 0.0 || radiusJ == 0.0) {
            throw SimulationStoppingError("Gear radius is zero.");
        }
        auto con = GearConstraintIJ::With(frmI, frmJ);
        con->radiusI = radiusI;
        con->radiusJ = radiusJ;
        // With leaves the constant at 0.0, which postInput would keep as a wanted phase; DBL_MIN
        // makes it take the assembled one.
        con->setConstant(DBL_MIN);
        addConstraint(con);
    });
}

// The copies must be made before initialisation, since the constraint is built on frmI and frmJ as
// they stand then.
void RackPinJoint::connectsItoJ(EndFramePtr frmi, EndFramePtr frmj) {
    connectsItoJWithCopies(frmi, frmj);
}

void RackPinJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        requireFinite("pitchRadius", pitchRadius);
        auto con = RackPinConstraintIJ::With(frmI, frmJ);
        con->pitchRadius = pitchRadius;
        con->setConstant(DBL_MIN);
        addConstraint(con);
    });
}

void ScrewJoint::connectsItoJ(EndFramePtr frmi, EndFramePtr frmj) {
    connectsItoJWithCopies(frmi, frmj);
}

void ScrewJoint::initializeGlobally() {
    initializeGloballyWith([this] {
        requireFinite("pitch", pitch);
        auto con = ScrewConstraintIJ::With(frmI, frmJ);
        con->pitch = pitch;
        con->setConstant(DBL_MIN);
        addConstraint(con);
    });
}

} // namespace Qor
