#include "textmodel/KRDLItemIJ.h"

#include "numerics/Exceptions.h"

namespace Qor {

void KRDLItemIJ::initialize() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItemIJ::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLItemIJ::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLMarker> KRDLItemIJ::markerIAt() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLMarker> KRDLItemIJ::markerJAt() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLMarker> KRDLItemIJ::markerNamed(const std::string& /*markerName*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLConstraintSet::updateFromQor() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLConstraintSet::compareResults(AnalysisType /*analysisType*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLConstraintSet::outputResults(AnalysisType /*analysisType*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLJoint::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLInPlaneJoint::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLCompoundJoint::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLConstantVelocityJoint> KRDLConstantVelocityJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLConstantVelocityJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLConstantVelocityJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLFixedJoint> KRDLFixedJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLFixedJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLFixedJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLRevoluteJoint> KRDLRevoluteJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLRevoluteJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLRevoluteJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLSphericalJoint> KRDLSphericalJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLSphericalJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLSphericalJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLUniversalJoint> KRDLUniversalJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLUniversalJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLUniversalJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLCylindricalJoint> KRDLCylindricalJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLCylindricalJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLCylindricalJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLPointInLineJoint> KRDLPointInLineJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLPointInLineJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLPointInLineJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLTranslationalJoint> KRDLTranslationalJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLTranslationalJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLTranslationalJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLLineInPlaneJoint> KRDLLineInPlaneJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLLineInPlaneJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLLineInPlaneJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLPlanarJoint> KRDLPlanarJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLPlanarJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLPlanarJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLPointInPlaneJoint> KRDLPointInPlaneJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLPointInPlaneJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLPointInPlaneJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLCylSphJoint> KRDLCylSphJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLCylSphJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLCylSphJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLRevCylJoint> KRDLRevCylJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLRevCylJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLRevCylJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLRevRevJoint> KRDLRevRevJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLRevRevJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLRevRevJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLSphSphJoint> KRDLSphSphJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLSphSphJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLSphSphJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLAngleJoint> KRDLAngleJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLAngleJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLAngleJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAngleJoint::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLGearJoint> KRDLGearJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLGearJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLGearJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLGearJoint::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLRackPinionJoint> KRDLRackPinionJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLRackPinionJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLRackPinionJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLRackPinionJoint::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLScrewJoint> KRDLScrewJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLScrewJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLScrewJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLScrewJoint::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLNoRotationJoint> KRDLNoRotationJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLNoRotationJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLNoRotationJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLParallelAxesJoint> KRDLParallelAxesJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLParallelAxesJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLParallelAxesJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLPerpendicularJoint> KRDLPerpendicularJoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLPerpendicularJoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<ItemIJ> KRDLPerpendicularJoint::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLForceTorque> KRDLForceTorque::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLForceTorque::classname() {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace Qor
