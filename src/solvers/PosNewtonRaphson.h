#pragma once

// The position solvers: Newton-Raphson on the part coordinates q (part k at rows 7k .. 7k+6,
// iqX = 7k, iqE = 7k + 3).
//   PosNewtonRaphson              the item hooks of a position solve and its failure lines
//   AnyPosICNewtonRaphson         the assembly: min ½(q - q0)ᵀW(q - q0) subject to G(q) = 0,
//                                 unknowns q followed by one multiplier per constraint
//     PosICNewtonRaphson          the position initial condition, with redundancy removal
//     PosICKineNewtonRaphson      the assembly at a step of the quasi-kinematic run
//     PosICDragNewtonRaphson      the assembly while the host drags parts (dragged parts move least)
//     PosICDragLimitNewtonRaphson the drag assembly with one limit at a time made active
//   PosKineNewtonRaphson          G(q, t) = 0 alone, square: seven constraints per part
//
// The stationarity conditions of the assembly, y(q, lam) = 0, are
//   coordinate rows:  -W(q - q0) + Σ lam_c ∂G_c/∂q
//   constraint rows:  G(q)
// with Jacobian pypx = [ -W + Σ lam_c ∂²G_c/∂q²   ∂Gᵀ/∂q ]
//                      [ ∂G/∂q                     0      ].

#include <cstddef>
#include <memory>
#include <vector>

#include "solvers/NewtonRaphson.h"

namespace Qor {

class Part;
template <typename T> class DiagonalMatrix;

class PosNewtonRaphson : public SystemNewtonRaphson {
public:
    // prePosIC on every part, joint or motion and limit.
    void preRun() override;
    // postPosIC on the same items.
    void postRun() override;
    // postPosICIteration on the same items.
    void askSystemToUpdate() override;
    // iterNo += 1; past iterMax, the failure lines and "iterNo > iterMax".
    void incrementIterNo() override;
    // Logs "Qor: No convergence after <iterNo> iterations." and the two hints, then raises
    // SimulationStoppingError("iterNo > iterMax").
    void reportNoConvergence() override;
    // max |qX| over the parts' position rows of x when it exceeds resolutionCutoff, else 1.
    double resolutionScale() override;

    // 2^12 solver length units: about 2^12 times the model's size for a model scaled by its length
    // unit, at least 2^8 times it for a model of size within [1/16, 16]. Below it a model keeps
    // every step test as written for unit lengths; above it a test against ε or 2^-50 would ask
    // for a step finer than the coordinates resolve.
    static constexpr double resolutionCutoff = 4096.0;
};

// The assembly's own per-run values, reset as a whole by initialize() (once per run, with the groups
// of NewtonRaphson.h) and not by initializeLocally(): the redundancy search answers the first
// singular matrix of a run, however many iterations the run makes after removing constraints.
struct AssemblyRunState {
    size_t singularMatrixCount = 0;
};

class AnyPosICNewtonRaphson : public PosNewtonRaphson, public AssemblyRunState {
public:
    // As NewtonRaphson, and the AssemblyRunState reset (singularMatrixCount := 0).
    void initialize() override;
    // Parts first (7 rows each), then every constraint of allConstraints().
    void assignEquationNumbers() override;
    // savedCoordinates and coordinateWeights of coordinateCount, then x, y and pypx.
    void createVectorsAndMatrices() override;
    // Numbering and vectors, then fillqsu(savedCoordinates), fillqsuWeights(coordinateWeights) and
    // fillqsulam(x) on every part, joint or motion and limit.
    void initializeGlobally() override;
    // y := -W(x - savedCoordinates) in the coordinate rows, then fillPosICError.
    void fillY() override;
    // pypx := -W on the coordinate diagonal, then fillPosICJacob.
    void fillPyPx() override;
    // setqsulam(x) on every part, joint or motion and limit.
    void passRootToSystem() override;
    // The step norm of SystemNewtonRaphson; above the resolution cut-off, the root mean square of
    // the coordinates' step alone. The multipliers that follow them are reactions about the part
    // frames, which grow with the distance of the joints from those frames: far from the origin
    // their rounding says nothing about whether the pose has converged.
    void calcdxNorm() override;

    size_t coordinateCount = static_cast<size_t>(-1);
    std::shared_ptr<FullColumn<double>> savedCoordinates;
    std::shared_ptr<DiagonalMatrix<double>> coordinateWeights;

protected:
    // Numbers the parts from 0 (iqX = 7k, iqE = 7k + 3) and sets coordinateCount.
    void assignPartEquationNumbers();
};

class PosICNewtonRaphson : public AnyPosICNewtonRaphson {
public:
    // Parts, then the essential, displacement and perpendicular constraints; blockRowLimits are
    // the ends of these three constraint blocks (the first block also holds the coordinates).
    void assignEquationNumbers() override;
    // Logs "Qor: Assembling system. ", then the prePosIC hooks.
    void preRun() override;
    // The numerical limit alone.
    bool isConverged() override;
    // Repeats the assembly while each singular pass removes redundant constraints.
    void run() override;
    // Precise after MarkoFast, and the redundancy search at the first singular matrix (and at one
    // that Precise meets); after a far-too-large step the search runs at the pass's start.
    void handleSingularMatrix() override;
    // As AnyPosICNewtonRaphson, then x is kept as the pass's start.
    void initializeGlobally() override;
    // Logs "Qor: Checking for redundant constraints." and solves once with the block-wise full
    // pivot search, which raises SingularMatrixError naming the rows left without a pivot; in a
    // re-choice the driver may answer first, from the search of part of the matrix
    // (SystemSolver::localRedundancySearch).
    void lookForRedundantConstraints();
    // After a singular matrix that names no equation to remove: where rows of the Jacobian
    // vanish (a constraint that depends on no coordinate at this pose), logs and raises
    // SimulationStoppingError naming each joint, motion or part whose equations vanish, the
    // constraints and why; otherwise returns.
    void stopOnVanishingEquations();
    // After a singular matrix whose named equations no item gave up (coordinates, or constraints
    // that cannot be removed): logs and raises SimulationStoppingError naming them.
    [[noreturn]] void stopOnUnremovableEquations(const FullColumn<size_t>& eqnos);

    std::shared_ptr<std::vector<size_t>> blockRowLimits;

private:
    // lookForRedundantConstraints, at the pass's start when the last step was far too large (see
    // the source).
    void searchWhereThePassIsSound();
    // The unknowns as the pass began (x after initializeGlobally), rewritten by every pass and read
    // only by searchWhereThePassIsSound within the same pass; that search's work columns and the
    // matrix it keeps aside, meaningful only while it runs.
    std::shared_ptr<FullColumn<double>> passStart;
    std::shared_ptr<FullColumn<double>> divergedX;
    std::shared_ptr<FullColumn<double>> spareY;
    std::shared_ptr<SparseMatrix<double>> spareMatrix;
};

class PosICKineNewtonRaphson : public AnyPosICNewtonRaphson {
public:
    // As AnyPosICNewtonRaphson, then iterMax and stepTolerance from the driver's position settings.
    void initializeGlobally() override;
    // Logs "Qor: Solving for quasi kinematic position.", then the prePosIC hooks.
    void preRun() override;
};

class PosICDragNewtonRaphson : public AnyPosICNewtonRaphson {
public:
    static std::shared_ptr<PosICDragNewtonRaphson> With();
    void setdragParts(std::shared_ptr<std::vector<std::shared_ptr<Part>>> parts);
    // As PosICKineNewtonRaphson; then every weight 1000 and the position weights of the dragged
    // parts 1e6, so that the dragged parts stay where the host put them.
    void initializeGlobally() override;

    std::shared_ptr<std::vector<std::shared_ptr<Part>>> dragParts;
};

class PosICDragLimitNewtonRaphson : public AnyPosICNewtonRaphson {
public:
    static std::shared_ptr<PosICDragLimitNewtonRaphson> With();
    // Raises "To be implemented.": the limit solve weights the parts as the items say.
    void setdragParts(std::shared_ptr<std::vector<std::shared_ptr<Part>>> parts);
    // As PosICKineNewtonRaphson.
    void initializeGlobally() override;
    // Logs "Qor: Assembling system with limits. ", then the prePosIC hooks.
    void preRun() override;
    // With every limit off, stops when all hold; else tries the limits that fail first, one
    // active at a time, until a solve leaves every limit satisfied. Every limit is inactive when
    // this returns or raises.
    void run() override;

    std::shared_ptr<std::vector<std::shared_ptr<Part>>> dragParts;
};

class PosKineNewtonRaphson : public PosNewtonRaphson {
public:
    // Parts from 0; every constraint from row 0. Seven constraints per part are required, else
    // "Qor: SYSTEM IS NOT PURE KINEMATIC." and NotKinematicError.
    void assignEquationNumbers() override;
    // As SystemNewtonRaphson, then fillqsu(x), and iterMax / stepTolerance from the driver.
    void initializeGlobally() override;
    // Logs "Qor: Solving for kinematic position.", then prePosKine on the items.
    void preRun() override;
    // y := G(q, t) through fillPosKineError.
    void fillY() override;
    // pypx := ∂G/∂q through fillPosKineJacob.
    void fillPyPx() override;
    // setqsu(x).
    void passRootToSystem() override;
};

} // namespace Qor
