#include "textmodel/KRDLAssembly.h"

#include "numerics/Exceptions.h"

namespace Qor {

KRDLAssembly::KRDLAssembly() {}

KRDLAssembly::~KRDLAssembly() {}

std::shared_ptr<KRDLAssembly> KRDLAssembly::With() {
    throw SimulationStoppingError("To be implemented.");
}

KRDLAssembly* KRDLAssembly::root() {
    throw SimulationStoppingError("To be implemented.");
}

KRDLSpatialContainer* KRDLAssembly::partOrAssembly() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::initialize() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLAssembly::classname() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::deleteQor() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::updateForFrame(size_t /*index*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::updateFromQor() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::compareResults(AnalysisType /*analysisType*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::outputResults(AnalysisType /*analysisType*/) {
    throw SimulationStoppingError("To be implemented.");
}

KRDLAssembly::ColPtr KRDLAssembly::vOcmO() {
    throw SimulationStoppingError("To be implemented.");
}

KRDLAssembly::ColPtr KRDLAssembly::omeOpO() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::runFile(const std::string& /*path*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLAssembly> KRDLAssembly::assemblyFromFile(const std::string& /*path*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::readWriteFile(const std::string& /*path*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::outputFile(const std::string& /*path*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::runKINEMATIC() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::solve() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::runPreDrag() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::runDragStep(std::shared_ptr<PartList> /*dragParts*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::runPostDrag() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::preQorrunDragStep(std::shared_ptr<System> /*system*/, std::shared_ptr<QorPartList> /*dragQorParts*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::restorePosRot() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::runDraggingLog(const std::string& /*path*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::preQorrun(std::shared_ptr<System> /*system*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::calcCharacteristicDimensions() {
    throw SimulationStoppingError("To be implemented.");
}

double KRDLAssembly::calcCharacteristicMass() {
    throw SimulationStoppingError("To be implemented.");
}

double KRDLAssembly::calcCharacteristicLength() {
    throw SimulationStoppingError("To be implemented.");
}

double KRDLAssembly::calcCharacteristicTime() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::addPart(std::shared_ptr<KRDLPart> /*part*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::addJoint(std::shared_ptr<KRDLJoint> /*joint*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::addMotion(std::shared_ptr<KRDLMotion> /*motion*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::addLimit(std::shared_ptr<KRDLLimit> /*limit*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::setConstantGravity(std::shared_ptr<KRDLConstantGravity> /*gravity*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::setSimulationParameters(std::shared_ptr<KRDLSimulationParameters> /*parameters*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::setFilename(const std::string& /*path*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::initprincipalMassMarker() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLPart> KRDLAssembly::partAt(const std::string& /*fullName*/) const {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLPart> KRDLAssembly::partNamed(const std::string& /*fullName*/) const {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLPart> KRDLAssembly::partPartialNamed(const std::string& /*text*/) const {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLJoint> KRDLAssembly::jointAt(const std::string& /*fullName*/) const {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLMotion> KRDLAssembly::motionAt(const std::string& /*fullName*/) const {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLForceTorque> KRDLAssembly::forceTorqueAt(const std::string& /*fullName*/) const {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLMarker> KRDLAssembly::markerAt(const std::string& /*fullName*/) const {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLAssembly::MarkerMap> KRDLAssembly::markerMap() const {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLAssembly::ItemIJList> KRDLAssembly::connectorList() const {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<KRDLSpatialContainer> KRDLAssembly::spatialContainerAt(std::shared_ptr<KRDLAssembly> /*assembly*/, const std::string& /*fullName*/) {
    throw SimulationStoppingError("To be implemented.");
}

size_t KRDLAssembly::numberOfFrames() const {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::checkConnectorNames() const {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<System> KRDLAssembly::newLinkedSystem() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::appendToDraggingLog(const std::string& /*text*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAssembly::writeSnapshot(const std::string& /*path*/) {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace Qor
