/*
 * Walks a run through its time nodes, connecting the driver, a SystemSolver, with the stepping
 * core held in integrator. The driver's settings are read first; then the size of a step passes
 * through the items and the user's bounds, and after the step the node is searched for a
 * discontinuity and compared with the next output time. The step-size choice leaves tTried,
 * shortenedBy and atMaximum behind, and the failure handling reads them to tell whether a failed
 * node mattered and what held the steps back. setSystem and initialize must come before run, which
 * uses both pointers.
 */
#include "solvers/Integrator.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <vector>

#include "model/Item.h"
#include "model/Part.h"
#include "model/PartFrame.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "solvers/BasicIntegrator.h"
#include "solvers/SystemSolver.h"

namespace Qor {

namespace {

using ItemSptr = std::shared_ptr<Item>;

// Four machine epsilons: an output step at or below this takes no step at all.
constexpr double fourEpsilons = 8.881784197001252e-16;
// Relative size of the nudge that checkForDiscontinuity gives to the current time.
constexpr double machineEpsilon = 2.220446049250313e-16;

// Ends the stepping when the step bound is reached after the last output (QuasiIntegrator::run
// catches it); never leaves the integrator.
struct StepBoundAfterLastOutput {};

// QuasiIntegrator::run catches this error type as well and passes it on unless the node being
// tried lies past the end with the outputs done.
[[noreturn]] void toBeImplemented() {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Integrator

void Integrator::setSystem(Solver*) {}

// ---------------------------------------------------------------------------------------------------
// IntegratorInterface

void IntegratorInterface::setSystem(Solver* sys) {
    // The cast is unchecked, so sys must really be a SystemSolver. The pointer does not own the
    // driver.
    system = static_cast<SystemSolver*>(sys);
}

void IntegratorInterface::logString(const std::string& str) {
    system->logString(str);
}

size_t IntegratorInterface::orderMax() {
    return std::max<size_t>(system->orderMax, 1);
}

// The values are copies: tout advances here during the run, and the driver learns of it when
// checkForDiscontinuity writes it back.
void IntegratorInterface::initializeGlobally() {
    tstart = system->startTime();
    hout = system->outputStepSize();
    hmax = system->maxStepSize();
    hmin = system->minStepSize();
    tout = system->firstOutputTime();
    tend = system->endTime();
    maxSteps = system->maxSteps;
    // Equal start and end times give -1, not 0, so the division by direction in
    // checkForDiscontinuity stays defined.
    direction = (tend > tstart) ? 1.0 : -1.0;
}

// initializeGlobally has to precede the test below, which reads the direction, hout, tend and tout
// it sets.
void IntegratorInterface::run() {
    preRun();
    initializeLocally();
    initializeGlobally();
    // The run ends at the first node past tend + 0.1·hout; nothing is stepped when the first
    // output time already lies beyond it.
    if (hout > fourEpsilons && (direction * 0.1 * hout + tend) * direction > direction * tout) {
        integrator->run();
    }
    // Reached after a normal stepping run and also when nothing was stepped. An exception from the
    // core skips these three calls, and QuasiIntegrator::run makes them itself when it still
    // counts the run as complete.
    finalize();
    reportStats();
    postRun();
}

void IntegratorInterface::postRun() {
    toBeImplemented();
}

void IntegratorInterface::postFirstStep() {
    toBeImplemented();
}

void IntegratorInterface::incrementTime(double t) {
    system->settime(t);
}

void IntegratorInterface::interpolateAt(double) {
    toBeImplemented();
}

// ---------------------------------------------------------------------------------------------------
// QuasiIntegrator

void QuasiIntegrator::initialize() {
    // This side owns the core, while the core is handed a plain pointer back, so this object has
    // to outlive the core's use of it.
    integrator = CREATE<BasicQuasiIntegrator>::With();
    integrator->setSystem(this);
}

void QuasiIntegrator::run() {
    // NaN fails the isfinite test in failedPastTheEnd, so an error raised before a first step size
    // is chosen is passed on, whatever an earlier run left here.
    tTried = std::numeric_limits<double>::quiet_NaN();
    std::ostringstream line;
    try {
        runReportingFailures();
        return;
    } catch (const SimulationStoppingError&) {
        if (!failedPastTheEnd()) {
            throw;
        }
        line << "Qor: The step past the end time, to time " << tTried
             << ", was not solved; every output is reported and the run is complete.";
    } catch (const StepBoundAfterLastOutput&) {
        line << "Qor: The step past the end time was not taken: the run has taken its " << maxSteps
             << " steps; every output is reported and the run is complete.";
    }
    logString(line.str());
    // The exception jumped over the closing calls of IntegratorInterface::run, so they are made
    // here. The parts are restored first, so that the postDyn hooks run after the restoration.
    system->restoreNonFiniteParts();
    finalize();
    reportStats();
    postRun();
}

bool QuasiIntegrator::outputsAllReported() const {
    // The last output reported is the last one not past tend + 0.1·hout (checkForOutputThrough).
    return (direction * 0.1 * hout + tend) * direction < direction * tout;
}

bool QuasiIntegrator::failedPastTheEnd() const {
    // A node at tend itself, or before it, is one the run had to reach.
    return std::isfinite(tTried) && direction * tTried > direction * tend && outputsAllReported();
}

// Turns three numerical failures into SimulationStoppingError, the type run handles. The advice is
// logged before the new throw, so it appears even when run then ends the run as complete.
void QuasiIntegrator::runReportingFailures() {
    try {
        try {
            try {
                IntegratorInterface::run();
            } catch (const SingularMatrixError&) {
                std::string str =
                    "Qor: Solver has encountered a singular matrix.\n"
                    "Qor: Check to see if a massless or a very low mass part is under constrained.\n"
                    "Qor: Check to see if the system is in a locked position.\n"
                    "Qor: Check to see if the error tolerance is too demanding.\n"
                    "Qor: Check to see if a curve-curve is about to have multiple contact points.\n";
                logString(str);
                throw SimulationStoppingError("singular matrix");
            }
        } catch (const TooSmallStepSizeError&) {
            std::string str = "Qor: Step size is prevented from going below the user specified minimum.\n"
                              "Qor: Check to see if the system is in a locked position.\n"
                              "Qor: Check to see if a curve-curve is about to have multiple contact points.\n"
                              "Qor: If they are not, lower the permitted minimum step size.\n";
            logString(str);
            throw SimulationStoppingError("stepSize < stepSizeMin");
        }
    } catch (const TooManyTriesError&) {
        std::string str = "Qor: Check to see if the error tolerance is too demanding.\n";
        logString(str);
        throw SimulationStoppingError("iTry > iTryMax");
    }
}

void QuasiIntegrator::preRun() {
    system->partsJointsMotionsLimitsForcesTorquesDo([](ItemSptr item) { item->preDyn(); });
}

void QuasiIntegrator::postRun() {
    system->partsJointsMotionsLimitsForcesTorquesDo([](ItemSptr item) { item->postDyn(); });
}

void QuasiIntegrator::preFirstStep() {
    system->partsJointsMotionsLimitsForcesTorquesDo([](ItemSptr item) { item->preDynFirstStep(); });
}

// The order matters: the items finish their step first, then the search runs, and a discontinuity
// found there throws, so the output check at the core's own time is not reached.
void QuasiIntegrator::postFirstStep() {
    system->partsJointsMotionsLimitsForcesTorquesDo([](ItemSptr item) { item->postDynFirstStep(); });
    // The search covers the interval from tprevious to t, and at step number 0 no step has been
    // taken that could span one.
    if (integrator->istep != 0) {
        checkForDiscontinuity();
    }
    // Made at step number 0 too, so an output time that coincides with the starting node is
    // reported.
    checkForOutputThrough(integrator->t);
}

void QuasiIntegrator::preStep() {
    system->partsJointsMotionsLimitsForcesTorquesDo([](ItemSptr item) { item->preDynStep(); });
}

void QuasiIntegrator::postStep() {
    system->partsJointsMotionsLimitsForcesTorquesDo([](ItemSptr item) { item->postDynStep(); });
    if (integrator->istep != 0) {
        checkForDiscontinuity();
    }
    checkForOutputThrough(integrator->t);
}

void QuasiIntegrator::incrementTime(double t) {
    // The items store their state before the driver's time moves on, so what they keep belongs to
    // the node being left.
    system->partsJointsMotionsLimitsForcesTorquesDo([](ItemSptr item) { item->storeDynState(); });
    system->settime(t);
}

// Nothing is interpolated: the system is solved anew at t. Unlike incrementTime, this stores no
// item state.
void QuasiIntegrator::interpolateAt(double t) {
    system->settime(t);
    runInitialConditionTypeSolution();
}

double QuasiIntegrator::suggestSmallerOrAcceptFirstStepSize(double hnew) {
    // Cleared before the items are asked, so an error raised inside an item's proposal is not
    // taken for a failure of the node tried before.
    tTried = std::numeric_limits<double>::quiet_NaN();
    return boundStepSize(askItemsForStepSize(hnew, &Item::suggestSmallerOrAcceptDynFirstStepSize));
}

double QuasiIntegrator::suggestSmallerOrAcceptStepSize(double hnew) {
    tTried = std::numeric_limits<double>::quiet_NaN();
    // Has to come before the items are asked: the message describes the last step from shortenedBy
    // and atMaximum, which the choice of a new step overwrites.
    checkStepCount();
    return boundStepSize(askItemsForStepSize(hnew, &Item::suggestSmallerOrAcceptDynStepSize));
}

// The items are asked in turn, each receiving the size left by those before it. Starting from
// 0.01, answers of 0.008, 0.008 and 0.005 return 0.005 and note the third item; the second changed
// nothing and is not noted.
double QuasiIntegrator::askItemsForStepSize(double h, double (Item::*suggest)(double)) {
    shortenedBy = nullptr;
    system->partsJointsMotionsLimitsForcesTorquesDo([&](ItemSptr item) {
        double proposed = h;
        h = ((*item).*suggest)(h);
        if (h < proposed) {
            shortenedBy = item.get();
        }
    });
    return h;
}

void QuasiIntegrator::checkStepCount() {
    // With maxSteps = 1000 a core at step 999 may still choose a step, and one at step 1000 may
    // not.
    if (integrator->istep < maxSteps) {
        return;
    }
    // What is left is only the closing node past the end, which nothing reports: a run with as
    // many outputs as the bound allows still ends complete.
    if (outputsAllReported()) {
        throw StepBoundAfterLastOutput{};
    }
    // The members still describe the last step taken.
    std::ostringstream text;
    text << std::setprecision(12) << "A run takes at most " << maxSteps << " time steps, reached at time "
         << integrator->t << " with an output still to come: the last step, of " << integrator->h << ", was ";
    // The maximum is tested first because the clamp comes after the items' proposals: when it
    // applied, it decided the final size even if an item had shortened the step before.
    if (atMaximum) {
        text << "at the user specified maximum step size";
    } else if (shortenedBy == nullptr) {
        text << "aimed at the next output time";
    } else {
        text << "shortened by ";
        // The cast gives null for an item that is not a Part; the limit's name is added only when
        // the part has a frame and that frame names a limit.
        if (auto* part = dynamic_cast<Part*>(shortenedBy);
            part != nullptr && part->partFrame != nullptr && part->partFrame->lastStepLimit() != nullptr) {
            text << "the " << part->partFrame->lastStepLimit() << " of ";
        }
        text << shortenedBy->classname() << " " << shortenedBy->name;
    }
    text << ".";
    throw SimulationStoppingError(text.str());
}

// The clamp comes before the minimum test, so the clamped value is the one compared with hmin.
// With hmax = 0.01, a proposal of 0.05 becomes 0.01 and sets atMaximum.
double QuasiIntegrator::boundStepSize(double h) {
    atMaximum = h > hmax;
    if (h > hmax) {
        h = hmax;
        logString("Zuv: Step size is at user specified maximum.");
    }
    // Set before the refusals below, so that a refused step past the end time can be recognised by
    // failedPastTheEnd.
    tTried = integrator->t + direction * h;
    if (h < hmin) {
        std::ostringstream line;
        line << "Zuv: Step size " << h << " < " << hmin << " user specified minimum.";
        logString(line.str());
        throw TooSmallStepSizeError("");
    }
    // A step that is not positive, or too small to change the time (with a minimum of 0 or
    // below), would repeat the same node forever: it is refused like a step below the minimum.
    double t = integrator->t;
    // Written as a negation so that NaN, which passes the comparison with hmin, is refused too.
    // The second test catches rounding: at t = 1000 neighbouring doubles lie about 1.1e-13 apart,
    // so a step of 1e-14 gives 1000 again.
    if (!(h > 0.0) || t + direction * h == t) {
        std::ostringstream line;
        line << "Zuv: Step size " << h << " does not advance the time " << t << ".";
        logString(line.str());
        throw TooSmallStepSizeError("");
    }
    return h;
}

// With tend = 1 and hout = 0.1, a node at 1.0 that matches tout is output and tout becomes 1.1; a
// node at 1.1 is past 1.01 and stops the core. The match uses an absolute tolerance, so a step
// must land on tout for its output to be made.
void QuasiIntegrator::checkForOutputThrough(double t) {
    if ((direction * 0.1 * hout + tend) * direction < direction * t) {
        integrator->continueFlag = false;
    } else if (std::abs(tout - t) < 1.0e-12) {
        // Comes before the output, so an error raised here leaves the node unreported and tout
        // unmoved.
        system->checkRemovedConstraintsHold(system->positionResidualTolerance());
        system->output();
        // Advances from tout, not from t, so the small difference between the two is not carried
        // into later output times.
        tout = tout + direction * hout;
    }
}

void QuasiIntegrator::checkForDiscontinuity() {
    double t = integrator->t;
    double tprev = integrator->tprevious();
    // t moved by one relative machine epsilon in the direction of integration; at t = 0 that
    // move is nothing, so the next representable time is taken instead.
    double tnew = (std::abs(t) * machineEpsilon + direction * t) / direction;
    // Forward from t = 2 the nudge gives about 2 + 4.4e-16, backward about 2 - 4.4e-16, so this
    // branch is not needed there; at t = 0 it is.
    if (!(direction * tnew > direction * t)) {
        tnew = std::nextafter(t, direction * std::numeric_limits<double>::infinity());
    }
    // Each item receives the time returned by the one before it, so an earlier discontinuity
    // narrows the interval for the items that follow.
    system->partsJointsMotionsLimitsForcesTorquesDo(
        [&](ItemSptr item) { tnew = item->checkForDynDiscontinuityBetweenand(tprev, tnew); });
    // A time still beyond t means that no item pulled it back into the step, and the run goes on.
    if (direction * tnew > direction * t) {
        return;
    }
    checkForOutputThrough(tnew);
    interpolateAt(tnew);
    // The old start time is recorded before system->tstart is overwritten. toutFirst takes tout
    // after the output check above, which may have advanced it.
    system->tstartPastsAddFirst(tstart);
    system->tstart = tnew;
    system->toutFirst = tout;
    // The items add their kinds to one shared list, which travels with the exception to whoever
    // handles the discontinuity.
    auto types = std::make_shared<std::vector<DiscontinuityType>>();
    system->partsJointsMotionsLimitsForcesTorquesDo(
        [&](ItemSptr item) { item->discontinuityAtaddTypeTo(tnew, types); });
    throw DiscontinuityError("", types);
}

// ---------------------------------------------------------------------------------------------------
// KineIntegrator and ICKineIntegrator

void KineIntegrator::preRun() {
    system->logString("Qor: Starting kinematic analysis.");
    QuasiIntegrator::preRun();
}

// The order is fixed by kinematics: velocities are solved at known positions, and accelerations
// need both. The three solves are passed as one callable, so they stay together whenever the
// driver invokes it.
void KineIntegrator::runInitialConditionTypeSolution() {
    system->runStepRechoosingRedundantConstraints(integrator->t, [this] {
        system->runPosKine();
        system->runVelKine();
        system->runAccKine();
    });
    // Not reached when a solve throws, so a failed node is not noted as solved.
    system->noteSolvedState();
}

void KineIntegrator::firstStep() {
    toBeImplemented();
}

void KineIntegrator::subsequentSteps() {
    toBeImplemented();
}

void KineIntegrator::nextStep() {
    toBeImplemented();
}

void KineIntegrator::iStep(size_t) {
    toBeImplemented();
}

void KineIntegrator::selectOrder() {
    toBeImplemented();
}

void ICKineIntegrator::preRun() {
    system->logString("Qor: Starting quasi kinematic analysis.");
    QuasiIntegrator::preRun();
}

void ICKineIntegrator::runInitialConditionTypeSolution() {
    system->runStepRechoosingRedundantConstraints(integrator->t, [this] {
        system->runPosICKine();
        system->runVelICKine();
        system->runAccICKine();
    });
    // As in the kinematic case, an exception from the solves skips this note.
    system->noteSolvedState();
}

void ICKineIntegrator::firstStep() {
    toBeImplemented();
}

void ICKineIntegrator::subsequentSteps() {
    toBeImplemented();
}

void ICKineIntegrator::nextStep() {
    toBeImplemented();
}

void ICKineIntegrator::iStep(size_t) {
    toBeImplemented();
}

void ICKineIntegrator::selectOrder() {
    toBeImplemented();
}

} // namespace Qor
