/*
 * Numbers the unknowns of the acceleration system, lets the model items fill its residual and
 * Jacobian, and hands the solution back to them. The vectors x and y and the matrix pypx share the
 * row layout set by assignEquationNumbers, so the numbering has to stand before a fill or a
 * hand-back. Each pass over the items gives them the shared vector or matrix, or calls a hook
 * around the solve. The subclasses at the end change log lines, limits and the convergence test,
 * not the fills.
 */
#include "solvers/AccNewtonRaphson.h"

#include <sstream>

#include "model/Constraint.h"
#include "model/Item.h"
#include "model/Part.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/SparseMatrix.h"
#include "solvers/GESpMat.h"
#include "solvers/SystemSolver.h"

namespace Qor {

namespace {
using ItemSptr = std::shared_ptr<Item>;
} // namespace

void AccNewtonRaphson::assignEquationNumbers() {
    size_t row = 0;
    // Two parts and three constraints give part rows 0 to 6 and 7 to 13, firstConstraintRow 14,
    // constraint rows 14 to 16 and n = 17.
    for (const auto& part : *system->parts()) {
        part->iqX(row);
        part->iqE(row + 3);
        row += 7;
    }
    firstConstraintRow = row;
    auto conList = system->allConstraints();
    for (const auto& con : *conList) {
        con->iG = row++;
    }
    n = row;
}

void AccNewtonRaphson::initializeGlobally() {
    SystemNewtonRaphson::initializeGlobally();
    auto col = x;
    // Force and torque items are passed over here and in passRootToSystem, since the numbering
    // gives them no rows in x.
    system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->fillqsuddotlam(col); });
}

void AccNewtonRaphson::preRun() {
    system->partsJointsMotionsLimitsForcesTorquesDo([](ItemSptr item) { item->preAccIC(); });
}

void AccNewtonRaphson::postRun() {
    system->partsJointsMotionsLimitsForcesTorquesDo([](ItemSptr item) { item->postAccIC(); });
}

void AccNewtonRaphson::fillY() {
    y->zeroSelf();
    auto col = y;
    system->partsJointsMotionsLimitsForcesTorquesDo([&](ItemSptr item) { item->fillAccICIterError(col); });
}

void AccNewtonRaphson::fillPyPx() {
    tracedFill(*pypx, [&] {
        auto mat = pypx;
        system->partsJointsMotionsLimitsForcesTorquesDo([&](ItemSptr item) { item->fillAccICIterJacob(mat); });
    });
}

void AccNewtonRaphson::passRootToSystem() {
    auto col = x;
    system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->setqsuddotlam(col); });
}

void AccNewtonRaphson::askSystemToUpdate() {
    system->partsJointsMotionsLimitsForcesTorquesDo([](ItemSptr item) { item->postAccICIteration(); });
}

void AccNewtonRaphson::incrementIterNo() {
    iterNo++;
    // The count is raised before the test: with iterMax 100 the call that reaches 100 passes and
    // the one that reaches 101 throws.
    if (iterNo > iterMax) {
        reportNoConvergence();
    }
}

void AccNewtonRaphson::reportNoConvergence() {
    system->logString(noConvergenceLine());
    system->logString("A force function of joint reactions can cause this problem");
    system->logString("if the function returns large values.");
    throw SimulationStoppingError("iterNo > iterMax");
}

// The type of matrixSolver records how far the fallback has gone. The precise solver stays in
// place after the retry, so a later call that still finds it takes the second branch and gives up.
// An empty matrixSolver matches neither cast and ends in the last branch.
void AccNewtonRaphson::handleSingularMatrix() {
    if (std::dynamic_pointer_cast<GESpMatParPvMarkoFast>(matrixSolver)) {
        matrixSolver = eliminations.precise();
        solveEquations();
    } else if (std::dynamic_pointer_cast<GESpMatParPvPrecise>(matrixSolver)) {
        logSingularMatrixMessage();
        matrixSolver->throwSingularMatrixError("AccAccNewtonRaphson");
    } else {
        throw SimulationStoppingError("To be implemented.");
    }
}

void AccNewtonRaphson::logSingularMatrixMessage() {
    system->logString("Qor: Some parts with zero masses or moment of inertias have infinite accelerations.");
    system->logString("Add masses and inertias to or properly constrain those parts.");
}

void AccICNewtonRaphson::preRun() {
    system->logString("Qor: Solving for acceleration initial conditions.");
    AccNewtonRaphson::preRun();
}

bool AccICNewtonRaphson::isConverged() {
    return isConvergedToNumericalLimit();
}

void AccICKineNewtonRaphson::initializeGlobally() {
    AccNewtonRaphson::initializeGlobally();
    // Set after the base call, so that the driver's limits replace whatever the base class put
    // there.
    iterMax = system->iterMaxAccKine;
    stepTolerance = system->errorTolAccKine;
}

void AccICKineNewtonRaphson::preRun() {
    system->logString("Qor: Solving for quasi kinematic acceleration.");
    // Skips the direct parent, whose preRun would also log the line for initial conditions.
    AccNewtonRaphson::preRun();
}

void AccKineNewtonRaphson::initializeGlobally() {
    AccNewtonRaphson::initializeGlobally();
    iterMax = system->iterMaxAccKine;
    stepTolerance = system->errorTolAccKine;
}

void AccKineNewtonRaphson::preRun() {
    system->logString("Qor: Solving for kinematic acceleration.");
    AccNewtonRaphson::preRun();
}

} // namespace Qor
