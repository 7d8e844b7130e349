#include "textmodel/KRDLItem.h"

#include "numerics/Exceptions.h"

namespace Qor {

KRDLItem::~KRDLItem() {}

KRDLAssembly* KRDLItem::root() {
    throw SimulationStoppingError("To be implemented.");
}

KRDLSpatialContainer* KRDLItem::partOrAssembly() {
    throw SimulationStoppingError("To be implemented.");
}

KRDLPart* KRDLItem::part() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::initialize() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLItem::classname() {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLItem::fullName(const std::string& /*partialName*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::deleteQor() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::createQor(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> /*units*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::updateForFrame(size_t /*index*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::updateFromInitiallyAssembledState() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::updateFromInputState() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::updateFromQor() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::compareResults(AnalysisType /*analysisType*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::outputResults(AnalysisType /*analysisType*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<Units> KRDLItem::qorUnits() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::logString(const std::string& /*str*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<Symbolic> KRDLItem::sptrConstant(double /*value*/) {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace Qor
