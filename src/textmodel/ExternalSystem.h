#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/AnalysisType.h"

namespace Qor {

class System;
class Part;
class CADSystem;
class KRDLAssembly;

// The solver system's channel back to whoever built its model. A host links itself before a run;
// with no link set, the operations that need a host raise "To be implemented.".
class ExternalSystem {
public:
    using PartList = std::vector<std::shared_ptr<Part>>;

    // The host (re)builds its model into the system and sets the solver settings.
    void preQorrun(std::shared_ptr<System> system);
    // The host moves the dragged parts to their new positions.
    void preQorrunDragStep(std::shared_ptr<System> system, std::shared_ptr<PartList> dragParts);
    // The host takes the solver results.
    void updateFromQor();
    // The host records one output of the given kind.
    void outputFor(AnalysisType type);
    // Writes the text and a line end (flushed) to standard output.
    void logString(const std::string& str);
    void postQorrun();

    // Non-owning links; all empty when the system makes its channel.
    CADSystem* cadSystem = nullptr;
    KRDLAssembly* krdlAssembly = nullptr;
    void* thirdLink = nullptr;
};

} // namespace Qor
