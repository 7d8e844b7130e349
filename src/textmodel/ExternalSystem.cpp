#include "textmodel/ExternalSystem.h"

#include <iostream>

#include "numerics/Exceptions.h"

namespace Qor {

namespace {

[[noreturn]] void throwToBeImplemented() {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace

void ExternalSystem::hostCallback() {
    if (cadSystem != nullptr) {
        return;
    }
    if (krdlAssembly != nullptr) {
        // The text assembly's model building and result series are not part of this build.
        throwToBeImplemented();
    }
    if (thirdLink != nullptr) {
        return;
    }
    throwToBeImplemented();
}

void ExternalSystem::preQorrun(std::shared_ptr<System> /*system*/) {
    hostCallback();
}

void ExternalSystem::preQorrunDragStep(std::shared_ptr<System> /*system*/,
                                       std::shared_ptr<PartList> /*dragParts*/) {
    if (krdlAssembly != nullptr) {
        throwToBeImplemented();
    }
}

void ExternalSystem::updateFromQor() {
    hostCallback();
}

void ExternalSystem::outputFor(AnalysisType /*type*/) {
    hostCallback();
}

void ExternalSystem::logString(const std::string& str) {
    std::cout << str << std::endl;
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
