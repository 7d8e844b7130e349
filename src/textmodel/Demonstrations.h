#pragma once

// The steps of the demonstrations of KRDLAssembly, each returning the assembly it worked on, so
// that a host or a test can look at the model a demonstration built or left. The static
// demonstrations of KRDLAssembly are these steps and nothing more:
//   runSinglePendulum…()  = singlePendulum…() then runKINEMATIC()
//   runDraggingTest()     = dragCrankSlider(false);  runDraggingTest2() = dragCrankSlider(true)
//   runDraggingTest3()    = dragRackPinion()
//   runDraggingLogTest…() = the dragging demonstration, then replayDraggingLog()
// File names are relative to the working directory.

#include <memory>

namespace Qor {

class KRDLAssembly;

namespace demonstrations {

// The pendulum models, built in code with their simulation parameters, not yet run.
std::shared_ptr<KRDLAssembly> singlePendulum();
std::shared_ptr<KRDLAssembly> singlePendulumSimplified();
std::shared_ptr<KRDLAssembly> singlePendulumSuperSimplified();
std::shared_ptr<KRDLAssembly> singlePendulumSuperSimplified2();

// Reads "../../testapp/dragCrankSlider.krdl", switches debug on, adds the two limits (by their
// markers, or taking the markers of Joint1 and Joint4), drags the first part in two steps and
// ends the drag. With limits from joints it first writes the model to "assembly.krdl". A model
// without parts raises std::out_of_range("invalid vector subscript") before the drag starts.
std::shared_ptr<KRDLAssembly> dragCrankSlider(bool limitsFromJoints);
// Reads "../../testapp/rackPinion3.krdl", switches debug on and drags the part
// "/BrisalAssembly/rackPinion#Box" in two steps. Without that part: std::invalid_argument naming
// it, before the drag starts.
std::shared_ptr<KRDLAssembly> dragRackPinion();
// A new assembly from "runPreDrag.krdl" replays "dragging.log"; debug stays off, so no file is
// written.
std::shared_ptr<KRDLAssembly> replayDraggingLog();

} // namespace demonstrations
} // namespace Qor
