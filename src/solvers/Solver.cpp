/*
 * The empty defaults let a solver leave out initialize, initializeLocally, finalize and
 * reportStats, while every other default here throws SimulationStoppingError, so that a call to a
 * step the solver does not provide stops the run instead of passing unnoticed.
 */
#include "solvers/Solver.h"

#include "numerics/Exceptions.h"

namespace Qor {

void Solver::initialize() {}

void Solver::initializeLocally() {}

void Solver::initializeGlobally() {
    throw SimulationStoppingError("To be implemented.");
}

void Solver::assignEquationNumbers() {
    throw SimulationStoppingError("To be implemented.");
}

void Solver::run() {
    throw SimulationStoppingError("To be implemented.");
}

void Solver::preRun() {
    throw SimulationStoppingError("To be implemented.");
}

void Solver::finalize() {}

void Solver::reportStats() {}

void Solver::postRun() {
    throw SimulationStoppingError("To be implemented.");
}

void Solver::logString(const std::string&) {
    throw SimulationStoppingError("To be implemented.");
}

void Solver::handleSingularMatrix() {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace Qor
