#include "textmodel/KRDLMotion.h"

#include "numerics/Exceptions.h"

namespace Qor {

void KRDLMotion::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLMotion::initMarkers() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<SymbolicParser> KRDLMotion::newParser() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<Symbolic> KRDLMotion::parseExpression(SymbolicParser& /*parser*/, const std::string& /*text*/, double /*unit*/, std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLMotion::initMarkersFromJoint(const std::string& /*jointName*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLRotationalMotion> KRDLRotationalMotion::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLRotationalMotion::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLRotationalMotion::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLRotationalMotion::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLRotationalMotion::initMarkers() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLTranslationalMotion> KRDLTranslationalMotion::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLTranslationalMotion::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLTranslationalMotion::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLTranslationalMotion::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLTranslationalMotion::initMarkers() {
    throw SimulationStoppingError("To be implemented.");
}

KRDLGeneralMotion::KRDLGeneralMotion() {}

std::shared_ptr<KRDLGeneralMotion> KRDLGeneralMotion::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLGeneralMotion::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLGeneralMotion::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLGeneralMotion::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLGeneralMotion::setrIJI(const std::string& /*x*/, const std::string& /*y*/, const std::string& /*z*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLGeneralMotion::setangIJJ(const std::string& /*ang0*/, const std::string& /*ang1*/, const std::string& /*ang2*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLGeneralMotion::setRotationOrder(int /*i*/, int /*j*/, int /*k*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLAllowRotation> KRDLAllowRotation::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLAllowRotation::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLAllowRotation::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAllowRotation::initMarkers() {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace Qor
