#include "textmodel/KRDLLimit.h"

#include "numerics/Exceptions.h"

namespace Qor {

void KRDLLimit::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLLimit::initMarkers() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLRotationLimit> KRDLRotationLimit::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLRotationLimit::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLRotationLimit::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

double KRDLRotationLimit::limitUnit(const Units& /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLTranslationLimit> KRDLTranslationLimit::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLTranslationLimit::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLTranslationLimit::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

double KRDLTranslationLimit::limitUnit(const Units& /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace Qor
