#include "solvers/SystemSolver.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include "joints/Joint.h"
#include "model/Constraint.h"
#include "model/Item.h"
#include "model/Part.h"
#include "model/PartFrame.h"
#include "model/RedundantConstraint.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/EulerParameters.h"
#include "numerics/EulerParametersDot.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/SparseMatrix.h"
#include "solvers/AccNewtonRaphson.h"
#include "solvers/GESpMatFullPv.h"
#include "solvers/Integrator.h"
#include "solvers/PosNewtonRaphson.h"
#include "solvers/VelSolver.h"

namespace Qor {

namespace {

// The residual tolerance of the assembly's position solve (its constraint rows are accepted within
// this times the largest coordinate).
constexpr double assemblyResidualTolerance = 1.0e-6;

// The phase solver of type T kept in slot, initialised again as the factory initialises a new one
// (a new one is made when the slot holds none, or when the driver keeps none); stored as the phase
// solver and handed the driver.
template <typename T>
std::shared_ptr<T> phaseSolver(SystemSolver* driver, std::shared_ptr<Solver>& slot, bool keep) {
    std::shared_ptr<T> solver;
    const Solver* held = slot.get();
    // The exact type is compared, so a held object of a class derived from T is replaced by a new
    // T, and the static cast below needs no run-time check.
    if (keep && held != nullptr && typeid(*held) == typeid(T)) {
        solver = std::static_pointer_cast<T>(slot);
        solver->initialize();
    } else {
        solver = CREATE<T>::With();
        // Without keep the slot is emptied as well, so a solver kept by an earlier run is
        // released, and icTypeSolver is the only lasting owner of the new one.
        slot = keep ? solver : nullptr;
    }
    driver->icTypeSolver = solver;
    solver->setSystem(driver);
    return solver;
}

} // namespace

SystemSolver::SystemSolver(System* s) : system(s) {}

// tstartPasts exists only from here on. tstartPastsAddFirst dereferences it without a test, so
// initialize has to run first.
void SystemSolver::initialize() {
    tstartPasts = std::make_shared<std::vector<double>>();
}

// Starts an assembly with no removals on record, which needToRedoPosIC relies on to compare only
// removals of the same assembly. The first output time lies one hout from the start towards the
// end: tstart 0, tend 1 and hout 0.1 give direction 1 and toutFirst 0.1, while tstart 1 and tend 0
// give -1 and 0.9.
void SystemSolver::initializeLocally() {
    setsOfRedundantConstraints = std::make_shared<std::vector<std::shared_ptr<RemovedConstraints>>>();
    direction = (tstart < tend) ? 1.0 : -1.0;
    toutFirst = tstart + direction * hout;
}

// The inherited default raises, and runAllIC and runPreDrag both call this, so the empty body is
// needed.
void SystemSolver::initializeGlobally() {}

// The driver is what the phase solvers receive through their own setSystem. It reaches the model
// through its system pointer and takes no driver itself.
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
            // all_of is true for an empty list, so a system without parts passes. The null test of
            // system comes first because the list is read through it.
            return part->partFrame != nullptr && part->mX != nullptr;
        });
    if (!initialised) {
        throw std::invalid_argument(
            "SystemSolver::runAllIC needs the system initialised (System::initializeAll).");
    }
    // Each pass is a complete assembly. Velocities are solved on the assembled positions and
    // accelerations on both, so the order of the phases is fixed. The loop is left only when the
    // system reports no discontinuity at the initial conditions, or by an exception.
    while (true) {
        initializeLocally();
        initializeGlobally();
        runPosIC();
        // The test has a side effect: when it returns true it has already put the removed
        // constraints back, so a position solve must follow before anything else uses the model.
        while (needToRedoPosIC()) {
            runPosIC();
        }
        // Checked after the removals have settled and before the rates are solved, so constraints
        // that contradict each other end the run here with a message naming their owners.
        checkRemovedConstraintsHold(assemblyResidualTolerance);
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
    // Nothing was removed, so the assembly stands and no set is recorded.
    if (removed->empty()) {
        return false;
    }
    if (!setsOfRedundantConstraints) {
        setsOfRedundantConstraints = std::make_shared<std::vector<std::shared_ptr<RemovedConstraints>>>();
    }
    auto& met = *setsOfRedundantConstraints;
    // Example: the first assembly removes {A}, which is recorded and repeated. If the second
    // removes {A, B}, it covers {A} and the repetition stops. If it removes {B} instead, it is
    // recorded and repeated, and a third that removes {C} stops because two sets are on record and
    // one has the same size. std::includes needs both sets in the same order.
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
    // The set is recorded before the constraints are put back, so the next call can compare its
    // own removals with this one.
    met.push_back(removed);
    partsJointsMotionsDo([](std::shared_ptr<Item> item) { item->reactivateRedundantConstraints(); });
    return true;
}

// Throws std::invalid_argument for the first setting that breaks a rule. Finiteness is tested for
// all five values first, so the comparisons that follow work on finite numbers only.
void SystemSolver::checkRunSettings() const {
    auto refuse = [](const char* setting, const char* meaning, double value, const char* rule) {
        // Seventeen significant digits tell any two doubles apart, so an hmin that exceeds hmax by
        // the last bit does not print as an equal number.
        std::ostringstream text;
        text << std::setprecision(17) << "Run setting " << setting << " (" << meaning << ") = " << value
             << ": " << rule;
        throw std::invalid_argument(text.str());
    };
    const struct {
        const char* setting;
        const char* meaning;
        double value;
    } settings[] = {{"tstart", "start time", tstart},
                    {"tend", "end time", tend},
                    {"hmin", "minimum step size", hmin},
                    {"hmax", "maximum step size", hmax},
                    {"hout", "output step size", hout}};
    for (const auto& entry : settings) {
        if (!std::isfinite(entry.value)) {
            refuse(entry.setting, entry.meaning, entry.value, "it must be a finite number.");
        }
    }
    if (!(hmin > 0.0)) {
        refuse("hmin", "minimum step size", hmin, "it must be above 0.");
    }
    if (!(hmax > 0.0)) {
        refuse("hmax", "maximum step size", hmax, "it must be above 0.");
    }
    // Equal values pass, which leaves a single permitted step size.
    if (hmin > hmax) {
        refuse("hmin", "minimum step size", hmin, "it must not exceed hmax (maximum step size).");
    }
    // With tstart and tend both 0 an hout of 0 is accepted. With tend 1 it is refused, because
    // toutFirst would then coincide with tstart.
    if (tend != tstart && !(hout > 0.0)) {
        refuse("hout", "output step size", hout,
               "it must be above 0 when the end time differs from the start time.");
    }
}

// Tries the purely kinematic integrator first and takes NotKinematicError as the sign that the
// motion is not fully prescribed. The fallback replaces the integrator member, so afterwards it
// refers to the one that ran last. A run of zero length leaves the member untouched.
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

// Solves positions only, without velocities, accelerations or the repeated assembly of runAllIC.
// The pose saved last is the one runDragStep falls back on, so this has to run before the first
// drag step if that step is to be able to choose other constraints.
void SystemSolver::runPreDrag() {
    initializeLocally();
    initializeGlobally();
    runPosIC();
    checkRemovedConstraintsHold(assemblyResidualTolerance);
    savePose(lastGoodPose);
}

void SystemSolver::runDragStep(std::shared_ptr<PartList> dragParts) {
    std::shared_ptr<ConstraintList> removed;
    // Another choice is possible only if a search has removed something and a good pose is stored.
    // A pose takes 7 numbers per part, so 3 parts need 21; the size test matters because
    // restorePose reads that many without checking.
    bool canRechoose = !redundancySearchStandIns.empty() && lastGoodPose.size() == 7 * parts()->size();
    if (canRechoose) {
        // Keeps the coordinates found on entry, so that the second attempt starts from the same
        // request as the first.
        savePose(requestedPose);
    }
    try {
        runPosICDrag(dragParts);
        runPosICDragLimit();
        // Saved only after both the drag and the limit solve have succeeded, so a failed step
        // never replaces the last good pose.
        savePose(lastGoodPose);
        return;
    } catch (const SingularMatrixError&) {
        // With no removed constraint still in place there is nothing to exchange, and the singular
        // matrix goes on to the caller.
        removed = canRechoose ? removedRedundantConstraints() : nullptr;
        if (!removed || removed->empty()) {
            throw;
        }
    }
    // The re-choice assembles the model, so it has to start from a pose that met the constraints,
    // not from the one the failed solve left. The requested pose comes back afterwards, and the
    // drag is solved with the newly chosen constraints.
    restorePose(lastGoodPose);
    rechooseRedundantConstraints(system->qorTimeValue(), *removed);
    restorePose(requestedPose);
    // This attempt is outside the try block: a second singular matrix reaches the caller, and no
    // further choice is made.
    runPosICDrag(dragParts);
    runPosICDragLimit();
    savePose(lastGoodPose);
}

// ---------------------------------------------------------------------------------------------------
// Re-choice of the removed constraints

void SystemSolver::runStepRechoosingRedundantConstraints(double tGood, const std::function<void()>& step) {
    if (redundancySearchStandIns.empty()) {
        step();
        return;
    }
    // The pose on entry must belong to time tGood, because the re-choice assembles it at that
    // time.
    savePose(lastGoodPose);
    std::shared_ptr<ConstraintList> removed;
    try {
        step();
        return;
    } catch (const SingularMatrixError&) {
        removed = removedRedundantConstraints();
        if (removed->empty()) {
            throw;
        }
    }
    // Read before the re-choice moves the clock. If the pose is good at 0.9 and the step fails at
    // 1.0, the constraints are chosen at 0.9 and the step is repeated at 1.0. Unlike a drag step,
    // the repetition starts from the newly assembled pose.
    double tStep = system->qorTimeValue();
    restorePose(lastGoodPose);
    rechooseRedundantConstraints(tGood, *removed);
    time(tStep);
    step();
}

// Puts the constraints of every affected owner back and assembles again, so that the search can
// pick others. The model must already be in the pose that is good at tGood. The clock is left at
// tGood, and a caller that was at another time has to set it again.
void SystemSolver::rechooseRedundantConstraints(double tGood, const ConstraintList& removed) {
    time(tGood);
    rechoiceCount++;
    // A set, because an owner with several removed constraints is to be reactivated only once.
    std::set<Item*> owners;
    rechoiceSeeds.clear();
    for (const auto& standIn : removed) {
        if (standIn->owner != nullptr) {
            owners.insert(standIn->owner);
        }
        auto wrapper = std::dynamic_pointer_cast<RedundantConstraint>(standIn);
        if (localRechoice && wrapper && wrapper->constraint) {
            rechoiceSeeds.push_back(wrapper->constraint);
        }
    }
    for (auto* owner : owners) {
        owner->reactivateRedundantConstraints();
    }
    redundancySearchStandIns.clear();
    // The confined search serves the first search of this assembly only.
    struct Disarm {
        // Clearing in a destructor also covers a runPosIC that throws, so unused seeds cannot
        // reach a later assembly.
        std::vector<std::shared_ptr<Constraint>>& seeds;
        ~Disarm() { seeds.clear(); }
    } disarm{rechoiceSeeds};
    runPosIC();
    checkRemovedConstraintsHold(assemblyResidualTolerance);
}

namespace {

// The root of k among the pieces, halving the path on the way.
size_t pieceOf(std::vector<size_t>& parent, size_t k) {
    // Example: with parents {0, 0, 1, 2}, index 3 is first linked to 1, then the walk goes from 1
    // to 0 and returns 0. The search joins pieces by hanging the larger root under the smaller, so
    // parents never exceed their children and the walk ends.
    while (parent[k] != k) {
        parent[k] = parent[parent[k]];
        k = parent[k];
    }
    return k;
}

} // namespace

std::shared_ptr<FullColumn<size_t>>
SystemSolver::localRedundancySearch(const std::shared_ptr<SparseMatrix<double>>& pypx,
                                    const std::shared_ptr<std::vector<size_t>>& blockEnds) {
    // A null result means that no confined answer exists and that the whole matrix has to be
    // searched.
    if (rechoiceSeeds.empty()) {
        return nullptr;
    }
    std::vector<std::shared_ptr<Constraint>> seeds;
    // Taking the seeds out at once makes every later search of the same assembly a whole one, even
    // if this one fails.
    seeds.swap(rechoiceSeeds);
    if (!pypx || !blockEnds) {
        return nullptr;
    }
    // The row numbers are read here and not when the seeds were collected, so they are the ones in
    // force for this matrix.
    std::vector<size_t> seedRows;
    for (const auto& con : seeds) {
        seedRows.push_back(con->iG);
    }
    auto eqnos = confinedRedundancySearch(*pypx, *blockEnds, seedRows);
    if (eqnos) {
        localRechoiceCount++;
    }
    return eqnos;
}

// Splits the matrix into pieces that share no significant entry and searches only those containing
// a seed row. Example with 5 rows: entries joining 0 with 1 and 2 with 3, and row 4 alone, give
// pieces {0, 1}, {2, 3} and {4}. Seed row 3 selects {2, 3}, and a redundant row 1 found in that
// small system is reported as row 3. Where the confined answer cannot stand for the whole search,
// the result is null.
std::shared_ptr<FullColumn<size_t>> SystemSolver::confinedRedundancySearch(const SparseMatrix<double>& a,
                                                                           const std::vector<size_t>& blockEnds,
                                                                           const std::vector<size_t>& seedRows) {
    const size_t m = a.size();
    auto search = CREATE<GESpMatFullPvPosIC>::With();
    // The pieces: row i and unknown i are one index; an entry that the search's conditioning keeps
    // (not below its row's largest magnitude times the pivot tolerance) joins its row and column.
    // A row that the search would refuse at once (empty, infinite) or a not-a-number, whose
    // place in the search no piece can stand for, leaves the verdict to the whole search.
    const double pivotTolerance = search->pivotTolerance;
    std::vector<size_t> parent(m);
    std::iota(parent.begin(), parent.end(), size_t(0));
    for (size_t i = 0; i < m; i++) {
        // A row and an unknown can share one index only in a square matrix, so every row must
        // exist and be m wide.
        if (!a[i] || a[i]->n != m) {
            return nullptr;
        }
        const double largest = a[i]->maxMagnitude();
        // Written as a negated comparison so that a largest magnitude that is not a number is
        // turned away too.
        if (!(largest > 0.0) || !std::isfinite(largest)) {
            return nullptr;
        }
        const double tol = largest * pivotTolerance;
        for (const auto& [j, value] : *a[i]) {
            if (std::isnan(value) || j >= m) {
                return nullptr;
            }
            // For instance, with a largest entry of 100 and a tolerance of 0.001 the bound is 0.1:
            // an entry of 0.05 leaves the pieces apart, while one of exactly 0.1 joins them.
            if (std::abs(value) < tol) {
                continue;
            }
            size_t ri = pieceOf(parent, i), rj = pieceOf(parent, j);
            if (ri != rj) {
                parent[std::max(ri, rj)] = std::min(ri, rj);
            }
        }
    }
    std::vector<bool> searched(m, false);
    for (size_t row : seedRows) {
        // A row number beyond the matrix belongs to no piece, so the confined search is given up.
        if (row >= m) {
            return nullptr;
        }
        searched[pieceOf(parent, row)] = true;
    }
    // The searched indices in ascending order, and each one's number among them.
    constexpr size_t outside = static_cast<size_t>(-1);
    std::vector<size_t> kept;
    std::vector<size_t> local(m, outside);
    for (size_t i = 0; i < m; i++) {
        if (searched[pieceOf(parent, i)]) {
            local[i] = kept.size();
            kept.push_back(i);
        }
    }
    // Either there is no seed, or the pieces cover the whole matrix and confining the search would
    // save nothing.
    if (kept.empty() || kept.size() == m) {
        return nullptr;
    }
    auto piece = std::make_shared<SparseMatrix<double>>(kept.size(), kept.size());
    // Rows are copied with their small entries as well. Local numbers rise with the original ones,
    // so the columns arrive in ascending order and the end of the row is the right hint for each
    // insertion.
    for (size_t k = 0; k < kept.size(); k++) {
        SparseRow<double>& row = *(*piece)[k];
        for (const auto& [j, value] : *a[kept[k]]) {
            // An entry that leaves the pieces is one the conditioning drops.
            if (local[j] != outside) {
                row.emplace_hint(row.end(), local[j], value);
            }
        }
    }
    search->blockLimits = std::make_shared<std::vector<size_t>>();
    // A block end becomes the number of kept indices below it. With kept indices {2, 3, 7}, an end
    // of 5 becomes 2 and an end of 8 becomes 3. A block without kept indices ends where the
    // previous one does.
    for (size_t end : blockEnds) {
        search->blockLimits->push_back(
            static_cast<size_t>(std::lower_bound(kept.begin(), kept.end(), std::min(end, m)) - kept.begin()));
    }
    std::shared_ptr<std::vector<size_t>> found;
    try {
        // The solution is not used. The answer arrives through SingularMatrixError, which carries
        // the redundant rows; a solve that succeeds leaves found null and is treated below as no
        // answer.
        search->solvewithsaveOriginal(piece, std::make_shared<FullColumn<double>>(kept.size()), false);
    } catch (const SingularMatrixError& e) {
        found = e.getRedundantEqnNos();
    } catch (const std::exception&) {
        return nullptr;
    }
    if (!found || found->empty() || search->completionPasses != 0) {
        return nullptr;
    }
    // Translates the row numbers of the small system back to those of the full matrix.
    auto eqnos = std::make_shared<FullColumn<size_t>>(found->size());
    for (size_t k = 0; k < found->size(); k++) {
        (*eqnos)[k] = kept[(*found)[k]];
    }
    return eqnos;
}

std::shared_ptr<SystemSolver::ConstraintList> SystemSolver::removedRedundantConstraints() {
    auto removed = std::make_shared<ConstraintList>();
    if (redundancySearchStandIns.empty()) {
        return removed;
    }
    std::set<std::shared_ptr<Constraint>> stillInPlace;
    auto redundant = allRedundantConstraints();
    for (const auto& con : *redundant) {
        if (redundancySearchStandIns.count(con) != 0) {
            removed->push_back(con);
            stillInPlace.insert(con);
        }
    }
    // Stand-ins that were put back since are forgotten.
    redundancySearchStandIns = std::move(stillInPlace);
    return removed;
}

// The list before must be taken ahead of the search. What is redundant now and was not then is
// credited to the search; constraints that were redundant earlier are left out, so they are
// neither checked nor exchanged later on their account.
void SystemSolver::noteRedundancySearchStandIns(const ConstraintList& before) {
    std::set<std::shared_ptr<Constraint>> earlier(before.begin(), before.end());
    auto redundant = allRedundantConstraints();
    for (const auto& con : *redundant) {
        if (earlier.count(con) == 0) {
            redundancySearchStandIns.insert(con);
        }
    }
}

// The tolerance is relative for large models and absolute for small ones, as the scale never falls
// below 1. A largest coordinate of 250 turns 1e-6 into 2.5e-4, while a model whose coordinates
// stay below 1 keeps 1e-6.
double SystemSolver::residualLimit(double tolerance) {
    double scale = 1.0;
    for (const auto& part : *parts()) {
        scale = std::max({scale, part->qX()->maxMagnitude(), part->qE()->maxMagnitude()});
    }
    return tolerance * scale;
}

void SystemSolver::checkRemovedConstraintsHold(double tolerance) {
    checkStandInsHold(tolerance);
    checkJointsOnDrivenFramesHold(tolerance);
}

void SystemSolver::checkStandInsHold(double tolerance) {
    if (redundancySearchStandIns.empty()) {
        return;
    }
    auto removed = removedRedundantConstraints();
    if (removed->empty()) {
        return;
    }
    double limit = residualLimit(tolerance);
    // The owners in the order of their first violated constraint, each with all it had removed.
    std::vector<Item*> owners;
    for (const auto& standIn : *removed) {
        auto wrapper = std::dynamic_pointer_cast<RedundantConstraint>(standIn);
        if (!wrapper || !wrapper->constraint) {
            continue;
        }
        // The measures of a removed constraint are not kept up to date: they are brought to the
        // present pose first.
        wrapper->constraint->postPosICIteration();
        // The negated comparison counts a residual that is not a number as a violation. Owners are
        // collected in a list with a search, not in a set, because a set of pointers would order
        // the message by address.
        if (!(std::abs(wrapper->constraint->aG) <= limit) &&
            std::find(owners.begin(), owners.end(), standIn->owner) == owners.end()) {
            owners.push_back(standIn->owner);
        }
    }
    if (owners.empty()) {
        return;
    }
    std::ostringstream text;
    text << "Qor: The constraints cannot all be met:";
    for (size_t k = 0; k < owners.size(); k++) {
        Item* owner = owners[k];
        text << (k == 0 ? " " : "; ");
        if (owner != nullptr) {
            text << owner->classname() << " " << owner->name << " ";
        }
        text << "had";
        bool first = true;
        for (const auto& standIn : *removed) {
            auto wrapper = std::dynamic_pointer_cast<RedundantConstraint>(standIn);
            if (standIn->owner == owner && wrapper && wrapper->constraint) {
                text << (first ? " " : ", ") << wrapper->constraint->constraintSpec();
                first = false;
            }
        }
        text << " removed as redundant, but they do not hold";
    }
    text << ".";
    logString(text.str());
    throw SimulationStoppingError(text.str());
}

void SystemSolver::checkJointsOnDrivenFramesHold(double tolerance) {
    const auto& joints = *system->jointsMotions;
    std::ostringstream text;
    bool first = true;
    // Found with the first joint to check; the evaluations leave the parts' coordinates as they are.
    bool limitFound = false;
    double limit = 0.0;
    for (const auto& joint : joints) {
        if (!joint->isCheckedOnDrivenFrame()) {
            continue;
        }
        if (!limitFound) {
            limit = residualLimit(tolerance);
            limitFound = true;
        }
        // An empty answer means that the joint holds. Failing joints are gathered until the loop
        // ends, so a single message names them all.
        auto failing = joint->notHoldingOnDrivenFrame(limit, joints);
        if (failing.empty()) {
            continue;
        }
        text << (first ? "Qor: The constraints cannot all be met: " : "; ") << failing;
        first = false;
    }
    if (first) {
        return;
    }
    text << ".";
    logString(text.str());
    throw SimulationStoppingError(text.str());
}

// A position solve can satisfy the equations and still end half a turn away from a prescribed
// rotation. This solves, turns the items that ended there, and solves once more; items still off
// their branch then stop the run. The solve passed in may therefore run twice and must be
// repeatable.
void SystemSolver::solveOnPrescribedBranches(const std::function<void()>& solve) {
    solve();
    bool offBranch = false;
    partsJointsMotionsDo(
        [&](std::shared_ptr<Item> item) { offBranch = offBranch || !item->isOnPrescribedBranch(); });
    if (!offBranch) {
        return;
    }
    // Items that are already on their branch are left alone, and their present coordinates remain
    // the start of the second solve.
    partsJointsMotionsDo([](std::shared_ptr<Item> item) {
        if (!item->isOnPrescribedBranch()) {
            item->turnToPrescribedBranch();
        }
    });
    solve();
    std::string names;
    partsJointsMotionsDo([&](std::shared_ptr<Item> item) {
        if (!item->isOnPrescribedBranch()) {
            names += (names.empty() ? "" : ", ") + item->classname() + " " + item->name;
        }
    });
    if (names.empty()) {
        return;
    }
    std::string text =
        "Qor: " + names +
        " cannot be brought to the prescribed rotation: the position solve ends at a turn by pi from it.";
    logString(text);
    throw SimulationStoppingError(text);
}

// Searches all constraints one by one and returns the first whose iG is the row, or null when the
// row belongs to none of them.
std::shared_ptr<Constraint> SystemSolver::constraintAtRow(size_t row) {
    auto list = allConstraints();
    for (const auto& con : *list) {
        if (con->iG == row) {
            return con;
        }
    }
    return nullptr;
}

// A constraint owned by a part frame is reported under the part, which is the name a user knows.
// Without an owner the text is empty, and describeRow leaves out the separating blank too.
std::string SystemSolver::ownerOf(const Constraint& con) {
    Item* owner = con.owner;
    if (auto* frame = dynamic_cast<PartFrame*>(owner); frame && frame->getPart() != nullptr) {
        owner = frame->getPart();
    }
    return owner == nullptr ? "" : owner->classname() + " " + owner->name;
}

std::string SystemSolver::describeRow(size_t row) {
    if (auto con = constraintAtRow(row)) {
        std::string owner = ownerOf(*con);
        return (owner.empty() ? "" : owner + " ") + con->constraintSpec();
    }
    // With iqX 14 and iqE 17, row 15 is coordinate 1 and row 18 is coordinate 3 + 18 - 17 = 4. The
    // value 7, one past the last coordinate, marks a row that is not this part's.
    for (const auto& part : *parts()) {
        // A part's rows are its three positions from iqX and its four Euler parameters from iqE.
        size_t k = part->iqX() <= row && row < part->iqX() + 3 ? row - part->iqX()
                   : part->iqE() <= row && row < part->iqE() + 4 ? 3 + row - part->iqE()
                                                                 : 7;
        if (k < 7) {
            return "coordinate " + std::to_string(k) + " of " + part->classname() + " " + part->name;
        }
    }
    return "equation " + std::to_string(row);
}

// The kinematic error tolerance can loosen this limit but not tighten it below 1e-6: 1e-9 gives
// 1e-6, and 1e-4 stays 1e-4.
double SystemSolver::positionResidualTolerance() const {
    return std::max(1.0e-6, errorTolPosKine);
}

// Stores three positions and then four Euler parameters per part, in the order of the part list.
// Rates are not included. restorePose depends on exactly this layout.
void SystemSolver::savePose(std::vector<double>& pose) {
    const auto& list = *parts();
    pose.resize(7 * list.size());
    size_t i = 0;
    for (const auto& part : list) {
        const auto& qX = *part->qX();
        const auto& qE = *part->qE();
        for (size_t k = 0; k < 3; k++) {
            pose[i++] = qX[k];
        }
        for (size_t k = 0; k < 4; k++) {
            pose[i++] = qE[k];
        }
    }
}

// The pose must come from savePose with the same parts in the same order, as its length is not
// checked. Only the coordinates are written back; quantities derived from them are left to the
// solve that follows.
void SystemSolver::restorePose(const std::vector<double>& pose) {
    const auto& list = *parts();
    size_t i = 0;
    for (const auto& part : list) {
        auto& qX = *part->qX();
        auto& qE = *part->qE();
        for (size_t k = 0; k < 3; k++) {
            qX[k] = pose[i++];
        }
        for (size_t k = 0; k < 4; k++) {
            qE[k] = pose[i++];
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// The state a stopped run leaves

namespace {

// Positions, velocities and accelerations take 3 + 4 values each, hence 3 * 7 = 21. This must
// equal the sum of the counts in forStateColumns, or the records of neighbouring parts would
// overlap.
constexpr size_t stateValuesPerPart = 21;

// f(column, count) on the six state columns of a frame, in the order of the record: qX, qE, qXdot,
// qEdot, qXddot, qEddot. A column that is missing or short is passed as null.
template <typename F> void forStateColumns(PartFrame& frame, F f) {
    auto column = [](FullColumn<double>* c, size_t count) {
        return c != nullptr && c->size() >= count ? c : nullptr;
    };
    f(column(frame.qX.get(), 3), 3);
    f(column(frame.qE.get(), 4), 4);
    f(column(frame.qXdot.get(), 3), 3);
    f(column(frame.qEdot.get(), 4), 4);
    f(column(frame.qXddot.get(), 3), 3);
    f(column(frame.qEddot.get(), 4), 4);
}

// A missing column counts as finite, so a frame is judged by the columns it has.
bool stateIsFinite(PartFrame& frame) {
    bool finite = true;
    forStateColumns(frame, [&](FullColumn<double>* c, size_t count) {
        for (size_t k = 0; c != nullptr && k < count; k++) {
            finite = finite && std::isfinite((*c)[k]);
        }
    });
    return finite;
}

} // namespace

// Has to be called before noteSolvedState and restoreNonFiniteParts have any effect, since both
// compare the number of held flags with the number of parts. All flags are cleared first, so
// records of an earlier run are not used again.
void SystemSolver::startSolvedState() {
    const size_t n = parts()->size();
    solvedState.resize(stateValuesPerPart * n);
    solvedStateHeld.assign(n, 0);
    noteSolvedState();
}

void SystemSolver::noteSolvedState() {
    const auto& list = *parts();
    // The sizes differ when no recording was started or the number of parts has changed since; the
    // records would then not match the parts.
    if (solvedStateHeld.size() != list.size()) {
        return;
    }
    for (size_t i = 0; i < list.size(); i++) {
        auto* frame = list[i]->partFrame.get();
        // A part with a non-finite value keeps its previous record, so each record is that part's
        // own last finite state and the records of two parts can stem from different moments.
        if (frame == nullptr || !stateIsFinite(*frame)) {
            continue;
        }
        double* record = &solvedState[stateValuesPerPart * i];
        // A missing column still takes up its places, filled with zeros, so the columns after it
        // stay at fixed offsets.
        forStateColumns(*frame, [&](FullColumn<double>* c, size_t count) {
            for (size_t k = 0; k < count; k++) {
                *record++ = c != nullptr ? (*c)[k] : 0.0;
            }
        });
        solvedStateHeld[i] = 1;
    }
}

// Repairs parts one at a time: those whose state is finite stay as they are, and the others return
// to their record if they have one.
void SystemSolver::restoreNonFiniteParts() {
    const auto& list = *parts();
    if (solvedStateHeld.size() != list.size()) {
        return;
    }
    for (size_t i = 0; i < list.size(); i++) {
        auto* frame = list[i]->partFrame.get();
        if (frame == nullptr || stateIsFinite(*frame)) {
            continue;
        }
        if (solvedStateHeld[i] != 0) {
            const double* record = &solvedState[stateValuesPerPart * i];
            forStateColumns(*frame, [&](FullColumn<double>* c, size_t count) {
                // The record pointer moves on even for a missing column, in step with the way the
                // record was written.
                for (size_t k = 0; k < count; k++, record++) {
                    if (c != nullptr) {
                        (*c)[k] = *record;
                    }
                }
            });
        }
        // A fixed part neither moves nor turns: where no finite record exists, its rates are zero.
        if (frame->aGabs != nullptr && !frame->aGabs->empty()) {
            size_t group = 0;
            forStateColumns(*frame, [&](FullColumn<double>* c, size_t count) {
                // Groups 0 and 1 are the position columns, which are left alone; the velocity and
                // acceleration columns follow from group 2. Only entries that are not finite are
                // set to zero.
                const bool rates = group++ >= 2;
                for (size_t k = 0; rates && c != nullptr && k < count; k++) {
                    if (!std::isfinite((*c)[k])) {
                        (*c)[k] = 0.0;
                    }
                }
            });
        }
        // The matrices that follow from the Euler parameters and their rates.
        if (stateIsFinite(*frame) && frame->qE != nullptr && frame->qEdot != nullptr) {
            // Reached only when the repair has made the state finite. A part that still holds a
            // non-finite value is left without this update.
            frame->calcPostDynCorrectorIteration();
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Phase runs

void SystemSolver::runPosIC() {
    // The solver is fetched inside the function passed on, so a second solve after a turn starts
    // with a freshly initialised solver.
    solveOnPrescribedBranches([this] { phaseSolver<PosICNewtonRaphson>(this, kept.posIC, keepPhaseSolvers)->run(); });
}

void SystemSolver::runPosICKine() {
    solveOnPrescribedBranches([this] { phaseSolver<PosICKineNewtonRaphson>(this, kept.posICKine, keepPhaseSolvers)->run(); });
}

void SystemSolver::runPosKine() {
    solveOnPrescribedBranches([this] { phaseSolver<PosKineNewtonRaphson>(this, kept.posKine, keepPhaseSolvers)->run(); });
}

void SystemSolver::runPosICDrag(std::shared_ptr<PartList> dragParts) {
    auto solver = phaseSolver<PosICDragNewtonRaphson>(this, kept.posICDrag, keepPhaseSolvers);
    // Set on every call, after the solver is fetched and before it runs, because a kept solver is
    // reused from one drag step to the next.
    solver->setdragParts(std::move(dragParts));
    solver->run();
}

void SystemSolver::runPosICDragLimit() {
    auto solver = phaseSolver<PosICDragLimitNewtonRaphson>(this, kept.posICDragLimit, keepPhaseSolvers);
    solver->run();
}

// The initial conditions of runAllIC are solved once per assembly, so their solvers are not kept
// (whatever keepPhaseSolvers): the velocity one eliminates its system with far more fill-in than any
// step's (the rows of the part rates and the constraints together), and keeping its buffers would
// hold that storage for the rest of the run. Each lives as icTypeSolver until the next phase run.
void SystemSolver::runVelIC() {
    std::shared_ptr<Solver> notKept;
    phaseSolver<VelICSolver>(this, notKept, false)->run();
}

void SystemSolver::runVelICKine() {
    phaseSolver<VelICKineSolver>(this, kept.velICKine, keepPhaseSolvers)->run();
}

void SystemSolver::runVelKine() {
    phaseSolver<VelKineSolver>(this, kept.velKine, keepPhaseSolvers)->run();
}

void SystemSolver::runAccIC() {
    std::shared_ptr<Solver> notKept;
    phaseSolver<AccICNewtonRaphson>(this, notKept, false)->run();
}

void SystemSolver::runAccICKine() {
    phaseSolver<AccICKineNewtonRaphson>(this, kept.accICKine, keepPhaseSolvers)->run();
}

void SystemSolver::runAccKine() {
    phaseSolver<AccKineNewtonRaphson>(this, kept.accKine, keepPhaseSolvers)->run();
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

// Results sent through here are marked as a kinematic step, whichever phase was run before.
void SystemSolver::output() {
    system->outputFor(AnalysisType::kinematicStep);
}

// ---------------------------------------------------------------------------------------------------
// Time

void SystemSolver::tstartPastsAddFirst(double t) {
    // The newest start time stands first: adding 0 and then 0.5 gives {0.5, 0}.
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

// Follows the rule of the translation limit: 0.5 is passed on unchanged, while 0 and -1 both give
// the largest double.
double SystemSolver::rotationLimit() const {
    return rotationLimitPerStep > 0.0 ? rotationLimitPerStep : std::numeric_limits<double>::max();
}

} // namespace Qor
