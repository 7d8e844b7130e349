#pragma once

namespace Qor {

// What an output to the host reports: the input state, the initial conditions, or one output step of
// a time run.
enum class AnalysisType : int { input = 0, initialConditions = 1, kinematicStep = 2 };

} // namespace Qor
