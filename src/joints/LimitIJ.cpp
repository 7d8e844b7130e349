/*
 * Makes a limit's single equality constraint on its first global initialisation, with the bound as
 * its constant, and passes later calls on to that constraint.
 */
#include "joints/LimitIJ.h"

#include <stdexcept>

#include "joints/AngleZConstraintIJ.h"
#include "joints/TranslationConstraintIJ.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"

namespace Qor {

void LimitIJ::initializeGloballyWith(const std::function<std::shared_ptr<Constraint>()>& makeConstraint) {
    if (!constraints) {
        ConstraintSet::initialize();
    }
    if (!constraints->empty()) {
        ConstraintSet::initializeGlobally();
        return;
    }
    requireFrames();
    requireMovingFrames();
    requireFinite("limit", limit);
    // The constraint is added only after these checks, so if one throws, the list stays empty.
    requireFinite("tol", tol);
    // Made whether or not the limit is active; the constant is the limit at this moment.
    auto con = makeConstraint();
    // With a limit of 0.5 and a measured value of 0.7, G is 0.2, which a "=<" limit with tol 0.01
    // does not satisfy.
    con->setConstant(limit);
    addConstraint(con);
    if (auto sys = root()) {
        sys->structureChanged = true;
    }
}

std::shared_ptr<RotationLimitIJ> RotationLimitIJ::With() {
    return CREATE<RotationLimitIJ>::With();
}

void RotationLimitIJ::initializeGlobally() {
    initializeGloballyWith([this] { return AngleZConstraintIJ::With(frmI, frmJ); });
}

std::shared_ptr<TranslationLimitIJ> TranslationLimitIJ::With() {
    return CREATE<TranslationLimitIJ>::With();
}

void TranslationLimitIJ::initializeGlobally() {
    initializeGloballyWith([this] { return TranslationConstraintIJ::With(frmI, frmJ, 2); });
}

} // namespace Qor
