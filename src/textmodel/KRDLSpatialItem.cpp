#include "textmodel/KRDLSpatialItem.h"

#include "numerics/Exceptions.h"

namespace Qor {

KRDLSpatialItem::KRDLSpatialItem() {}

void KRDLSpatialItem::setPosition3D(double /*x*/, double /*y*/, double /*z*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialItem::setPosition3D(ColPtr /*position*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialItem::setRotationMatrix(double /*a11*/, double /*a12*/, double /*a13*/, double /*a21*/, double /*a22*/, double /*a23*/, double /*a31*/, double /*a32*/, double /*a33*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialItem::setRotationMatrix(MatPtr /*matrix*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialItem::getPosition3D(double& /*x*/, double& /*y*/, double& /*z*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialItem::getQuarternions(double& /*q0*/, double& /*q1*/, double& /*q2*/, double& /*q3*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialItem::setQuarternions(double /*q0*/, double /*q1*/, double /*q2*/, double /*q3*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialItem::restorePosRot() {
    throw SimulationStoppingError("To be implemented.");
}

KRDLSpatialItem::ColPtr KRDLSpatialItem::getPosition3D(size_t /*i*/) {
    throw SimulationStoppingError("To be implemented.");
}

KRDLSpatialItem::MatPtr KRDLSpatialItem::getRotationMatrix(size_t /*i*/) {
    throw SimulationStoppingError("To be implemented.");
}

KRDLSpatialItem::EulerParsPtr KRDLSpatialItem::slerp(const EulerParsPtr& /*qold*/, const EulerParsPtr& /*qnew*/, double /*f*/) {
    throw SimulationStoppingError("To be implemented.");
}

KRDLSpatialContainer::KRDLSpatialContainer() {}

KRDLSpatialContainer* KRDLSpatialContainer::partOrAssembly() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::initialize() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::deleteQor() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::updateForFrame(size_t /*index*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::updateFromQor() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::compareResults(AnalysisType /*analysisType*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::outputResults(AnalysisType /*analysisType*/) {
    throw SimulationStoppingError("To be implemented.");
}

KRDLSpatialContainer::ColPtr KRDLSpatialContainer::vOcmO() {
    throw SimulationStoppingError("To be implemented.");
}

KRDLSpatialContainer::ColPtr KRDLSpatialContainer::omeOpO() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::addRefPoint(std::shared_ptr<KRDLRefPoint> /*refPoint*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::addMarker(std::shared_ptr<KRDLMarker> /*marker*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLSpatialContainer::MarkerList> KRDLSpatialContainer::markerList() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLSpatialContainer::generateUniqueMarkerName() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::setVelocity3D(double /*vx*/, double /*vy*/, double /*vz*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::setVelocity3D(ColPtr /*velocity*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::setOmega3D(double /*omex*/, double /*omey*/, double /*omez*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::setOmega3D(ColPtr /*omega*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::setPrincipalMassMarker(std::shared_ptr<KRDLPrincipalMassMarker> /*massMarker*/) {
    throw SimulationStoppingError("To be implemented.");
}

KRDLSpatialContainer::ColPtr KRDLSpatialContainer::rOcmO() {
    throw SimulationStoppingError("To be implemented.");
}

KRDLSpatialContainer::EulerParsPtr KRDLSpatialContainer::qEp() {
    throw SimulationStoppingError("To be implemented.");
}

KRDLSpatialContainer::ColPtr KRDLSpatialContainer::getVelocity3D(size_t /*i*/) {
    throw SimulationStoppingError("To be implemented.");
}

KRDLSpatialContainer::ColPtr KRDLSpatialContainer::getOmega3D(size_t /*i*/) {
    throw SimulationStoppingError("To be implemented.");
}

KRDLSpatialContainer::ColPtr KRDLSpatialContainer::getAcceleration3D(size_t /*i*/) {
    throw SimulationStoppingError("To be implemented.");
}

KRDLSpatialContainer::ColPtr KRDLSpatialContainer::getAlpha3D(size_t /*i*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::updateQorFromPosition3D(double /*x*/, double /*y*/, double /*z*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::updateQorFromPosition3D(ColPtr /*position*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::updateQorFromRotationMatrix(double /*a11*/, double /*a12*/, double /*a13*/, double /*a21*/, double /*a22*/, double /*a23*/, double /*a31*/, double /*a32*/, double /*a33*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::updateQorFromRotationMatrix(MatPtr /*matrix*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<Part> KRDLSpatialContainer::qorPart() const {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLPart> KRDLPart::With() {
    throw SimulationStoppingError("To be implemented.");
}

KRDLPart* KRDLPart::part() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLPart::classname() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLPart::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

KRDLPart::ColPtr KRDLPart::vOcmO() {
    throw SimulationStoppingError("To be implemented.");
}

KRDLPart::ColPtr KRDLPart::omeOpO() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLPart::preQorrunDragStep(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

KRDLPrincipalMassMarker::KRDLPrincipalMassMarker() {}

std::shared_ptr<KRDLPrincipalMassMarker> KRDLPrincipalMassMarker::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLPrincipalMassMarker::classname() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLPrincipalMassMarker::setMomentOfInertias(double /*a*/, double /*b*/, double /*c*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLPrincipalMassMarker::setMomentOfInertias(std::shared_ptr<DiagonalMatrix<double>> /*diag*/) {
    throw SimulationStoppingError("To be implemented.");
}

KRDLRefItem::KRDLRefItem() {}

void KRDLRefItem::addMarker(std::shared_ptr<KRDLMarker> /*marker*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLRefItem::deleteQor() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLRefItem::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLRefPoint> KRDLRefPoint::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLRefPoint::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLRefPoint::fullName(const std::string& /*partialName*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLMarker> KRDLMarker::With() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLMarker::classname() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLMarker::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

KRDLMarker::ColPtr KRDLMarker::rpmp() {
    throw SimulationStoppingError("To be implemented.");
}

KRDLMarker::MatPtr KRDLMarker::aApm() {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace Qor
