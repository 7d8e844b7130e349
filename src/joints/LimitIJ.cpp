#include "joints/LimitIJ.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "joints/AngleZConstraintIJ.h"
#include "joints/TranslationConstraintIJ.h"
#include "model/EndFrameqc.h"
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
    if (!frmI || !frmJ) {
        throw SimulationStoppingError(classname() + " " + name + " is not connected to two end frames.");
    }
    if (!dynamic_cast<EndFrameqc*>(frmI.get()) || !dynamic_cast<EndFrameqc*>(frmJ.get())) {
        throw SimulationStoppingError(classname() + " " + name + " needs end frames that move with their parts.");
    }
    for (auto [quantity, value] : {std::pair{"limit", limit}, std::pair{"tol", tol}}) {
        if (!std::isfinite(value)) {
            std::ostringstream s;
            s << classname() << " " << name << ": " << quantity << " is not finite (" << value << ").";
            throw std::invalid_argument(s.str());
        }
    }
    // Made whether or not the limit is active; the constant is the limit at this moment.
    auto con = makeConstraint();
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
