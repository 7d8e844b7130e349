#pragma once

// A formula text as a host wrote it, with the factor that turns its result into solver units. It is a
// node only so that it can travel through the parser's interfaces; it is never evaluated.

#include <memory>
#include <string>

#include "model/Units.h"
#include "symbolic/Symbolic.h"

namespace Qor {

class UserFunction : public Symbolic {};

class BasicUserFunction : public UserFunction {
public:
    // units := a new Units() (every unit 1.0).
    BasicUserFunction(const std::string& expression, double myUnit);

    // units := another new Units().
    void initialize() override;

    std::string expression;
    // The parsed expression is multiplied by this factor.
    double myUnit = 1.0;
    // The unit system under which the text is read.
    std::shared_ptr<Units> units;
};

} // namespace Qor
