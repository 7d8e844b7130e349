/*
 * Stops a joint or limit with an exception naming its run-time class and name when its frames or
 * numbers are unfit for making constraints.
 */
#include "joints/ConstraintSet.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include "model/EndFrameqc.h"
#include "numerics/Exceptions.h"

namespace Qor {

void ConstraintSet::requireFrames() const {
    if (!frmI || !frmJ) {
        throw SimulationStoppingError(plainClassName(typeid(*this)) + " " + name +
                                      " is not connected to two end frames.");
    }
}

void ConstraintSet::requireMovingFrames() const {
    // A null frame fails the cast too, so requireFrames() has to run first if an unconnected set
    // is to get its own message.
    if (!dynamic_cast<EndFrameqc*>(frmI.get()) || !dynamic_cast<EndFrameqc*>(frmJ.get())) {
        throw SimulationStoppingError(plainClassName(typeid(*this)) + " " + name +
                                      " needs end frames that move with their parts.");
    }
}

void ConstraintSet::requireFinite(const char* quantity, double value) const {
    if (!std::isfinite(value)) {
        std::ostringstream s;
        s << plainClassName(typeid(*this)) << " " << name << ": " << quantity << " is not finite (" << value
          << ").";
        throw std::invalid_argument(s.str());
    }
}

} // namespace Qor
