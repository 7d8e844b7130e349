/*
 * Passes the solver's callbacks on to the text assembly that built the model, or drops them when a
 * CAD system or the third link stands in for it. Run, update and output calls choose their
 * receiver through textAssembly, which raises when nothing is linked; the drag step and the text
 * log test the links themselves and do not raise for that.
 */
#include "textmodel/ExternalSystem.h"

#include "numerics/Exceptions.h"
#include "textmodel/KRDLAssembly.h"

namespace Qor {

namespace {

[[noreturn]] void throwToBeImplemented() {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace

KRDLAssembly* ExternalSystem::textAssembly() {
    if (cadSystem != nullptr) {
        return nullptr;
    }
    if (krdlAssembly != nullptr) {
        return krdlAssembly;
    }
    if (thirdLink != nullptr) {
        return nullptr;
    }
    throwToBeImplemented();
}

void ExternalSystem::preQorrun(std::shared_ptr<System> system) {
    if (KRDLAssembly* assembly = textAssembly()) {
        assembly->preQorrun(system);
    }
}

void ExternalSystem::preQorrunDragStep(std::shared_ptr<System> system, std::shared_ptr<PartList> dragParts) {
    if (krdlAssembly != nullptr) {
        krdlAssembly->preQorrunDragStep(system, dragParts);
    }
}

void ExternalSystem::updateFromQor() {
    if (KRDLAssembly* assembly = textAssembly()) {
        assembly->updateFromQor();
    }
}

// Results are taken over first, so the comparison and the output that follow find this output
// already in the series.
void ExternalSystem::outputFor(AnalysisType type) {
    if (KRDLAssembly* assembly = textAssembly()) {
        assembly->updateFromQor();
        assembly->compareResults(type);
        assembly->outputResults(type);
    }
}

// The sink gets the line before the assembly notes it for its failure report.
void ExternalSystem::logString(const std::string& str) {
    logSink.write(str);
    if (cadSystem == nullptr && krdlAssembly != nullptr) {
        krdlAssembly->noteSolverLine(str);
    }
}

void ExternalSystem::logString(double /*value*/) {
    throwToBeImplemented();
}

void ExternalSystem::postQorrun() {}

void ExternalSystem::runPiston() {
    throwToBeImplemented();
}

void ExternalSystem::runBrisalPiston() {
    throwToBeImplemented();
}

} // namespace Qor
