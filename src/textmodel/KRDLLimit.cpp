/*
 * Builds the solver's inequality for a limit of the text model and supplies what differs between
 * rotations and translations: the solver class and the unit. The connector comes from KRDLItemIJ
 * and uses the two marker names, so a limit that takes its markers from a joint needs initMarkers
 * to run before createQor. The limit and the tolerance go through the same evaluation and end up
 * as plain numbers in the solver object.
 */
#include "textmodel/KRDLLimit.h"

#include <cmath>
#include <map>
#include <stack>
#include <stdexcept>

#include "joints/LimitIJ.h"
#include "model/System.h"
#include "model/Units.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "symbolic/Symbolic.h"
#include "symbolic/SymbolicParser.h"
#include "symbolic/UserFunction.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLItemIJ.h"

namespace Qor {

void KRDLLimit::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    // The solver limit would only notice a wrong type when it is first tested, deep in a drag.
    if (type != "=<" && type != "=>") {
        throw std::invalid_argument(fullName("") + ": limit type \"" + type +
                                    "\" is neither \"=<\" nor \"=>\"");
    }
    // Fills qorItem, which the cast below reads; the subclass's qorClassNew decides its class.
    KRDLItemIJ::createQor(system, units);
    auto solverLimit = std::dynamic_pointer_cast<LimitIJ>(qorItem);
    if (!solverLimit) {
        throw std::logic_error(fullName("") + ": solver limit of an unexpected kind");
    }
    system->addLimit(solverLimit);
    SymbolicParser parser;
    parser.owner = solverLimit.get();
    const double unit = limitUnit(*units);
    auto evaluate = [&](const std::string& text) {
        parser.parseUserFunction(std::make_shared<BasicUserFunction>(text, 1.0));
        auto result = parser.stack->top();
        parser.stack->pop();
        // Dividing by the unit turns model units into solver units: with a length unit of 0.1, the
        // text "0.5" gives 5.
        result = Symbolic::times(result, sptrConstant(1.0 / unit));
        result->createQor(system, units);
        result = result->simplified(result);
        double value = result->getValue();
        // Catches an expression that parses but yields an infinity or NaN, which no measured value
        // could be compared with sensibly.
        if (!std::isfinite(value)) {
            throw std::invalid_argument(fullName("") + ": \"" + text + "\" is not a finite number");
        }
        return value;
    };
    solverLimit->limit = evaluate(limit);
    solverLimit->type = type;
    solverLimit->tol = evaluate(tol);
}

void KRDLLimit::initMarkers() {
    if (motionJoint.empty()) {
        return;
    }
    KRDLAssembly* assembly = root();
    auto joint = assembly != nullptr ? assembly->jointAt(motionJoint) : nullptr;
    if (!joint) {
        return;
    }
    // The names are copied, so a later marker change in the joint does not reach the limit.
    markerI = joint->markerI;
    markerJ = joint->markerJ;
}

std::shared_ptr<KRDLRotationLimit> KRDLRotationLimit::With() {
    return CREATE<KRDLRotationLimit>::With();
}

std::string KRDLRotationLimit::classname() {
    return "KRDLRotationLimit";
}

std::shared_ptr<ItemIJ> KRDLRotationLimit::qorClassNew() {
    return RotationLimitIJ::With();
}

double KRDLRotationLimit::limitUnit(const Units& units) {
    return units.angle;
}

std::shared_ptr<KRDLTranslationLimit> KRDLTranslationLimit::With() {
    return CREATE<KRDLTranslationLimit>::With();
}

std::string KRDLTranslationLimit::classname() {
    return "KRDLTranslationLimit";
}

std::shared_ptr<ItemIJ> KRDLTranslationLimit::qorClassNew() {
    return TranslationLimitIJ::With();
}

double KRDLTranslationLimit::limitUnit(const Units& units) {
    return units.length;
}

} // namespace Qor
