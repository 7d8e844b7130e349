/*
 * Stores a formula's text and factor unparsed, beside a fresh Units.
 */
#include "symbolic/UserFunction.h"

namespace Qor {

BasicUserFunction::BasicUserFunction(const std::string& text, double factor)
    : expression(text), myUnit(factor), units(std::make_shared<Units>()) {}

void BasicUserFunction::initialize() {
    // Pointers copied earlier keep the previous object.
    units = std::make_shared<Units>();
}

} // namespace Qor
