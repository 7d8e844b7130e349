#include "solvers/Integrator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "model/Item.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "solvers/BasicIntegrator.h"
#include "solvers/SystemSolver.h"

namespace Qor {

namespace {

using ItemSptr = std::shared_ptr<Item>;

// Four machine epsilons: an output step at or below this takes no step at all.
constexpr double fourEpsilons = 8.881784197001252e-16;
constexpr double machineEpsilon = 2.220446049250313e-16;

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
    system = static_cast<SystemSolver*>(sys);
}

void IntegratorInterface::logString(const std::string& str) {
    system->logString(str);
}

size_t IntegratorInterface::orderMax() {
    return std::max<size_t>(system->orderMax, 1);
}

void IntegratorInterface::initializeGlobally() {
    tstart = system->startTime();
    hout = system->outputStepSize();
    hmax = system->maxStepSize();
    hmin = system->minStepSize();
    tout = system->firstOutputTime();
    tend = system->endTime();
    direction = (tend > tstart) ? 1.0 : -1.0;
}

void IntegratorInterface::run() {
    preRun();
    initializeLocally();
    initializeGlobally();
    // The run ends at the first node past tend + 0.1·hout; nothing is stepped when the first
    // output time already lies beyond it.
    if (hout > fourEpsilons && (direction * 0.1 * hout + tend) * direction > direction * tout) {
        integrator->run();
    }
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
    integrator = CREATE<BasicQuasiIntegrator>::With();
    integrator->setSystem(this);
}

void QuasiIntegrator::run() {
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

void QuasiIntegrator::postFirstStep() {
    system->partsJointsMotionsLimitsForcesTorquesDo([](ItemSptr item) { item->postDynFirstStep(); });
    if (integrator->istep != 0) {
        checkForDiscontinuity();
    }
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
    system->partsJointsMotionsLimitsForcesTorquesDo([](ItemSptr item) { item->storeDynState(); });
    system->settime(t);
}

void QuasiIntegrator::interpolateAt(double t) {
    system->settime(t);
    runInitialConditionTypeSolution();
}

double QuasiIntegrator::suggestSmallerOrAcceptFirstStepSize(double hnew) {
    double h = hnew;
    system->partsJointsMotionsLimitsForcesTorquesDo(
        [&](ItemSptr item) { h = item->suggestSmallerOrAcceptDynFirstStepSize(h); });
    return boundStepSize(h);
}

double QuasiIntegrator::suggestSmallerOrAcceptStepSize(double hnew) {
    double h = hnew;
    system->partsJointsMotionsLimitsForcesTorquesDo(
        [&](ItemSptr item) { h = item->suggestSmallerOrAcceptDynStepSize(h); });
    return boundStepSize(h);
}

double QuasiIntegrator::boundStepSize(double h) {
    if (h > hmax) {
        h = hmax;
        logString("Zuv: Step size is at user specified maximum.");
    }
    if (h < hmin) {
        std::ostringstream line;
        line << "Zuv: Step size " << h << " < " << hmin << " user specified minimum.";
        logString(line.str());
        throw TooSmallStepSizeError("");
    }
    // A step that is not positive, or too small to change the time (with a minimum of 0 or
    // below), would repeat the same node forever: it is refused like a step below the minimum.
    double t = integrator->t;
    if (!(h > 0.0) || t + direction * h == t) {
        std::ostringstream line;
        line << "Zuv: Step size " << h << " does not advance the time " << t << ".";
        logString(line.str());
        throw TooSmallStepSizeError("");
    }
    return h;
}

void QuasiIntegrator::checkForOutputThrough(double t) {
    if ((direction * 0.1 * hout + tend) * direction < direction * t) {
        integrator->continueFlag = false;
    } else if (std::abs(tout - t) < 1.0e-12) {
        system->checkRemovedConstraintsHold(system->positionResidualTolerance());
        system->output();
        tout = tout + direction * hout;
    }
}

void QuasiIntegrator::checkForDiscontinuity() {
    double t = integrator->t;
    double tprev = integrator->tprevious();
    // t moved by one relative machine epsilon in the direction of integration; at t = 0 that
    // move is nothing, so the next representable time is taken instead.
    double tnew = (std::abs(t) * machineEpsilon + direction * t) / direction;
    if (!(direction * tnew > direction * t)) {
        tnew = std::nextafter(t, direction * std::numeric_limits<double>::infinity());
    }
    system->partsJointsMotionsLimitsForcesTorquesDo(
        [&](ItemSptr item) { tnew = item->checkForDynDiscontinuityBetweenand(tprev, tnew); });
    if (direction * tnew > direction * t) {
        return;
    }
    checkForOutputThrough(tnew);
    interpolateAt(tnew);
    system->tstartPastsAddFirst(tstart);
    system->tstart = tnew;
    system->toutFirst = tout;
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

void KineIntegrator::runInitialConditionTypeSolution() {
    system->runStepRechoosingRedundantConstraints(integrator->t, [this] {
        system->runPosKine();
        system->runVelKine();
        system->runAccKine();
    });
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
