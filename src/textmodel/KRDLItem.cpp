/*
 * Gives the text model's items their place in the owner tree and the default answers of their
 * protocol. Questions about the surroundings (root, part, full name) climb the owner links until
 * an override answers or the chain ends in null. Units and log output are then found through the
 * assembly at the root, with a fallback for an item in no assembly. The solver-facing steps raise
 * by default, so a kind that lacks one of them stops the run instead of being passed over.
 */
#include "textmodel/KRDLItem.h"

#include <stdexcept>
#include <typeinfo>

#include "model/Item.h"
#include "model/Units.h"
#include "numerics/Exceptions.h"
#include "symbolic/Symbolic.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLLineReader.h"

namespace Qor {

KRDLItem::~KRDLItem() = default;

KRDLAssembly* KRDLItem::root() {
    return owner != nullptr ? owner->root() : nullptr;
}

KRDLSpatialContainer* KRDLItem::partOrAssembly() {
    return owner != nullptr ? owner->partOrAssembly() : nullptr;
}

KRDLPart* KRDLItem::part() {
    return owner != nullptr ? owner->part() : nullptr;
}

void KRDLItem::initialize() {}

std::string KRDLItem::classname() {
    // The class is polymorphic, so typeid sees the derived type of the object, not KRDLItem.
    return Item::plainClassName(typeid(*this));
}

std::string KRDLItem::fullName(const std::string& partialName) {
    // Built from the bottom up: "/Marker1" becomes "/Part1/Marker1" and then
    // "/Assembly1/Part1/Marker1".
    std::string str = "/" + name + partialName;
    return owner != nullptr ? owner->fullName(str) : str;
}

void KRDLItem::deleteQor() {
    // Gives up this item's share; the solver object lives on while another shared_ptr holds it.
    qorItem.reset();
}

void KRDLItem::requireSolverObjects(const std::shared_ptr<System>& system, const std::shared_ptr<Units>& units) {
    if (!system || !units) {
        throw std::invalid_argument(fullName("") + ": createQor needs a solver system and units");
    }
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

void KRDLItem::setName(const std::string& str) {
    // Checked before the assignment, so a refused name leaves the old one in force.
    krdlCheckName(str, classname());
    name = str;
}

std::shared_ptr<Units> KRDLItem::qorUnits() {
    // The assembly at the root answers with its units; an item not yet added anywhere (no root)
    // with the neutral units.
    if (KRDLAssembly* assembly = root(); assembly != nullptr && assembly->units) {
        return assembly->units;
    }
    // Made anew on each call, so the caller must hold the pointer while using a reference into it.
    return std::make_shared<Units>();
}

void KRDLItem::logString(const std::string& str) {
    if (KRDLAssembly* assembly = root(); assembly != nullptr) {
        assembly->logSink().write(str);
    } else {
        LogSink::writeStandardOutput(str);
    }
}

LogSink KRDLItem::logSink() {
    KRDLAssembly* assembly = root();
    return assembly != nullptr ? assembly->logSink() : LogSink();
}

std::shared_ptr<Symbolic> KRDLItem::sptrConstant(double value) {
    return Symbolic::sptrConstant(value);
}

} // namespace Qor
