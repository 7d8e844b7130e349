#include "solvers/SystemSolver.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "model/Constraint.h"
#include "model/Item.h"
#include "model/Part.h"
#include "model/RedundantConstraint.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "solvers/AccNewtonRaphson.h"
#include "solvers/Integrator.h"
#include "solvers/PosNewtonRaphson.h"
#include "solvers/VelSolver.h"

namespace Qor {

namespace {

// Makes a fresh phase solver of type T (initialised by the factory), stores it as the phase
// solver, hands it the driver and returns it for running.
template <typename T> std::shared_ptr<T> newPhaseSolver(SystemSolver* driver) {
    auto solver = CREATE<T>::With();
    driver->icTypeSolver = solver;
    solver->setSystem(driver);
    return solver;
}

} // namespace

SystemSolver::SystemSolver(System* s) : system(s) {}

void SystemSolver::initialize() {
    tstartPasts = std::make_shared<std::vector<double>>();
}

void SystemSolver::initializeLocally() {
    setsOfRedundantConstraints = std::make_shared<std::vector<std::shared_ptr<RemovedConstraints>>>();
    direction = (tstart < tend) ? 1.0 : -1.0;
    toutFirst = tstart + direction * hout;
}

void SystemSolver::initializeGlobally() {}

void SystemSolver::setSystem(Solver*) {
    throw SimulationStoppingError("To be implemented.");
}

void SystemSolver::logString(const std::string& str) {
    system->logString(str);
}

void SystemSolver::postNewtonRaphson() {
    throw SimulationStoppingError("To be implemented.");
}

// ---------------------------------------------------------------------------------------------------
// Analysis entries

void SystemSolver::runAllIC() {
    // The parts' mass matrices are made by their local initialisation; without it the model has
    // neither those nor its joints' constraints, and would be solved as if it had none.
    bool initialised =
        system != nullptr && std::all_of(system->parts->begin(), system->parts->end(), [](auto& part) {
            return part->partFrame != nullptr && part->mX != nullptr;
        });
    if (!initialised) {
        throw std::invalid_argument(
            "SystemSolver::runAllIC needs the system initialised (System::initializeAll).");
    }
    while (true) {
        initializeLocally();
        initializeGlobally();
        runPosIC();
        while (needToRedoPosIC()) {
            runPosIC();
        }
        runVelIC();
        runAccIC();
        if (system->discontinuitiesAtIC()->empty()) {
            break;
        }
    }
}

// An assembly that removed constraints is repeated from the assembled positions with every
// constraint back in place; the repetition stops as soon as a removal covers an earlier one (the
// same redundancy found again) or, after two removals, one of the same size as an earlier one.
// The removals are compared by the constraints themselves.
bool SystemSolver::needToRedoPosIC() {
    auto removed = std::make_shared<RemovedConstraints>();
    auto conList = allRedundantConstraints();
    for (const auto& con : *conList) {
        auto wrapper = std::dynamic_pointer_cast<RedundantConstraint>(con);
        removed->insert(wrapper && wrapper->constraint ? wrapper->constraint : con);
    }
    if (removed->empty()) {
        return false;
    }
    if (!setsOfRedundantConstraints) {
        setsOfRedundantConstraints = std::make_shared<std::vector<std::shared_ptr<RemovedConstraints>>>();
    }
    auto& met = *setsOfRedundantConstraints;
    for (const auto& earlier : met) {
        if (std::includes(removed->begin(), removed->end(), earlier->begin(), earlier->end())) {
            met.push_back(removed);
            return false;
        }
    }
    if (met.size() >= 2) {
        for (const auto& earlier : met) {
            if (earlier->size() == removed->size()) {
                met.push_back(removed);
                return false;
            }
        }
    }
    met.push_back(removed);
    partsJointsMotionsDo([](std::shared_ptr<Item> item) { item->reactivateRedundantConstraints(); });
    return true;
}

void SystemSolver::runBasicKinematic() {
    if (tstart == tend) {
        return;
    }
    try {
        integrator = CREATE<KineIntegrator>::With();
        integrator->setSystem(this);
        integrator->run();
    } catch (const NotKinematicError&) {
        runQuasiKinematic();
    }
}

void SystemSolver::runQuasiKinematic() {
    try {
        integrator = CREATE<ICKineIntegrator>::With();
        integrator->setSystem(this);
        integrator->run();
    } catch (const DiscontinuityError&) {
        discontinuityBlock();
    }
}

void SystemSolver::runPreDrag() {
    initializeLocally();
    initializeGlobally();
    runPosIC();
}

void SystemSolver::runDragStep(std::shared_ptr<PartList> dragParts) {
    runPosICDrag(std::move(dragParts));
    runPosICDragLimit();
}

// ---------------------------------------------------------------------------------------------------
// Phase runs

void SystemSolver::runPosIC() {
    newPhaseSolver<PosICNewtonRaphson>(this)->run();
}

void SystemSolver::runPosICKine() {
    newPhaseSolver<PosICKineNewtonRaphson>(this)->run();
}

void SystemSolver::runPosKine() {
    newPhaseSolver<PosKineNewtonRaphson>(this)->run();
}

void SystemSolver::runPosICDrag(std::shared_ptr<PartList> dragParts) {
    auto solver = PosICDragNewtonRaphson::With();
    icTypeSolver = solver;
    solver->setdragParts(std::move(dragParts));
    solver->setSystem(this);
    solver->run();
}

void SystemSolver::runPosICDragLimit() {
    auto solver = PosICDragLimitNewtonRaphson::With();
    icTypeSolver = solver;
    solver->setSystem(this);
    solver->run();
}

void SystemSolver::runVelIC() {
    newPhaseSolver<VelICSolver>(this)->run();
}

void SystemSolver::runVelICKine() {
    newPhaseSolver<VelICKineSolver>(this)->run();
}

void SystemSolver::runVelKine() {
    newPhaseSolver<VelKineSolver>(this)->run();
}

void SystemSolver::runAccIC() {
    newPhaseSolver<AccICNewtonRaphson>(this)->run();
}

void SystemSolver::runAccICKine() {
    newPhaseSolver<AccICKineNewtonRaphson>(this)->run();
}

void SystemSolver::runAccKine() {
    newPhaseSolver<AccKineNewtonRaphson>(this)->run();
}

// ---------------------------------------------------------------------------------------------------
// Relays to the system

std::shared_ptr<SystemSolver::PartList> SystemSolver::parts() {
    return system->parts;
}

std::shared_ptr<std::vector<std::shared_ptr<LimitIJ>>> SystemSolver::limits() {
    return system->limits;
}

std::shared_ptr<SystemSolver::ConstraintList> SystemSolver::allConstraints() {
    return system->allConstraints();
}

std::shared_ptr<SystemSolver::ConstraintList> SystemSolver::allRedundantConstraints() {
    return system->allRedundantConstraints();
}

std::shared_ptr<SystemSolver::ConstraintList> SystemSolver::essentialConstraints() {
    return system->essentialConstraints();
}

std::shared_ptr<SystemSolver::ConstraintList> SystemSolver::displacementConstraints() {
    return system->displacementConstraints();
}

std::shared_ptr<SystemSolver::ConstraintList> SystemSolver::perpendicularConstraints() {
    return system->perpendicularConstraints();
}

void SystemSolver::partsJointsMotionsDo(const ItemFunction& f) {
    system->partsJointsMotionsDo(f);
}

void SystemSolver::partsJointsMotionsForcesTorquesDo(const ItemFunction& f) {
    system->partsJointsMotionsForcesTorquesDo(f);
}

void SystemSolver::partsJointsMotionsLimitsDo(const ItemFunction& f) {
    system->partsJointsMotionsLimitsDo(f);
}

void SystemSolver::partsJointsMotionsLimitsForcesTorquesDo(const ItemFunction& f) {
    system->partsJointsMotionsLimitsForcesTorquesDo(f);
}

bool SystemSolver::limitsSatisfied() {
    return system->limitsSatisfied();
}

void SystemSolver::deactivateLimits() {
    system->deactivateLimits();
}

void SystemSolver::output() {
    system->outputFor(AnalysisType::kinematicStep);
}

// ---------------------------------------------------------------------------------------------------
// Time

void SystemSolver::tstartPastsAddFirst(double t) {
    tstartPasts->insert(tstartPasts->begin(), t);
}

void SystemSolver::settime(double t) {
    system->qorTimeValue(t);
}

void SystemSolver::time(double t) {
    system->qorTimeValue(t);
}

void SystemSolver::discontinuityBlock() {
    throw SimulationStoppingError("To be implemented.");
}

// A limit per step of 0 (the default) or below limits nothing; the part frames divide it by a
// speed, so "no limit" is the largest double.
double SystemSolver::translationLimit() const {
    return translationLimitPerStep > 0.0 ? translationLimitPerStep : std::numeric_limits<double>::max();
}

double SystemSolver::rotationLimit() const {
    return rotationLimitPerStep > 0.0 ? rotationLimitPerStep : std::numeric_limits<double>::max();
}

} // namespace Qor
