#pragma once

// The integrators of the kinematic and quasi-kinematic runs. Nothing is integrated: at every time
// node the whole system is solved again (positions, velocities, accelerations), so integrating
// means choosing the time nodes. Each step aims at the next output time; the items, the user's
// step-size bounds and a discontinuity search may shorten it.
//
// Two objects share the work:
//   Integrator                  the step protocol common to both sides, and the direction (±1)
//     IntegratorInterface       talks to the driver: settings, output times, step-size bounds
//       QuasiIntegrator         the item hooks of a run, the step-size control, the output and
//                               the discontinuity search, and the failure reports
//         KineIntegrator        solves each node with the kinematic solvers
//         ICKineIntegrator      solves each node with the initial-condition solvers
//     BasicIntegrator           the stepping core: time, step number, order, past times and
//                               the backward-difference operator over them (BasicIntegrator.h)
//       BasicQuasiIntegrator    its first and later steps

#include <cstddef>
#include <memory>
#include <string>

#include "solvers/Solver.h"

namespace Qor {

class SystemSolver;
class BasicQuasiIntegrator;
class Item;

// The kinds of discontinuity that an item may report to the integrator. The items name them;
// no item of this system reports one.
enum class DiscontinuityType {};

class Integrator : public Solver {
public:
    // Does nothing.
    void setSystem(Solver* sys) override;
    // The step protocol; each side provides its part.
    virtual void firstStep() = 0;
    virtual void preFirstStep() = 0;
    virtual void postFirstStep() = 0;
    virtual void subsequentSteps() = 0;
    virtual void nextStep() = 0;
    virtual void preStep() = 0;
    virtual void postStep() = 0;
    virtual void runInitialConditionTypeSolution() = 0;
    virtual void iStep(size_t i) = 0;
    virtual void selectOrder() = 0;

    // +1 forward in time, -1 backward.
    double direction = 1.0;
};

class IntegratorInterface : public Integrator {
public:
    // Reads the run's settings from the driver; direction from the order of start and end.
    void initializeGlobally() override;
    // preRun, initialisation, the stepping core when an output time lies ahead, then finalize,
    // reportStats and postRun.
    void run() override;
    void preRun() override = 0;
    // Raises "To be implemented." (QuasiIntegrator provides it).
    void postRun() override;
    void postFirstStep() override;
    // To the driver.
    void logString(const std::string& str) override;
    // Stores the driver (a SystemSolver).
    void setSystem(Solver* sys) override;

    virtual void checkForDiscontinuity() = 0;
    // The driver's time := t.
    virtual void incrementTime(double t);
    virtual double suggestSmallerOrAcceptFirstStepSize(double hnew) = 0;
    virtual double suggestSmallerOrAcceptStepSize(double hnew) = 0;
    virtual void checkForOutputThrough(double t) = 0;
    // Raises "To be implemented." (QuasiIntegrator provides it).
    virtual void interpolateAt(double t);

    // The driver's integration order limit, at least 1: the backward-difference operator of the
    // core needs one past time node.
    size_t orderMax();

    SystemSolver* system = nullptr;
    double tout = 0.0;
    double hout = 0.0;
    double hmin = 0.0;
    double hmax = 0.0;
    double tstart = 0.0;
    double tend = 0.0;
    // The most steps the core takes (the driver's maxSteps).
    size_t maxSteps = 0;
    std::shared_ptr<BasicQuasiIntegrator> integrator;
};

class QuasiIntegrator : public IntegratorInterface {
public:
    // Makes the stepping core and links it to this interface.
    void initialize() override;
    // The interface's run inside the reports of a singular matrix, a step below the minimum and
    // too many tries; each report ends the run with SimulationStoppingError. A run whose outputs
    // are all reported does not stop on the extra, unreported node past the end time: when that
    // node fails (a drive defined up to the end time), its lines are logged as any failure's,
    // then one line that it was not solved, and the run ends as complete, its parts left as a
    // stopped run leaves them (SystemSolver::restoreNonFiniteParts). The same holds when the step
    // bound is reached with every output reported.
    void run() override;
    // preDyn on every item.
    void preRun() override;
    // postDyn on every item.
    void postRun() override;
    void preFirstStep() override;
    // postDynFirstStep on every item, then the discontinuity and output checks.
    void postFirstStep() override;
    void preStep() override;
    // postDynStep on every item, then the discontinuity and output checks.
    void postStep() override;

    // t is the core's time; a discontinuity found just past it is solved there and raised.
    void checkForDiscontinuity() override;
    // storeDynState on every item, then the driver's time := t.
    void incrementTime(double t) override;
    // The items may shorten h; then the user's bounds: above hmax it is clamped (with a log
    // line), below hmin (or not advancing the time at all) it is refused with TooSmallStepSizeError.
    // A later step after maxSteps steps is refused with SimulationStoppingError, naming what
    // shortened the last step.
    double suggestSmallerOrAcceptFirstStepSize(double hnew) override;
    double suggestSmallerOrAcceptStepSize(double hnew) override;
    // Past tend + 0.1·hout the run stops; on an output time the driver reports it.
    void checkForOutputThrough(double t) override;
    // Solves the system at t.
    void interpolateAt(double t) override;

private:
    // h after every item's suggest (the first-step or the later-step operation), noting which
    // item shortened it last.
    double askItemsForStepSize(double h, double (Item::*suggest)(double));
    double boundStepSize(double h);
    // Raises the stop of a run that has taken maxSteps steps with an output still to report; with
    // none left, the run ends complete.
    void checkStepCount();
    // Whether no output is left to report: the next output time lies past tend + 0.1·hout.
    bool outputsAllReported() const;
    // Whether the node that failed is the unreported one past the end: past tend, with no output
    // left to report.
    bool failedPastTheEnd() const;
    void runReportingFailures();

    // Per-step state, written by the step-size choice only. tTried: the time of the node being
    // stepped to, from its step size's acceptance (or refusal) until the next step's choice
    // begins; NaN before a run's first choice and during a choice. shortenedBy: the item whose
    // proposal last shortened the step being chosen (null when none did); atMaximum: the user's
    // maximum clamped it.
    double tTried = 0.0;
    Item* shortenedBy = nullptr;
    bool atMaximum = false;
};

class KineIntegrator : public QuasiIntegrator {
public:
    // Logs "Qor: Starting kinematic analysis.", then preDyn on every item.
    void preRun() override;
    // runPosKine, runVelKine, runAccKine of the driver.
    void runInitialConditionTypeSolution() override;
    // The stepping belongs to the core: these raise "To be implemented.".
    void firstStep() override;
    void subsequentSteps() override;
    void nextStep() override;
    void iStep(size_t i) override;
    void selectOrder() override;
};

class ICKineIntegrator : public QuasiIntegrator {
public:
    // Logs "Qor: Starting quasi kinematic analysis.", then preDyn on every item.
    void preRun() override;
    // runPosICKine, runVelICKine, runAccICKine of the driver.
    void runInitialConditionTypeSolution() override;
    void firstStep() override;
    void subsequentSteps() override;
    void nextStep() override;
    void iStep(size_t i) override;
    void selectOrder() override;
};

} // namespace Qor
