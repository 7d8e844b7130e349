/*
 * Prepares the run settings, turns the gravity vector into a solver force and ties the time symbol
 * to the solver's clock. The two createQor methods are the meeting points with the solver: gravity
 * is divided by its unit on the way in, while time is multiplied by its unit so that expressions
 * see it in the model's scale. Both refuse to run without a system and units, and gravity is
 * checked before anything is added to the system.
 */
#include "textmodel/KRDLSettings.h"

#include <cmath>
#include <ostream>
#include <stdexcept>

#include "model/ConstantGravity.h"
#include "model/System.h"
#include "model/Units.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "symbolic/FunctionWithManyArgs.h"
#include "symbolic/Symbolic.h"

namespace Qor {

// ---- KRDLSimulationParameters ----

std::shared_ptr<KRDLSimulationParameters> KRDLSimulationParameters::With() {
    return CREATE<KRDLSimulationParameters>::With();
}

// Because tend equals tstart, invalidSetting counts neither outputs nor steps for these settings.
std::shared_ptr<KRDLSimulationParameters> KRDLSimulationParameters::initialConditionsOnly() {
    auto parameters = With();
    parameters->settstart(0.0);
    parameters->settend(0.0);
    parameters->sethmin(1.0e-9);
    parameters->sethmax(1.0);
    parameters->sethout(0.04);
    parameters->seterrorTol(1.0e-6);
    return parameters;
}

std::string KRDLSimulationParameters::classname() {
    return "KRDLSimulationParameters";
}

void KRDLSimulationParameters::seterrorTol(double tol) {
    errorTol = tol;
    errorTolPosKine = tol;
    errorTolAccKine = tol;
    corAbsTol = tol;
    corRelTol = tol;
    intAbsTol = tol;
    intRelTol = tol;
    errorTolGiven = true;
}

void KRDLSimulationParameters::setmaxIter(size_t n) {
    iterMaxPosKine = n;
    iterMaxAccKine = n;
}

// ---- KRDLAnimationParameters ----

std::shared_ptr<KRDLAnimationParameters> KRDLAnimationParameters::With() {
    return CREATE<KRDLAnimationParameters>::With();
}

std::string KRDLAnimationParameters::classname() {
    return "KRDLAnimationParameters";
}

// ---- KRDLConstantGravity ----

KRDLConstantGravity::KRDLConstantGravity() {
    g = std::make_shared<FullColumn<double>>(3);
}

std::shared_ptr<KRDLConstantGravity> KRDLConstantGravity::With() {
    return CREATE<KRDLConstantGravity>::With();
}

std::string KRDLConstantGravity::classname() {
    return "KRDLConstantGravity";
}

void KRDLConstantGravity::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    requireSolverObjects(system, units);
    // Checked before the solver object exists, so a NaN or infinite component leaves the system
    // unchanged.
    for (size_t i = 0; i < g->size(); i++) {
        if (!std::isfinite((*g)[i])) {
            throw std::invalid_argument((owner != nullptr ? owner->fullName("") : std::string()) +
                                        ": gravity is not finite");
        }
    }
    auto gravity = CREATE<ConstantGravity>::With();
    // Converts to solver units: with an acceleration unit of 9.81, (0, 0, -9.81) becomes (0, 0,
    // -1).
    gravity->gravity = g->times(1.0 / units->acceleration);
    qorItem = gravity;
    system->addForceTorque(gravity);
}

void KRDLConstantGravity::setg(double x, double y, double z) {
    g = std::make_shared<FullColumn<double>>(ListD{x, y, z});
}

// Shares the passed column, so a later change made through the caller's pointer changes this
// gravity too. It must not be null when createQor runs.
void KRDLConstantGravity::setg(std::shared_ptr<FullColumn<double>> gravity) {
    g = gravity;
}

// ---- KRDLTime ----

KRDLTime::KRDLTime() = default;

KRDLTime::KRDLTime(std::shared_ptr<Symbolic> arg) : ExpressionX(std::move(arg)) {}

std::shared_ptr<KRDLTime> KRDLTime::With() {
    return CREATE<KRDLTime>::With();
}

void KRDLTime::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    if (!system || !units) {
        throw std::invalid_argument("KRDLTime: createQor needs a solver system and units");
    }
    std::shared_ptr<Symbolic> systemTime = system->time;
    // Units are not compared here, so binding to the same system with another time unit needs
    // deleteQor first.
    if (x == systemTime && expression) {
        return;
    }
    x = systemTime;
    // With a time unit of 0.5, solver time 4 reads as 2 in an expression.
    expression = std::make_shared<Product>(Symbolic::sptrConstant(units->time), systemTime);
}

void KRDLTime::deleteQor() {
    x.reset();
    expression.reset();
}

void KRDLTime::setValue(double t) {
    arg().setValue(t);
}

// Only the variable is replaced; the copy shares this symbol's expression object.
std::shared_ptr<Symbolic> KRDLTime::copyWith(std::shared_ptr<Symbolic> arg) {
    auto answer = std::make_shared<KRDLTime>(std::move(arg));
    answer->expression = expression;
    return answer;
}

std::ostream& KRDLTime::printOn(std::ostream& s) const {
    return s << "time";
}

} // namespace Qor
