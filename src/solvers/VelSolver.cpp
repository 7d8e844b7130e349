/*
 * Computes the velocities of a system's parts by one linear solve per run, either as a weighted
 * system with multipliers or as a square kinematic one. A run numbers the coordinates and
 * constraints, lets the items pick those numbers up, sizes the vector and matrix from n, has the
 * items add their terms, solves, and hands the result back through the items. That order matters,
 * since the sizes and the items' positions both come from the numbering. A singular matrix is
 * answered inside the solve step, so the runs see either a solution or an exception.
 */
#include "solvers/VelSolver.h"

#include "model/Constraint.h"
#include "model/Item.h"
#include "model/Part.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/SparseMatrix.h"
#include "solvers/GESpMat.h"
#include "solvers/NewtonRaphson.h"
#include "solvers/SystemSolver.h"

namespace Qor {

namespace {

using ItemSptr = std::shared_ptr<Item>;

// Numbers the parts from 0 (iqX = 7k, iqE = 7k + 3) and returns the coordinate count.
size_t numberParts(SystemSolver* system) {
    // Three numbers go to iqX and four to iqE, so the third part (k = 2) gets 14 and 17, and three
    // parts return 21.
    size_t row = 0;
    for (const auto& part : *system->parts()) {
        part->iqX(row);
        part->iqE(row + 3);
        row += 7;
    }
    return row;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// VelSolver

void VelSolver::setSystem(Solver* sys) {
    // The cast is unchecked, so the caller must pass a SystemSolver.
    system = static_cast<SystemSolver*>(sys);
}

std::shared_ptr<MatrixSolver> VelSolver::matrixSolverClassNew() {
    return eliminations.precise();
}

void VelSolver::createErrorVectorAndJacobian() {
    zeroColumnOf(errorVector, n);
    emptyMatrixOf(jacobian, n);
}

void VelSolver::solveEquations() {
    try {
        basicSolveEquations();
    } catch (const SingularMatrixError&) {
        handleSingularMatrix();
    }
}

void VelSolver::basicSolveEquations() {
    // The system's matrices are large and sparse: eliminated in their own numbering they fill in.
    if (auto elimination = std::dynamic_pointer_cast<GESpMatParPv>(matrixSolver)) {
        // The driver's own slot is passed by address, so orders stored there outlive this solver;
        // without a driver none are shared.
        elimination->useFillReducingOrders(system != nullptr ? &system->fillReducingOrders : nullptr);
    }
    x = matrixSolver->solvewithsaveOriginal(jacobian, errorVector, true);
}

void VelSolver::logSingularMatrixMessage() {
    system->logString("Qor: Velocity solver has encountered a singular matrix.");
}

// Works by recursion with solveEquations: the retry swaps the matrix solver first, so a second
// failure lands in the precise branch and throws instead of looping. The retry reuses jacobian and
// errorVector as they were filled.
void VelSolver::handleSingularMatrix() {
    if (std::dynamic_pointer_cast<GESpMatParPvMarkoFast>(matrixSolver)) {
        matrixSolver = eliminations.precise();
        solveEquations();
    } else if (std::dynamic_pointer_cast<GESpMatParPvPrecise>(matrixSolver)) {
        logSingularMatrixMessage();
        matrixSolver->throwSingularMatrixError("VelSolver");
    } else {
        throw SimulationStoppingError("To be implemented.");
    }
}

// ---------------------------------------------------------------------------------------------------
// VelICSolver

void VelICSolver::assignEquationNumbers() {
    // With 3 parts and 5 constraints, nqsu is 21, the constraints take rows 21 to 25 and n is 26.
    size_t row = numberParts(system);
    nqsu = row;
    auto conList = system->allConstraints();
    for (const auto& con : *conList) {
        con->iG = row++;
    }
    n = row;
}

void VelICSolver::run() {
    system->logString("Qor: Solving for velocity initial conditions.");
    runBasic();
}

void VelICSolver::runBasic() {
    system->partsJointsMotionsLimitsDo([](ItemSptr item) { item->preVelIC(); });
    assignEquationNumbers();
    system->partsJointsMotionsLimitsDo([](ItemSptr item) { item->useEquationNumbers(); });
    zeroColumnOf(qsudotOld, nqsu);
    zeroDiagonalOf(qsudotWeights, nqsu);
    createErrorVectorAndJacobian();
    system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->fillqsudot(qsudotOld); });
    system->system->refreshMaxima();
    system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->fillqsudotWeights(qsudotWeights); });
    errorVector->zeroSelf();
    // Only the coordinate rows get W·q̇old. For a coordinate that no constraint touches, weight 2
    // and old rate 3 give 2·q̇ = 6, which returns the old rate 3.
    for (size_t i = 0; i < nqsu; i++) {
        (*errorVector)[i] += (*qsudotWeights)[i] * (*qsudotOld)[i];
    }
    auto error = errorVector;
    system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->fillVelICError(error); });
    tracedFill(*jacobian, [&] {
        // The weights stop at nqsu, so the multipliers' diagonal entries receive none.
        for (size_t j = 0; j < nqsu; j++) {
            jacobian->atijplusNumber(j, j, (*qsudotWeights)[j]);
        }
        auto jac = jacobian;
        system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->fillVelICJacob(jac); });
    });
    matrixSolver = matrixSolverClassNew();
    // A model without coordinates or constraints has nothing to solve.
    if (n > 0) {
        solveEquations();
    } else {
        // An empty vector, not null, so the sweep below still receives a valid object.
        x = std::make_shared<FullColumn<double>>(0);
    }
    auto solution = x;
    // Reached only after a successful solve; an exception leaves before any item receives new
    // rates. Entries below nqsu are rates, the rest multipliers.
    system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->setqsudotlam(solution); });
    system->partsJointsMotionsLimitsDo([](ItemSptr item) { item->postVelIC(); });
}

// ---------------------------------------------------------------------------------------------------
// VelKineSolver

void VelKineSolver::assignEquationNumbers() {
    size_t coordinates = numberParts(system);
    // Constraints restart at 0 because they number the rows while coordinates number the columns.
    // Two parts give 14 columns, so 13 constraints throw here, before the matrix is built.
    size_t row = 0;
    auto conList = system->allConstraints();
    for (const auto& con : *conList) {
        con->iG = row++;
    }
    n = row;
    if (coordinates != n) {
        throw NotKinematicError("");
    }
}

void VelKineSolver::run() {
    system->logString("Qor: Solving for kinematic velocity.");
    system->partsJointsMotionsLimitsDo([](ItemSptr item) { item->preVelIC(); });
    assignEquationNumbers();
    system->partsJointsMotionsLimitsDo([](ItemSptr item) { item->useEquationNumbers(); });
    createErrorVectorAndJacobian();
    errorVector->zeroSelf();
    auto error = errorVector;
    system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->fillVelICError(error); });
    tracedFill(*jacobian, [&] {
        auto jac = jacobian;
        // The position solve's Jacobian serves here too, because ∂G/∂q is also the coefficient of
        // q̇.
        system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->fillPosKineJacob(jac); });
    });
    matrixSolver = matrixSolverClassNew();
    if (n > 0) {
        solveEquations();
    } else {
        x = std::make_shared<FullColumn<double>>(0);
    }
    auto solution = x;
    system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->setqsudot(solution); });
    system->partsJointsMotionsLimitsDo([](ItemSptr item) { item->postVelIC(); });
}

} // namespace Qor
