#pragma once

// The exception types of the solver. Each has std::runtime_error as a virtual base and none derives
// from another, so a handler for one type never catches another, while a handler for
// std::runtime_error (or std::exception) catches them all. what() returns the message given at
// construction.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Qor {

template <typename T> class FullColumn;

// The kinds of discontinuity an integrator can meet. Declared here so that DiscontinuityError can
// carry a list of them; the enumerators are given by the integrators, which define the enumeration
// (an opaque scoped enumeration is already a complete type, so the list needs nothing more).
enum class DiscontinuityType;

// Ends a run. Also raised, with "To be implemented.", by every operation that a class does not
// provide.
class SimulationStoppingError : virtual public std::runtime_error {
public:
    explicit SimulationStoppingError(const std::string& message);
    SimulationStoppingError(const SimulationStoppingError&) = default;
};

// A matrix solver met a (numerically) singular matrix. The full-pivot search of the position
// assembly also reports the numbers of the equations it found redundant; otherwise the handle is
// empty. Copies share the list with their source.
class SingularMatrixError : virtual public std::runtime_error {
public:
    explicit SingularMatrixError(const std::string& message);
    SingularMatrixError(const std::string& message, std::shared_ptr<FullColumn<size_t>> redundantEqnNos);
    SingularMatrixError(const SingularMatrixError&) = default;

    // A copy of the handle (empty when the error was built from a message alone).
    virtual std::shared_ptr<std::vector<size_t>> getRedundantEqnNos() const;

private:
    std::shared_ptr<std::vector<size_t>> redundantEqnNos;
};

// The Newton-Raphson iteration count passed its limit.
class MaximumIterationError : virtual public std::runtime_error {
public:
    explicit MaximumIterationError(const std::string& message);
    MaximumIterationError(const MaximumIterationError&) = default;
};

// The system is not purely kinematic (its constraint count differs from seven per part).
class NotKinematicError : virtual public std::runtime_error {
public:
    explicit NotKinematicError(const std::string& message);
    NotKinematicError(const NotKinematicError&) = default;
};

// The integrator met a discontinuity; carries the kinds met. Copies share the list.
class DiscontinuityError : virtual public std::runtime_error {
public:
    DiscontinuityError(const std::string& message,
                       std::shared_ptr<std::vector<DiscontinuityType>> discontinuityTypes);
    DiscontinuityError(const DiscontinuityError&) = default;

    std::shared_ptr<std::vector<DiscontinuityType>> discontinuityTypes;
};

// The integrator's step size fell below its minimum.
class TooSmallStepSizeError : virtual public std::runtime_error {
public:
    explicit TooSmallStepSizeError(const std::string& message);
    TooSmallStepSizeError(const TooSmallStepSizeError&) = default;
};

class TooManyTriesError : virtual public std::runtime_error {
public:
    explicit TooManyTriesError(const std::string& message);
};

class NewtonRaphsonError : virtual public std::runtime_error {
public:
    explicit NewtonRaphsonError(const std::string& message);
};

class SyntaxError : virtual public std::runtime_error {
public:
    explicit SyntaxError(const std::string& message);
};

} // namespace Qor
