/*
 * Defines the constructors of the numerics error types, each of which passes its message to
 * std::runtime_error, so a handler for that base catches them all. Two types also carry data:
 * equation numbers for a singular matrix and a list of discontinuity types. FullColumn.h is needed
 * because a handle to a column is turned into a handle to its std::vector base.
 */
#include "numerics/Exceptions.h"

#include "numerics/FullColumn.h"

namespace Qor {

SimulationStoppingError::SimulationStoppingError(const std::string& message) : std::runtime_error(message) {}

SingularMatrixError::SingularMatrixError(const std::string& message) : std::runtime_error(message) {}

// The column is a std::vector of its elements; the error keeps a handle to that sequence, shared
// with the caller's column.
SingularMatrixError::SingularMatrixError(const std::string& message,
                                         std::shared_ptr<FullColumn<size_t>> redundantEqnNos)
    : std::runtime_error(message), redundantEqnNos(std::move(redundantEqnNos)) {}

// Returns the shared handle, not a copy of the numbers, so changes made through it are seen by the
// other holders.
std::shared_ptr<std::vector<size_t>> SingularMatrixError::getRedundantEqnNos() const {
    return redundantEqnNos;
}

MaximumIterationError::MaximumIterationError(const std::string& message) : std::runtime_error(message) {}

NotKinematicError::NotKinematicError(const std::string& message) : std::runtime_error(message) {}

DiscontinuityError::DiscontinuityError(const std::string& message,
                                       std::shared_ptr<std::vector<DiscontinuityType>> discontinuityTypes)
    : std::runtime_error(message), discontinuityTypes(std::move(discontinuityTypes)) {}

TooSmallStepSizeError::TooSmallStepSizeError(const std::string& message) : std::runtime_error(message) {}

TooManyTriesError::TooManyTriesError(const std::string& message) : std::runtime_error(message) {}

NewtonRaphsonError::NewtonRaphsonError(const std::string& message) : std::runtime_error(message) {}

SyntaxError::SyntaxError(const std::string& message) : std::runtime_error(message) {}

} // namespace Qor
