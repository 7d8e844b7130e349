#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "solvers/Solver.h"

namespace Qor {

class System;
class Item;
class Part;
class Constraint;
class LimitIJ;
class Integrator;
class MinimumDegreeOrders;
template <typename T> class SparseMatrix;
template <typename T> class FullColumn;

// The analysis driver of one System. It holds the settings of a run, keeps a phase solver
// for every phase (position, velocity, acceleration, time run), hands itself to it and runs it,
// and relays the phase solvers' questions to the system: item sweeps, constraint lists, limits,
// logging and output.
//
// Kept state (the rule in model/Item.h): the phase solvers (keepPhaseSolvers), which keep storage
// only and reset their per-run values as a whole before each run, and the fill-reducing orders,
// each kept for the sparsity pattern it was made for and compared with the pattern of every solve.
//
// Phases: PosIC = position initial condition (assembly), PosKine = kinematic position at a time
// step, VelIC / VelKine and AccIC / AccKine likewise for velocities and accelerations; the "ICKine"
// forms are the initial-condition solves repeated at every step of a quasi-kinematic run.
class SystemSolver : public Solver {
public:
    using ItemFunction = std::function<void(std::shared_ptr<Item>)>;
    using PartList = std::vector<std::shared_ptr<Part>>;
    using ConstraintList = std::vector<std::shared_ptr<Constraint>>;
    // A set of removed constraints, identified by the constraint objects themselves (their
    // clock-based names need not be unique).
    using RemovedConstraints = std::set<std::shared_ptr<Constraint>>;

    explicit SystemSolver(System* s);

    // Set-up.
    void initialize() override;
    void initializeLocally() override;
    void initializeGlobally() override;
    void setSystem(Solver* sys) override;
    void logString(const std::string& str) override;
    virtual void postNewtonRaphson();

    // Analysis entries.
    // Position, velocity and acceleration initial conditions.
    void runAllIC();
    // After an assembly that removed constraints: whether to assemble again with them restored.
    bool needToRedoPosIC();
    // Refuses, with std::invalid_argument naming the setting and its value, the settings that no
    // time run can follow: a start, end or step setting that is not finite, a minimum or maximum
    // step of 0 or below, a minimum above the maximum, and, when the end differs from the start,
    // an output step of 0 or below. A run backwards in time is a run like any other.
    void checkRunSettings() const;
    // The time run from the start to the end time; the quasi-kinematic run when the system is not
    // purely kinematic.
    void runBasicKinematic();
    void runQuasiKinematic();
    // The assembly before dragging.
    void runPreDrag();
    // One drag solve with the dragged parts held, then the limits honoured. A singular matrix
    // there, with constraints removed as redundant, re-chooses them at the pose of the last good
    // drag (or of the assembly) and repeats the solve once from the requested pose.
    void runDragStep(std::shared_ptr<PartList> dragParts);

    // Re-choice of the removed constraints. The redundancy search of an assembly picks the
    // equations to drop at the pose where it runs; as the mechanism moves, the equations kept can
    // become dependent although the whole set stays well conditioned. One step of a run (step,
    // tGood the time of the last good node, whose pose the parts hold when this is called) is
    // tried; when it meets a singular matrix and constraints are removed, the parts go back to
    // that pose, the removed constraints are put back, the assembly's redundancy search runs
    // there at tGood (confined to the pieces of the matrix that hold them, see
    // localRedundancySearch), and the step is repeated once at its own time. A second failure
    // leaves as the first would have.
    void runStepRechoosingRedundantConstraints(double tGood, const std::function<void()>& step);
    // The search of a re-choice, when it can be confined. The constraints that the re-choice puts
    // back, and every coordinate or equation coupled to them through the conditioned entries of
    // the assembly's matrix (rows and unknowns share their numbers), form one or more pieces that
    // no entry joins to the rest of the matrix. Full pivoting eliminates within a piece only, so
    // the block-wise search run on those pieces alone, in their order and with the block ends
    // counted within them, makes the pivots that the search of the whole matrix makes there and
    // leaves the same rows without a pivot. Only a tie may go otherwise: of candidates of exactly
    // equal magnitude the upper row wins, and the other pieces' pivots move rows in the whole
    // matrix only, so the confined search may then leave another of the equally tied sets, as
    // many rows, the piece regular without them. The pieces without a constraint put back hold
    // none of the removed ones and keep their equations. Armed by a re-choice for the first search
    // of its assembly only; the answer is null (the whole matrix is searched, as always) when
    // nothing is armed, when the pieces cover the whole matrix, when the search's verdict needs its
    // completion pass (whose zero test depends on the size of the searched system) or when it
    // finds nothing to remove. A confined answer is checked as the whole search's is: the assembly
    // goes on with the reduced system, searching the whole of it should that still be singular,
    // and the removed constraints must hold at its end.
    std::shared_ptr<FullColumn<size_t>> localRedundancySearch(const std::shared_ptr<SparseMatrix<double>>& pypx,
                                                              const std::shared_ptr<std::vector<size_t>>& blockEnds);
    // The confined search itself, on the square matrix a with the ascending block ends of the
    // assembly, over the pieces that hold the rows seedRows: the original numbers of the rows it
    // leaves without a pivot, or null where the whole search must decide (see above).
    static std::shared_ptr<FullColumn<size_t>> confinedRedundancySearch(const SparseMatrix<double>& a,
                                                                        const std::vector<size_t>& blockEnds,
                                                                        const std::vector<size_t>& seedRows);
    // The stand-ins that the redundancy search of an assembly has put in place of constraints and
    // that are still in place (the stand-in that a motion puts in place of its own constraint
    // after the assembly is not one of them).
    std::shared_ptr<ConstraintList> removedRedundantConstraints();
    // Runs the position solve, and again once from the turned pose when a motion is off its branch.
    void solveOnPrescribedBranches(const std::function<void()>& solve);
    // Records as the search's stand-ins the redundant constraints that are not in before.
    void noteRedundancySearchStandIns(const ConstraintList& before);
    // A constraint removed as redundant must be one that the others already satisfy. Each one the
    // search removed has its residual evaluated at the present pose and compared, as a position
    // solve compares its residuals, with tolerance · max(1, largest part coordinate). Where one
    // does not hold, the constraints conflict: the line is logged and SimulationStoppingError
    // raised, naming each joint (or part) concerned and the constraints it had removed. The joints
    // on a driven end frame are checked next (checkJointsOnDrivenFramesHold).
    void checkRemovedConstraintsHold(double tolerance);
    // A joint on a marker whose end frame a motion drives works on the motion's time-driven
    // frame, so a drive that moves that frame against the joint would go unseen. Each such joint
    // (not a motion) is evaluated with its frame I at the marker, with the limit of the check
    // above; where it does not hold, the line is logged and SimulationStoppingError raised,
    // naming the joint, its constraints that fail and the motion.
    void checkJointsOnDrivenFramesHold(double tolerance);
    // The tolerance of the kinematic position solve, for the check at the outputs of a run.
    double positionResidualTolerance() const;

    // The state a run leaves when it stops. Nothing is rolled back, except that a part whose
    // position, velocity or acceleration is not finite (a drive that became NaN, a solve that
    // diverged) takes back all of them from the last node the run solved, so that the next run on
    // this system starts from a state it accepts; a fixed part's rates, if still not finite, are
    // its exact ones, zero. startSolvedState records the state a run starts from (the input,
    // already checked), noteSolvedState each node solved since; a part is recorded only where its
    // whole state is finite.
    void startSolvedState();
    void noteSolvedState();
    void restoreNonFiniteParts();

    // For the reports of a failed phase: the constraint in place that the present phase numbered
    // row, or null (a coordinate row, or a row past the constraints).
    std::shared_ptr<Constraint> constraintAtRow(size_t row);
    // "<class> <name>" of the item that owns the constraint: its joint, motion or limit, or the
    // part for a part's own constraints; "" when it has none.
    static std::string ownerOf(const Constraint& con);
    // Row row of the present phase in words: "<owner> <constraint spec>" for a constraint's row,
    // "coordinate k of <part>" for a part's own row, "equation <row>" otherwise.
    std::string describeRow(size_t row);

    // Phase runs: each takes its phase solver (see keepPhaseSolvers), initialises it, stores it,
    // gives it this driver and runs it. The position solves of the assembly and of the time runs then make sure
    // that every motion stands at its prescribed rotation, not at a turn by π from it that meets
    // the same equations: the items off their branch are turned onto it and the solve is run once
    // more; an item still off its branch stops the run with SimulationStoppingError naming it.
    void runPosIC();
    void runPosICKine();
    void runPosKine();
    void runPosICDrag(std::shared_ptr<PartList> dragParts);
    void runPosICDragLimit();
    void runVelIC();
    void runVelICKine();
    void runVelKine();
    void runAccIC();
    void runAccICKine();
    void runAccKine();

    // Relays to the system: the system's own lists (not copies), the constraint collectors and
    // the sweeps in the order parts, joints and motions, limits, forces and torques.
    std::shared_ptr<PartList> parts();
    std::shared_ptr<std::vector<std::shared_ptr<LimitIJ>>> limits();
    std::shared_ptr<ConstraintList> allConstraints();
    std::shared_ptr<ConstraintList> allRedundantConstraints();
    std::shared_ptr<ConstraintList> essentialConstraints();
    std::shared_ptr<ConstraintList> displacementConstraints();
    std::shared_ptr<ConstraintList> perpendicularConstraints();
    void partsJointsMotionsDo(const ItemFunction& f);
    void partsJointsMotionsForcesTorquesDo(const ItemFunction& f);
    void partsJointsMotionsLimitsDo(const ItemFunction& f);
    void partsJointsMotionsLimitsForcesTorquesDo(const ItemFunction& f);
    bool limitsSatisfied();
    void deactivateLimits();
    // Reports an output step of a time run to the host (analysis type 2). Virtual so that a host
    // or a test may observe the output times.
    virtual void output();

    // Time.
    void tstartPastsAddFirst(double t);
    void settime(double t);
    void time(double t);
    void discontinuityBlock();

    // Settings, as the host reads them.
    double startTime() const { return tstart; }
    double endTime() const { return tend; }
    double firstOutputTime() const { return toutFirst; }
    double minStepSize() const { return hmin; }
    double maxStepSize() const { return hmax; }
    double outputStepSize() const { return hout; }
    // The limits per step that the part frames apply to a proposed time step. A limit of 0 (the
    // default) or below means that the step is not limited: the largest double is returned.
    double translationLimit() const;
    double rotationLimit() const;

    System* system = nullptr;
    // The solver of the last phase run. With keepPhaseSolvers it is that phase's kept solver,
    // which lives with the driver and runs that phase again (its pypx, vectors and eliminations
    // are its own: see SystemNewtonRaphson::pypx); without, a new one that lives until the next
    // phase run replaces it.
    std::shared_ptr<Solver> icTypeSolver;
    // Each phase keeps its solver from run to run: its numbering, vectors, matrices and matrix
    // solvers' buffers. A kept solver is initialised again before each run, as the factory
    // initialises a new one, and renumbers the model, so it answers exactly as a new one would.
    // Off, every phase run makes a new solver. The velocity and acceleration solves of the initial
    // conditions (runVelIC, runAccIC), run once per assembly, always make a new one.
    bool keepPhaseSolvers = true;
    // A re-choice searches only the pieces of the matrix that hold the constraints it puts back
    // (see localRedundancySearch); off, it searches the whole matrix.
    bool localRechoice = true;
    // Re-choices made since the driver was made, and those among them whose search was confined.
    size_t rechoiceCount = 0;
    size_t localRechoiceCount = 0;
    // The fill-reducing orders of the system's sparse eliminations, kept from phase to phase; made
    // by the first elimination that uses them.
    std::shared_ptr<MinimumDegreeOrders> fillReducingOrders;
    // The sets of redundant constraints met by the assemblies since runAllIC began.
    std::shared_ptr<std::vector<std::shared_ptr<RemovedConstraints>>> setsOfRedundantConstraints;
    // Settings of a run, set by the host before it starts.
    double errorTolPosKine = 1.0e-6;
    double errorTolAccKine = 1.0e-6;
    size_t iterMaxPosKine = 25;
    size_t iterMaxAccKine = 25;
    std::shared_ptr<Integrator> integrator;
    std::shared_ptr<std::vector<double>> tstartPasts;
    double tstart = 0.0;
    double tend = 25.0;
    double toutFirst = 0.0;
    double hmin = 1.0e-9;
    double hmax = 1.0;
    double hout = 0.1;
    double direction = 1.0;
    // Tolerances of a corrector and of an error-controlled integration; no analysis reads them.
    double corAbsTol = 0.0;
    double corRelTol = 0.0;
    double intAbsTol = 0.0;
    double intRelTol = 0.0;
    size_t iterMaxDyn = 0;
    // The largest order of the stepping core's difference operator (1 is used when this is 0).
    size_t orderMax = 0;
    double translationLimitPerStep = 0.0;
    double rotationLimitPerStep = 0.0;
    // The most time steps one run takes: a run whose items keep its steps short (a part spinning
    // so fast that its rotation limit per step allows nanoseconds) stops there, naming the item,
    // instead of running for hours. A host may lower it.
    size_t maxSteps = 10000000;

private:
    // tolerance · max(1, largest part coordinate), the bound of a position solve's residuals.
    double residualLimit(double tolerance);
    // The removed constraints' part of checkRemovedConstraintsHold.
    void checkStandInsHold(double tolerance);
    // Positions and Euler parameters of the parts, seven per part in list order.
    void savePose(std::vector<double>& pose);
    void restorePose(const std::vector<double>& pose);
    // At time tGood, with the parts at the pose to search from: the removed constraints back in
    // place, then the assembly with its redundancy search.
    void rechooseRedundantConstraints(double tGood, const ConstraintList& removed);

    // The kept phase solvers, one per phase.
    struct KeptPhaseSolvers {
        std::shared_ptr<Solver> posIC, posICKine, posKine, posICDrag, posICDragLimit;
        std::shared_ptr<Solver> velICKine, velKine;
        std::shared_ptr<Solver> accICKine, accKine;
    } kept;

    std::set<std::shared_ptr<Constraint>> redundancySearchStandIns;
    // The constraints a re-choice has put back, while its confined search is armed.
    std::vector<std::shared_ptr<Constraint>> rechoiceSeeds;
    // The pose of the last good step of a run or a drag, and the pose a drag step was asked for.
    std::vector<double> lastGoodPose;
    std::vector<double> requestedPose;
    // The state of each part at the last node solved (qX, qE, qXdot, qEdot, qXddot, qEddot, 21
    // values a part, in list order) and whether it was recorded. Written only by startSolvedState
    // (which sizes both to the parts list and clears the flags) and noteSolvedState; valid while the
    // parts list keeps its size, which restoreNonFiniteParts checks before it reads.
    std::vector<double> solvedState;
    std::vector<char> solvedStateHeld;
};

} // namespace Qor
