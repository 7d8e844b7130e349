#pragma once

// Item: the base of every object of the multibody model, and its analysis protocol.
//
// Notation used throughout the model (and by the measures and joints built on it):
//   q          generalised coordinates; a part has 7: qX (3 position coordinates) and qE (4 Euler
//              parameters, scalar last)
//   iqX, iqE   equation numbers (rows) of a part's first position coordinate / first Euler parameter
//   dot, ddot  first / second time derivative (qXdot, qEddot)
//   p, pp      first / second partial derivative (pAOppE = dA/dE of the part frame)
//   lam        Lagrange multipliers (fillqsulam writes coordinates and multipliers)
//   O, p, m, e the global frame, a part frame, a marker frame, an end frame (rOeO = origin of e in O)
//   aA, r      rotation matrices (aAOp maps part axes to global) and position vectors
//   PosIC, VelIC, AccIC, PosKine, Dyn   the analysis phases
//
// The protocol below is one virtual table, listed in the order of its slots: the destructor, root,
// the operations in case-insensitive alphabetical order, printOn last. A derived class appends its
// own virtual operations after printOn. Each operation says when the solvers call it and what its
// default does; "raises" means SimulationStoppingError("To be implemented."). Overrides say override.
//
// fillPosICJacob has two overloads (sparse and full matrix): a class that overrides one of them adds
// `using Item::fillPosICJacob;` (or its base's) so that the other stays visible.
//
// Kept state and its validity. Whatever an object keeps from one call to the next so as not to
// compute or allocate it again (a cache of results, storage it writes into, a record of a fill, a
// type test, a kept solver) follows one rule: it is trusted only after a test, made where it is
// used, that it was made from what is in front of it now; otherwise it is made afresh, and the
// answer is bit for bit the one a fresh object gives. The test is one of these, and new kept
// state uses one of them:
//   - the inputs compared bit for bit with those it was made from, where the inputs are objects
//     that a host may write in place (a part's qX and qE, a marker's rpmp and aApm): the list of
//     inputs compared stands beside the computation that reads them (MarkerFrame, EndFrameqct,
//     Part's mass quantities), and an input added to one is added to the other;
//   - an object watched, not held (a weak_ptr and the address): what was made from an object is
//     valid while that very object lives at that address (a measure's copy of second partials and
//     its frame's count, a constraint's type test of its frames, the second partials an end frame
//     made). Never a bare address: another object may be made where a freed one was;
//   - a record checked against the container it points into before it is followed (the fill
//     record of a sparse matrix, numerics/SparseMatrix.h).
// Storage that an object writes its results into follows one of two rules, result storage or
// work storage (numerics/KeptStorage.h). A kept phase solver keeps storage only; its per-run
// values are reset as a whole before each run (solvers/NewtonRaphson.h). Each family's header says
// which state it keeps.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "numerics/Exceptions.h"

namespace Qor {

template <typename T> class FullColumn;
template <typename T> class FullMatrix;
template <typename T> class SparseMatrix;
template <typename T> class DiagonalMatrix;

class System;
class Constraint;
class StateData;
class EndFramec;

class Item : public std::enable_shared_from_this<Item> {
public:
    using ColPtr = std::shared_ptr<FullColumn<double>>;
    using SpMatPtr = std::shared_ptr<SparseMatrix<double>>;
    using MatPtr = std::shared_ptr<FullMatrix<double>>;
    using DiagPtr = std::shared_ptr<DiagonalMatrix<double>>;
    using ConstraintList = std::vector<std::shared_ptr<Constraint>>;
    using ConstraintListPtr = std::shared_ptr<ConstraintList>;
    using DiscontinuityTypes = std::shared_ptr<std::vector<DiscontinuityType>>;
    using EqnListPtr = std::shared_ptr<std::vector<size_t>>;

    // A named item, owner null.
    explicit Item(const std::string& str);
    // An item named by the steady clock (see clockName), owner null.
    Item();

    // ---- The protocol, in slot order ----
    virtual ~Item();
    // The System at the end of the owner chain; the owner's root(), or null without an owner.
    virtual System* root();
    // Recomputes what the item derives from the current coordinates. Default: nothing.
    virtual void calcPostDynCorrectorIteration();
    // Collision analysis (not run by this system). Default: raises.
    virtual void checkForCollisionDiscontinuityBetweenand(double impulsePrevious, double impulse);
    // Dynamics step: first discontinuity in (tstart, tend]. Default: returns tend.
    virtual double checkForDynDiscontinuityBetweenand(double tstart, double tend);
    // The dynamic class name without namespace ("Part", "RedundantConstraint").
    virtual std::string classname();
    // After a redundancy removal: logs the removed constraints. Default: nothing.
    virtual void constraintsReport();
    // Integrator: adds the kinds of discontinuity at t. Default: nothing.
    virtual void discontinuityAtaddTypeTo(double t, DiscontinuityTypes types);
    // Discontinuities at the initial conditions. Default: raises.
    virtual void discontinuityAtICAddTo(DiscontinuityTypes types);
    // AccIC iteration: adds the residuals of the acceleration equations. Default: nothing.
    virtual void fillAccICIterError(ColPtr col);
    // AccIC iteration: adds the Jacobian entries. Default: nothing.
    virtual void fillAccICIterJacob(SpMatPtr mat);
    // Collision operations (not run by this system). Default: raise.
    virtual void fillCollisionDerivativeICError(ColPtr col);
    virtual void fillCollisionDerivativeICJacob(SpMatPtr mat);
    virtual void fillCollisionError(ColPtr col);
    virtual void fillCollisionpFpy(SpMatPtr mat);
    virtual void fillCollisionpFpydot(SpMatPtr mat);
    // Constraint gathering: appends the item's constraints (of the named kind) to the list.
    // Default: raises (fillRedundantConstraints: nothing).
    virtual void fillConstraints(ConstraintListPtr allConstraints);
    virtual void fillDispConstraints(ConstraintListPtr dispConstraints);
    // Dynamics (not run by this system). Default: raises.
    virtual void fillDynError(ColPtr col);
    virtual void fillEssenConstraints(ConstraintListPtr essenConstraints);
    virtual void fillPerpenConstraints(ConstraintListPtr perpenConstraints);
    // Dynamics (not run by this system). Default: raise.
    virtual void fillpFpy(SpMatPtr mat);
    virtual void fillpFpydot(SpMatPtr mat);
    // PosIC iteration: adds residuals / Jacobian entries (sparse, then full form). Default: nothing.
    virtual void fillPosICError(ColPtr col);
    virtual void fillPosICJacob(SpMatPtr mat);
    virtual void fillPosICJacob(MatPtr mat);
    // PosKine iteration: adds residuals / Jacobian entries. Default: nothing.
    virtual void fillPosKineError(ColPtr col);
    virtual void fillPosKineJacob(SpMatPtr mat);
    // Dynamics (not run by this system). Default: raise.
    virtual void fillpqsumu(ColPtr col);
    virtual void fillpqsumudot(ColPtr col);
    // Puts the current coordinates into the saved column. Default: nothing.
    virtual void fillqsu(ColPtr col);
    // Puts accelerations and multipliers into the unknowns of AccIC. Default: nothing.
    virtual void fillqsuddotlam(ColPtr col);
    // Puts the current rates into the column. Default: nothing.
    virtual void fillqsudot(ColPtr col);
    // Dynamics (not run by this system). Default: raise.
    virtual void fillqsudotPlam(ColPtr col);
    virtual void fillqsudotPlamDeriv(ColPtr col);
    // Scaling weights of the rates. Default: nothing.
    virtual void fillqsudotWeights(DiagPtr diagMat);
    // Puts coordinates and multipliers into the unknowns of PosIC. Default: nothing.
    virtual void fillqsulam(ColPtr col);
    // Scaling weights of the coordinates. Default: nothing.
    virtual void fillqsuWeights(DiagPtr diagMat);
    // Appends the item's removed (redundant) constraints. Default: nothing.
    virtual void fillRedundantConstraints(ConstraintListPtr redunConstraints);
    // Statics (not run by this system). Default: raise.
    virtual void fillStaticError(ColPtr col);
    virtual void fillStaticJacob(MatPtr mat);
    // VelIC: adds the right-hand side / the Jacobian entries. Default: nothing.
    virtual void fillVelICError(ColPtr col);
    virtual void fillVelICJacob(SpMatPtr mat);
    // Once, by the factory right after construction. Default: nothing.
    virtual void initialize();
    // Repeated by the System's initialisation loop, after initializeLocally. Default: nothing.
    virtual void initializeGlobally();
    // Repeated by the System's initialisation loop. Default: nothing.
    virtual void initializeLocally();
    // Reaction queries. Default: raise.
    virtual bool isJointForce();
    virtual bool isJointTorque();
    virtual bool isKinedotIJ();
    // True for kinematic measures. Default: false.
    virtual bool isKineIJ();
    // After a position solve: whether the item's constraints hold on the branch it prescribes (a
    // drive at its angle, not at a turn by π from it that meets the same equations). Default: true.
    virtual bool isOnPrescribedBranch();
    // Writes one log line through the System to its host.
    virtual void logString(const std::string& str);
    // Default: raise.
    virtual void logStringwithArgument(const std::string& str, const std::string& argument);
    virtual void logStringwithArguments(const std::string& str,
                                        std::shared_ptr<std::vector<std::string>> arguments);
    virtual void normalImpulse(double imp);
    // After the acceleration initial condition / each of its iterations. Default: nothing.
    virtual void postAccIC();
    virtual void postAccICIteration();
    // Collision phases (not run by this system). Default: raise.
    virtual void postCollisionCorrector();
    virtual void postCollisionCorrectorIteration();
    virtual void postCollisionDerivativeIC();
    virtual void postCollisionPredictor();
    virtual void postCollisionStep();
    // After a dynamic run. Default: nothing.
    virtual void postDyn();
    // Dynamics phases (not run by this system). Default: raise.
    virtual void postDynCorrector();
    virtual void postDynCorrectorIteration();
    // Default: calls postDynStep().
    virtual void postDynFirstStep();
    // Default: raises.
    virtual void postDynOutput();
    virtual void postDynPredictor();
    // After an accepted time step. Default: nothing.
    virtual void postDynStep();
    // Once after the initialisation loop. Default: calcPostDynCorrectorIteration().
    virtual void postInput();
    // After the position assembly. Default: nothing.
    virtual void postPosIC();
    // After each position iteration. Default: calcPostDynCorrectorIteration().
    virtual void postPosICIteration();
    // Statics (not run by this system). Default: raise.
    virtual void postStatic();
    virtual void postStaticIteration();
    // After the velocity solve. Default: nothing.
    virtual void postVelIC();
    // Before the acceleration solve. Default: calcPostDynCorrectorIteration().
    virtual void preAccIC();
    // Collision phases (not run by this system). Default: raise.
    virtual void preCollision();
    virtual void preCollisionCorrector();
    virtual void preCollisionCorrectorIteration();
    virtual void preCollisionDerivativeIC();
    virtual void preCollisionPredictor();
    virtual void preCollisionStep();
    // Before a dynamic run. Default: nothing.
    virtual void preDyn();
    // Dynamics phases (not run by this system). Default: raise.
    virtual void preDynCorrector();
    virtual void preDynCorrectorIteration();
    // Default: calls preDynStep().
    virtual void preDynFirstStep();
    // Default: raise.
    virtual void preDynOutput();
    virtual void preDynPredictor();
    // Before a time step. Default: nothing.
    virtual void preDynStep();
    // Default: raises.
    virtual void preICRestart();
    // Before the position assembly. Default: calcPostDynCorrectorIteration().
    virtual void prePosIC();
    // Before a kinematic position solve. Default: calls prePosIC().
    virtual void prePosKine();
    // Statics (not run by this system). Default: raises.
    virtual void preStatic();
    // Before the velocity solve. Default: calcPostDynCorrectorIteration().
    virtual void preVelIC();
    // Puts removed constraints back in place. Default: nothing.
    virtual void reactivateRedundantConstraints();
    // Default: raises.
    virtual void registerName();
    // Replaces the item's constraints whose equation numbers are listed by redundant wrappers.
    // Default: nothing.
    virtual void removeRedundantConstraints(EqnListPtr redundantEqnNos);
    // Dynamics (not run by this system). Default: raise.
    virtual void setpqsumu(ColPtr col);
    virtual void setpqsumuddot(ColPtr col);
    virtual void setpqsumudot(ColPtr col);
    // Takes coordinates / accelerations and multipliers / rates / rates and multipliers back from
    // the solution column. Default: nothing.
    virtual void setqsu(ColPtr col);
    virtual void setqsuddotlam(ColPtr col);
    virtual void setqsudot(ColPtr col);
    virtual void setqsudotlam(ColPtr col);
    // Dynamics (not run by this system). Default: raise.
    virtual void setqsudotPlam(ColPtr col);
    virtual void setqsudotPlamDeriv(ColPtr col);
    // Takes coordinates and multipliers back after each position iteration. Default: nothing.
    virtual void setqsulam(ColPtr col);
    // Default: raises.
    virtual void simUpdateAll();
    // The item's state record for output. Default: raises.
    virtual std::shared_ptr<StateData> stateData();
    // Collision (not run by this system). Default: raises.
    virtual void storeCollisionState();
    // Stores the state of an accepted step. Default: nothing.
    virtual void storeDynState();
    // Collision step sizes (not run by this system). Default: raise.
    virtual double suggestSmallerOrAcceptCollisionFirstStepSize(double hnew);
    virtual double suggestSmallerOrAcceptCollisionStepSize(double hnew);
    // Time stepping: returns the proposed step or a smaller one. Default: returns hnew.
    virtual double suggestSmallerOrAcceptDynFirstStepSize(double hnew);
    virtual double suggestSmallerOrAcceptDynStepSize(double hnew);
    // Moves its parts from the wrong branch toward the prescribed one, for a position solve to
    // start again from there. Default: nothing.
    virtual void turnToPrescribedBranch();
    // After numbering: copies the equation numbers the item needs. Default: nothing.
    virtual void useEquationNumbers();
    // Writes classname() and a line end.
    virtual std::ostream& printOn(std::ostream& s) const;

    // ---- Non-virtual ----
    void noop();
    void setName(const std::string& str) { name = str; }
    const std::string& getName() const { return name; }
    // The decimal text of the steady clock's count since its epoch, in nanoseconds.
    static std::string clockName();
    // The class name of a dynamic type with the namespace qualification dropped.
    static std::string plainClassName(const std::type_info& info);

    std::string name;
    // The item that holds this one (non-owning); null until its owner adds it.
    Item* owner = nullptr;
};

std::ostream& operator<<(std::ostream& s, const Item& item);

// An item that acts between two end frames, I and J.
class ItemIJ : public Item {
public:
    using EndFramePtr = std::shared_ptr<EndFramec>;

    explicit ItemIJ(const std::string& str);
    ItemIJ();
    ItemIJ(EndFramePtr frmi, EndFramePtr frmj);

    // Stores both frames.
    virtual void connectsItoJ(EndFramePtr frmi, EndFramePtr frmj);

    EndFramePtr frmI;
    EndFramePtr frmJ;
};

} // namespace Qor
