#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/AnalysisType.h"
#include "model/LogSink.h"

namespace Qor {

class System;
class Part;
class CADSystem;
class KRDLAssembly;

// The solver system's channel back to whoever built its model. Each operation goes to the first
// link that is set, in the order CAD system, text assembly. A linked CAD system built the model in
// code and takes nothing back. With no link set the operations that need a host raise
// SimulationStoppingError("To be implemented."), unless the third link is set, which silences them
// (a model built in code and run without a host).
class ExternalSystem {
public:
    using PartList = std::vector<std::shared_ptr<Part>>;

    // Before a run: the host (re)builds its model into the system and sets the solver settings.
    void preQorrun(std::shared_ptr<System> system);
    // Before a drag step: the host moves the dragged parts to their new positions. Without a text
    // assembly there is nothing to forward to, and nothing happens.
    void preQorrunDragStep(std::shared_ptr<System> system, std::shared_ptr<PartList> dragParts);
    // After a solve: the host takes the solver results.
    void updateFromQor();
    // The host records one output of the given kind.
    void outputFor(AnalysisType type);
    // Hands the text to the log sink, whatever is linked: by default standard output, the text
    // and a line end, flushed.
    void logString(const std::string& str);
    // Raises "To be implemented.".
    void logString(double value);
    void postQorrun();
    // Raise "To be implemented.".
    void runPiston();
    void runBrisalPiston();

    // Non-owning links; all empty when the system makes its channel.
    CADSystem* cadSystem = nullptr;
    KRDLAssembly* krdlAssembly = nullptr;
    void* thirdLink = nullptr;
    // Where logString writes; standard output until the host (System::setLogSink, or the
    // KRDLAssembly that makes the system) gives one.
    LogSink logSink;

private:
    // The host that takes the callbacks: none with a CAD system linked (it built its model in code
    // and takes nothing back), else the text assembly; with neither, none when the third link is
    // set, else SimulationStoppingError("To be implemented.").
    KRDLAssembly* textAssembly();
};

} // namespace Qor
