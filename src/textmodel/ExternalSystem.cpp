#include "textmodel/ExternalSystem.h"

#include <iostream>

#include "numerics/Exceptions.h"

namespace Qor {

namespace {

[[noreturn]] void throwToBeImplemented() {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace

// A CAD host builds its model in code before the run and takes nothing back through this channel;
// a text assembly is not linked in this form of the channel.
void ExternalSystem::preQorrun(std::shared_ptr<System> /*system*/) {
    if (cadSystem != nullptr) {
        return;
    }
    throwToBeImplemented();
}

void ExternalSystem::preQorrunDragStep(std::shared_ptr<System> /*system*/,
                                       std::shared_ptr<PartList> /*dragParts*/) {
    throwToBeImplemented();
}

void ExternalSystem::updateFromQor() {
    if (cadSystem != nullptr) {
        return;
    }
    throwToBeImplemented();
}

void ExternalSystem::outputFor(AnalysisType /*type*/) {
    if (cadSystem != nullptr) {
        return;
    }
    throwToBeImplemented();
}

void ExternalSystem::logString(const std::string& str) {
    std::cout << str << std::endl;
}

void ExternalSystem::postQorrun() {}

} // namespace Qor
