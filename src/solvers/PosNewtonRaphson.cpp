/*
 * Solves for part positions by Newton iteration, either as a weighted least-change assembly under
 * constraints or as a square system of constraints alone. A pass numbers the rows, sizes the
 * vectors and fills x from the items; the iteration then works on y and pypx, which the items add
 * their terms to, and hands x back to the items. Numbering must come first, because the column
 * sizes, the weights and the constraint block limits rest on it. In the initial-condition solver a
 * singular matrix travels as an exception from the redundancy search up to run(), which removes
 * constraints and starts a new pass.
 */
#include "solvers/PosNewtonRaphson.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "joints/LimitIJ.h"
#include "model/Constraint.h"
#include "model/EndFramec.h"
#include "model/Item.h"
#include "model/MarkerFrame.h"
#include "model/Part.h"
#include "model/PartFrame.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/KeptStorage.h"
#include "numerics/SparseMatrix.h"
#include "solvers/GESpMat.h"
#include "solvers/GESpMatFullPv.h"
#include "solvers/SystemSolver.h"

namespace Qor {

namespace {

using ItemSptr = std::shared_ptr<Item>;

// Numbers each constraint of the list from row, returning the row after the last.
size_t numberConstraints(const std::vector<std::shared_ptr<Constraint>>& constraints, size_t row) {
    // An empty list returns row unchanged, so calls can be chained over several lists. With row 14
    // and three constraints, iG becomes 14, 15 and 16 and the result is 17, the first free row.
    for (const auto& con : constraints) {
        con->iG = row++;
    }
    return row;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// PosNewtonRaphson

void PosNewtonRaphson::preRun() {
    system->partsJointsMotionsLimitsDo([](ItemSptr item) { item->prePosIC(); });
}

void PosNewtonRaphson::postRun() {
    system->partsJointsMotionsLimitsDo([](ItemSptr item) { item->postPosIC(); });
}

void PosNewtonRaphson::askSystemToUpdate() {
    system->partsJointsMotionsLimitsDo([](ItemSptr item) { item->postPosICIteration(); });
}

void PosNewtonRaphson::incrementIterNo() {
    iterNo++;
    // The count is raised before the test, so iterMax itself is still allowed: with iterMax 25 the
    // call that makes iterNo 26 raises.
    if (iterNo > iterMax) {
        reportNoConvergence();
    }
}

void PosNewtonRaphson::reportNoConvergence() {
    system->logString(noConvergenceLine());
    system->logString("Qor: A geometrically incompatible system has been specified.");
    system->logString("Qor: Or the system parts are distributed too far apart from the assembled positions.");
    throw SimulationStoppingError("iterNo > iterMax");
}

double PosNewtonRaphson::resolutionScale() {
    // Part k holds rows 7k to 7k + 6 of x in every position solver, qX first.
    if (!x) {
        return 1.0;
    }
    const auto& xv = *x;
    // In the assembly, multipliers follow the coordinates in x. Stopping at seven rows per part
    // keeps them out of the magnitude, and the stride of 7 with k below 3 skips the four iqE rows
    // of a part.
    const size_t end = std::min(xv.size(), 7 * system->parts()->size());
    double magnitude = 0.0;
    for (size_t row = 0; row < end; row += 7) {
        for (size_t k = 0; k < 3; k++) {
            magnitude = std::max(magnitude, std::abs(xv[row + k]));
        }
    }
    // The comparison is strict: a largest coordinate of 4096 gives 1, while 5000 gives 5000.
    // calcdxNorm relies on this gap, reading a result above 1 as "beyond the cut-off".
    return magnitude > resolutionCutoff ? magnitude : 1.0;
}

// ---------------------------------------------------------------------------------------------------
// AnyPosICNewtonRaphson

void AnyPosICNewtonRaphson::initialize() {
    PosNewtonRaphson::initialize();
    // Assigns only the AssemblyRunState base part of this object, so a member added to that struct
    // is reset here without further code.
    static_cast<AssemblyRunState&>(*this) = AssemblyRunState{};
}

void AnyPosICNewtonRaphson::assignPartEquationNumbers() {
    size_t row = 0;
    // Two parts get iqX 0 and 7 and iqE 3 and 10, leaving coordinateCount and firstConstraintRow
    // at 14. The later numbering of constraints starts from that value, so this has to run before
    // it.
    for (const auto& part : *system->parts()) {
        part->iqX(row);
        part->iqE(row + 3);
        row += 7;
    }
    coordinateCount = row;
    firstConstraintRow = row;
}

void AnyPosICNewtonRaphson::assignEquationNumbers() {
    assignPartEquationNumbers();
    n = numberConstraints(*system->allConstraints(), coordinateCount);
}

void AnyPosICNewtonRaphson::createVectorsAndMatrices() {
    zeroColumnOf(savedCoordinates, coordinateCount);
    zeroDiagonalOf(coordinateWeights, coordinateCount);
    PosNewtonRaphson::createVectorsAndMatrices();
}

void AnyPosICNewtonRaphson::initializeGlobally() {
    PosNewtonRaphson::initializeGlobally();
    // The locals share the columns that the members point to, so what the item hooks write lands
    // in savedCoordinates, coordinateWeights and x. They must be taken after the base call, which
    // creates those columns.
    auto saved = savedCoordinates;
    auto weights = coordinateWeights;
    auto unknowns = x;
    // The weights are shares of the largest mass and moment, read afresh: a host may have edited a
    // mass or an inertia since the model was initialised.
    system->system->refreshMaxima();
    system->partsJointsMotionsLimitsDo([&](ItemSptr item) {
        item->fillqsu(saved);
        item->fillqsuWeights(weights);
        item->fillqsulam(unknowns);
    });
}

void AnyPosICNewtonRaphson::fillY() {
    // Both the loop and the item hooks accumulate into y, so residuals of the previous iteration
    // have to be cleared first.
    y->zeroSelf();
    auto& yv = *y;
    const auto& xv = *x;
    const auto& q0 = *savedCoordinates;
    const auto& w = *coordinateWeights;
    for (size_t i = 0; i < coordinateCount; i++) {
        // With w = 1000, x = 2.5 and q0 = 2 the term is -500. Without constraint terms in that
        // row, the matrix entry -1000 and the right side +500 give a step of -0.5, back to q0.
        yv[i] -= w[i] * (xv[i] - q0[i]);
    }
    auto col = y;
    system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->fillPosICError(col); });
}

void AnyPosICNewtonRaphson::fillPyPx() {
    tracedFill(*pypx, [&] {
        const auto& w = *coordinateWeights;
        for (size_t i = 0; i < coordinateCount; i++) {
            // This is the derivative of fillY's weight term and has to keep its sign. The diagonal
            // of the multiplier rows gets nothing here.
            pypx->atijminusNumber(i, i, w[i]);
        }
        auto mat = pypx;
        system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->fillPosICJacob(mat); });
    });
}

void AnyPosICNewtonRaphson::calcdxNorm() {
    // The size tests guard the mean below: zero coordinates would divide by zero, and a count
    // beyond dx, as the unset value of coordinateCount is, would read past its end.
    if (!(resolutionScale() > 1.0) || coordinateCount == 0 || coordinateCount > dx->size()) {
        SystemNewtonRaphson::calcdxNorm();
        return;
    }
    const auto& step = *dx;
    double sumOfSquares = 0.0;
    for (size_t i = 0; i < coordinateCount; i++) {
        sumOfSquares += step[i] * step[i];
    }
    // Divides by the number of coordinates, not by n: steps of 3 and 4 in two coordinates give
    // sqrt(25 / 2), about 3.54, however many multipliers follow.
    dxNorm = std::sqrt(sumOfSquares / static_cast<double>(coordinateCount));
    logStepNorm();
}

void AnyPosICNewtonRaphson::passRootToSystem() {
    auto col = x;
    system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->setqsulam(col); });
}

// ---------------------------------------------------------------------------------------------------
// PosICNewtonRaphson

void PosICNewtonRaphson::assignEquationNumbers() {
    assignPartEquationNumbers();
    size_t row = numberConstraints(*system->essentialConstraints(), coordinateCount);
    size_t essentialEnd = row;
    row = numberConstraints(*system->displacementConstraints(), row);
    size_t displacementEnd = row;
    row = numberConstraints(*system->perpendicularConstraints(), row);
    n = row;
    // The limits are exclusive row ends. Two parts with 5 essential, 2 displacement and 4
    // perpendicular constraints give {19, 21, 25}; an empty group repeats the limit before it.
    // They are rebuilt with the numbering, since removed constraints shift the rows.
    blockRowLimits =
        std::make_shared<std::vector<size_t>>(std::vector<size_t>{essentialEnd, displacementEnd, n});
}

void PosICNewtonRaphson::preRun() {
    system->logString("Qor: Assembling system. ");
    PosNewtonRaphson::preRun();
}

bool PosICNewtonRaphson::isConverged() {
    return isConvergedToNumericalLimit();
}

void PosICNewtonRaphson::run() {
    while (true) {
        try {
            preRun();
            initializeLocally();
            initializeGlobally();
            // With no rows there is nothing to iterate, but postRun still follows. Exceptions
            // other than SingularMatrixError leave the loop at once, without postRun.
            if (n > 0) {
                iterate();
            }
            postRun();
            return;
        } catch (const SingularMatrixError& e) {
            auto eqnos = e.getRedundantEqnNos();
            // A singular matrix that names no equation cannot be cured by removing constraints.
            if (!eqnos || eqnos->empty()) {
                // Returns only when it finds no vanishing constraint row; the singular matrix
                // error then goes on to the caller unchanged.
                stopOnVanishingEquations();
                throw;
            }
            // A removed constraint leaves the list of all constraints (its stand-in adds itself
            // to no list but the redundant one).
            size_t constraintsBefore = system->allConstraints()->size();
            auto standInsBefore = system->allRedundantConstraints();
            system->partsJointsMotionsLimitsDo(
                [&](ItemSptr item) { item->removeRedundantConstraints(eqnos); });
            system->noteRedundancySearchStandIns(*standInsBefore);
            // A pass that removes nothing would meet the same matrix again: raise instead of
            // repeating it forever (the named rows are coordinates, or constraints that no item
            // gives up).
            if (system->allConstraints()->size() == constraintsBefore) {
                stopOnUnremovableEquations(*eqnos);
            }
            system->partsJointsMotionsLimitsDo([](ItemSptr item) { item->constraintsReport(); });
            // The iterations before the failure have moved the items. Putting the saved
            // coordinates back lets the next pass start from the same pose; otherwise its q0 would
            // be the pose where the matrix became singular.
            auto saved = savedCoordinates;
            system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->setqsu(saved); });
        }
    }
}

void PosICNewtonRaphson::handleSingularMatrix() {
    // The count is not reset between passes of run(). After constraints were removed, a singular
    // matrix in the next pass therefore takes the branches below, not this first search.
    size_t countBefore = singularMatrixCount++;
    if (countBefore == 0) {
        searchWhereThePassIsSound();
        matrixSolver = eliminations.markoFast();
        return;
    }
    // A later singular matrix first changes the elimination from MarkoFast to Precise, and the
    // same equations are solved again because no dx exists yet. In the search branches that is not
    // needed: a search that returns has already set dx.
    if (std::dynamic_pointer_cast<GESpMatParPvMarkoFast>(matrixSolver)) {
        matrixSolver = eliminations.precise();
        solveEquations();
    } else if (std::dynamic_pointer_cast<GESpMatParPvPrecise>(matrixSolver)) {
        searchWhereThePassIsSound();
        matrixSolver = eliminations.markoFast();
    } else {
        throw SimulationStoppingError("To be implemented.");
    }
}

void PosICNewtonRaphson::initializeGlobally() {
    AnyPosICNewtonRaphson::initializeGlobally();
    // Copies the values rather than the pointer, because x is later overwritten in place. It has
    // to follow the base call, which fills x from the items.
    std::copy(x->begin(), x->end(), kept::workColumn(passStart, x->size()).begin());
}

void PosICNewtonRaphson::searchWhereThePassIsSound() {
    // After a step above the far-too-large bound (that of isConvergedToNumericalLimit) the pose is
    // one no convergence is under way at: dependence judged there is an accident of that pose (it
    // can free a fixed part). The search runs where the pass began instead, on y and pypx refilled
    // there, as a new pass would meet them. Where it finds no dependent equation at that pose, the
    // divergence is not one that removing constraints mends there, and the search runs where the
    // iteration stands, on the matrix it met, as it would without this step.
    if (dxNormHistory->empty() || !(dxNormHistory->back() > farTooLargeStep)) {
        lookForRedundantConstraints();
        return;
    }
    std::copy(x->begin(), x->end(), kept::workColumn(divergedX, x->size()).begin());
    // The matrix and residuals met at the diverged pose are kept aside whole.
    std::swap(pypx, spareMatrix);
    std::swap(y, spareY);
    // After the swaps these calls work on the spare storage, leaving the matrix and residuals just
    // set aside untouched.
    emptyMatrixOf(pypx, n);
    zeroColumnOf(y, n);
    // The order matters: the items must hold the starting pose and have updated themselves before
    // y and pypx are filled from them.
    std::copy(passStart->begin(), passStart->end(), x->begin());
    passRootToSystem();
    askSystemToUpdate();
    fillY();
    fillPyPx();
    // If this raises, the restoring lines below are skipped and x stays at the pass's start. run()
    // then sets the items back to the saved coordinates and fills everything anew in the next
    // pass.
    lookForRedundantConstraints();
    std::swap(pypx, spareMatrix);
    std::swap(y, spareY);
    std::copy(divergedX->begin(), divergedX->end(), x->begin());
    passRootToSystem();
    askSystemToUpdate();
    // Needed even though the search above returned: that one left a dx belonging to the starting
    // pose, and this one replaces it with the step for the restored pose.
    lookForRedundantConstraints();
}

namespace {

// Why the equations of a joint vanish at this pose, from the places of its two end frames.
std::string whyEquationsVanish(Item* owner) {
    auto* joint = dynamic_cast<ItemIJ*>(owner);
    if (joint == nullptr || !joint->frmI || !joint->frmJ) {
        return "they depend on no coordinate at this pose";
    }
    auto partFrameOf = [](const EndFramec& frame) {
        return frame.getMarkerFrame() != nullptr ? frame.getMarkerFrame()->getPartFrame() : nullptr;
    };
    PartFrame* partI = partFrameOf(*joint->frmI);
    // The null test comes first because two frames without a part frame would otherwise compare
    // equal and be reported as lying on one part.
    if (partI != nullptr && partI == partFrameOf(*joint->frmJ)) {
        Part* part = partI->getPart();
        return "both of its markers are on " + (part != nullptr ? part->name : std::string("one part")) +
               ", so nothing moves one against the other";
    }
    const auto& rI = *joint->frmI->rOeO;
    const auto& rJ = *joint->frmJ->rOeO;
    // Exact equality is meant, in line with the exact zero test on the rows: markers 1e-12 apart
    // get the last message instead.
    if (rI[0] == rJ[0] && rI[1] == rJ[1] && rI[2] == rJ[2]) {
        return "its markers coincide, where its measure has no direction";
    }
    return "its measure has no direction at this pose";
}

} // namespace

void PosICNewtonRaphson::stopOnVanishingEquations() {
    if (!pypx) {
        return;
    }
    // The Jacobian is filled again at the pose the items hold, so the zero test does not depend on
    // what an elimination left in pypx.
    fillPyPx();
    // The owners in the order of their first vanishing row, each with its name and constraints.
    struct Owner {
        Item* item;
        std::string name;
        std::vector<std::string> specs;
    };
    std::vector<Owner> owners;
    for (size_t row = 0; row < pypx->size(); row++) {
        const auto& entries = pypx->at(row);
        // A row counts as vanishing when it is absent or its largest entry is exactly zero; a tiny
        // entry such as 1e-300 is enough to pass it over.
        if (entries && entries->maxMagnitude() != 0.0) {
            continue;
        }
        auto con = system->constraintAtRow(row);
        if (!con) {
            continue;
        }
        // Groups by the owner's address, not its name, so two joints with the same name are
        // reported separately.
        auto at = std::find_if(owners.begin(), owners.end(), [&](const Owner& o) { return o.item == con->owner; });
        if (at == owners.end()) {
            std::string name = SystemSolver::ownerOf(*con);
            owners.push_back(Owner{con->owner, name.empty() ? "a constraint" : name, {}});
            // push_back may reallocate the vector and invalidate iterators, so the position is
            // taken again.
            at = owners.end() - 1;
        }
        at->specs.push_back(con->constraintSpec());
    }
    if (owners.empty()) {
        return;
    }
    std::ostringstream text;
    text << "Qor: The position equations cannot be solved:";
    for (size_t k = 0; k < owners.size(); k++) {
        const Owner& owner = owners[k];
        text << (k == 0 ? " " : "; ") << "the equations of " << owner.name << " vanish (";
        for (size_t s = 0; s < owner.specs.size(); s++) {
            text << (s == 0 ? "" : ", ") << owner.specs[s];
        }
        text << "): " << whyEquationsVanish(owner.item);
    }
    text << ".";
    system->logString(text.str());
    throw SimulationStoppingError(text.str());
}

void PosICNewtonRaphson::stopOnUnremovableEquations(const FullColumn<size_t>& eqnos) {
    std::ostringstream text;
    text << "Qor: The position equations cannot be solved: the redundancy search finds dependent "
            "equations that no item can give up:";
    // The row numbers still match the constraints here, because run() calls this only when the
    // removal left the number of constraints unchanged and before any renumbering.
    for (size_t k = 0; k < eqnos.size(); k++) {
        text << (k == 0 ? " " : ", ") << system->describeRow(eqnos[k]);
    }
    text << ".";
    system->logString(text.str());
    throw SimulationStoppingError(text.str());
}

void PosICNewtonRaphson::lookForRedundantConstraints() {
    system->logString("Qor: Checking for redundant constraints.");
    // An answer from the driver is raised as the same exception type as a failed full pivot
    // search, so run() handles both alike.
    if (auto eqnos = system->localRedundancySearch(pypx, blockRowLimits)) {
        throw SingularMatrixError("", std::move(eqnos));
    }
    auto solver = CREATE<GESpMatFullPvPosIC>::With();
    solver->ownerSolver = this;
    // Solves pypx dx = -y. When no row is left without a pivot, the result serves as the Newton
    // step of this iteration, not merely as a check.
    dx = solver->solvewithsaveOriginal(pypx, y->negated(), false);
}

// ---------------------------------------------------------------------------------------------------
// PosICKineNewtonRaphson

void PosICKineNewtonRaphson::initializeGlobally() {
    AnyPosICNewtonRaphson::initializeGlobally();
    iterMax = system->iterMaxPosKine;
    stepTolerance = system->errorTolPosKine;
}

void PosICKineNewtonRaphson::preRun() {
    system->logString("Qor: Solving for quasi kinematic position.");
    PosNewtonRaphson::preRun();
}

// ---------------------------------------------------------------------------------------------------
// PosICDragNewtonRaphson

std::shared_ptr<PosICDragNewtonRaphson> PosICDragNewtonRaphson::With() {
    return CREATE<PosICDragNewtonRaphson>::With();
}

void PosICDragNewtonRaphson::setdragParts(std::shared_ptr<std::vector<std::shared_ptr<Part>>> parts) {
    dragParts = std::move(parts);
}

void PosICDragNewtonRaphson::initializeGlobally() {
    AnyPosICNewtonRaphson::initializeGlobally();
    iterMax = system->iterMaxPosKine;
    stepTolerance = system->errorTolPosKine;
    auto& w = *coordinateWeights;
    // Replaces the weights the items filled in during the base call, so this loop must come after
    // it. Without dragged parts the weights stay uniform.
    for (size_t i = 0; i < coordinateCount; i++) {
        w[i] = 1000.0;
    }
    if (dragParts) {
        for (const auto& part : *dragParts) {
            size_t iqX = part->iqX();
            for (size_t k = 0; k < 3; k++) {
                // Only the three position rows are raised; the part's other four stay at 1000.
                // When a gap of 1 along one axis is closed between a dragged and a free part, they
                // move about 0.001 and 0.999, in inverse ratio to the weights.
                w[iqX + k] = 1.0e6;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// PosICDragLimitNewtonRaphson

std::shared_ptr<PosICDragLimitNewtonRaphson> PosICDragLimitNewtonRaphson::With() {
    return CREATE<PosICDragLimitNewtonRaphson>::With();
}

void PosICDragLimitNewtonRaphson::setdragParts(std::shared_ptr<std::vector<std::shared_ptr<Part>>>) {
    throw SimulationStoppingError("To be implemented.");
}

void PosICDragLimitNewtonRaphson::initializeGlobally() {
    AnyPosICNewtonRaphson::initializeGlobally();
    iterMax = system->iterMaxPosKine;
    stepTolerance = system->errorTolPosKine;
}

void PosICDragLimitNewtonRaphson::preRun() {
    system->logString("Qor: Assembling system with limits. ");
    PosNewtonRaphson::preRun();
}

void PosICDragLimitNewtonRaphson::run() {
    // Whatever happens below, no limit stays active after this solve: an active limit would
    // take part as an equation in every later phase.
    struct DeactivateOnExit {
        SystemSolver* driver;
        ~DeactivateOnExit() {
            // This destructor may run while another exception unwinds the stack, and an exception
            // escaping it would end the program; hence the empty catch.
            try {
                driver->deactivateLimits();
            } catch (...) {
            }
        }
    } guard{system};

    preRun();
    system->deactivateLimits();
    if (system->limitsSatisfied()) {
        system->logString("Qor: No limits reached. ");
        return;
    }
    // The limits that do not hold are tried first (the order among them is not kept).
    auto limits = system->limits();
    // With limits A, B and C of which only B fails, B is tried first. The others remain
    // candidates, since holding one of them may also lead to a pose where all hold.
    std::partition(limits->begin(), limits->end(),
                   [](const std::shared_ptr<LimitIJ>& limit) { return !limit->satisfied(); });
    auto candidates = *limits;
    for (const auto& limit : candidates) {
        // The limit is activated before the setup calls so that the numbering in
        // initializeGlobally can include its equation.
        limit->activate();
        preRun();
        initializeLocally();
        initializeGlobally();
        if (n > 0) {
            iterate();
        }
        postRun();
        // The limit is switched off before the check, so the pose is judged with none active. If
        // it fails, the next candidate starts from this pose, as the loop does not restore the
        // earlier one.
        system->deactivateLimits();
        if (system->limitsSatisfied()) {
            return;
        }
    }
    throw SimulationStoppingError("Limits cannot be satisfiled.");
}

// ---------------------------------------------------------------------------------------------------
// PosKineNewtonRaphson

void PosKineNewtonRaphson::assignEquationNumbers() {
    size_t row = 0;
    for (const auto& part : *system->parts()) {
        part->iqX(row);
        part->iqE(row + 3);
        row += 7;
    }
    size_t coordinates = row;
    // Constraints start at row 0 because y holds no coordinate rows here; the part numbers index
    // the columns. Two parts need exactly 14 constraints, and 13 or 15 raise.
    n = numberConstraints(*system->allConstraints(), 0);
    firstConstraintRow = 0;
    if (coordinates != n) {
        system->logString("Qor: SYSTEM IS NOT PURE KINEMATIC.");
        throw NotKinematicError("");
    }
}

void PosKineNewtonRaphson::initializeGlobally() {
    PosNewtonRaphson::initializeGlobally();
    auto col = x;
    // x holds coordinates only, so fillqsu and setqsu are used in place of the variants that also
    // carry multipliers.
    system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->fillqsu(col); });
    iterMax = system->iterMaxPosKine;
    stepTolerance = system->errorTolPosKine;
}

void PosKineNewtonRaphson::preRun() {
    system->logString("Qor: Solving for kinematic position.");
    // Calls prePosKine instead of the base preRun, so prePosIC is not run here; the hooks after an
    // iteration and after the run remain those of PosNewtonRaphson.
    system->partsJointsMotionsLimitsDo([](ItemSptr item) { item->prePosKine(); });
}

void PosKineNewtonRaphson::fillY() {
    y->zeroSelf();
    auto col = y;
    system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->fillPosKineError(col); });
}

void PosKineNewtonRaphson::fillPyPx() {
    tracedFill(*pypx, [&] {
        auto mat = pypx;
        system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->fillPosKineJacob(mat); });
    });
}

void PosKineNewtonRaphson::passRootToSystem() {
    auto col = x;
    system->partsJointsMotionsLimitsDo([&](ItemSptr item) { item->setqsu(col); });
}

} // namespace Qor
