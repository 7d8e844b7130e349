#include "textmodel/KRDLSettings.h"

#include "numerics/Exceptions.h"

namespace Qor {

std::shared_ptr<KRDLSimulationParameters> KRDLSimulationParameters::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLSimulationParameters::classname() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSimulationParameters::seterrorTol(double /*tol*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSimulationParameters::setmaxIter(size_t /*n*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLAnimationParameters> KRDLAnimationParameters::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLAnimationParameters::classname() {
    throw SimulationStoppingError("To be implemented.");
}

KRDLConstantGravity::KRDLConstantGravity() {}

std::shared_ptr<KRDLConstantGravity> KRDLConstantGravity::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLConstantGravity::classname() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLConstantGravity::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLConstantGravity::setg(double /*x*/, double /*y*/, double /*z*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLConstantGravity::setg(std::shared_ptr<FullColumn<double>> /*gravity*/) {
    throw SimulationStoppingError("To be implemented.");
}

KRDLTime::KRDLTime() {}

KRDLTime::KRDLTime(std::shared_ptr<Symbolic> /*arg*/) {}

std::shared_ptr<KRDLTime> KRDLTime::With() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLTime::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLTime::deleteQor() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLTime::setValue(double /*t*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<Symbolic> KRDLTime::copyWith(std::shared_ptr<Symbolic> /*arg*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::ostream& KRDLTime::printOn(std::ostream& /*s*/) const {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace Qor
