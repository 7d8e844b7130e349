#pragma once

#include <string>

namespace Qor {

// Abstract base of every solver object of the equation-solving subsystem: the analysis driver, the
// Newton-Raphson family, the velocity solvers, the integrators and the matrix solvers.
//
// The protocol below is listed in the order of its virtual slots. An operation that a solver does not
// provide raises SimulationStoppingError("To be implemented.") unless its default says otherwise.
class Solver {
public:
    virtual ~Solver() = default;
    // Called once by the object factory after construction; does nothing by default.
    virtual void initialize();
    // Called when the owning system is (re)initialised locally; does nothing by default.
    virtual void initializeLocally();
    // Called after every item has been initialised locally; raises by default.
    virtual void initializeGlobally();
    // Numbers the unknowns and equations of the phase; raises by default.
    virtual void assignEquationNumbers();
    // Runs the solver once; raises by default.
    virtual void run();
    // Hook before run; raises by default.
    virtual void preRun();
    // Hook after the last step of run; does nothing by default.
    virtual void finalize();
    // Reports statistics of the run; does nothing by default.
    virtual void reportStats();
    // Hook after run; raises by default.
    virtual void postRun();
    // Writes a log line through the owner; raises by default.
    virtual void logString(const std::string& str);
    // Gives the solver the driver it works for (a non-owning pointer).
    virtual void setSystem(Solver* sys) = 0;
    // Reacts to a singular matrix met while solving; raises by default.
    virtual void handleSingularMatrix();
};

} // namespace Qor
