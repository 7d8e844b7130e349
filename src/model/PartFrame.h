#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/CartesianFrame.h"

namespace Qor {

template <typename T> class FullColumn;
template <typename T> class FullMatrix;
template <typename T> class EulerParameters;
template <typename T> class EulerParametersDot;
class Part;
class MarkerFrame;
class EndFramec;

// The reference frame of one part: its seven coordinates (qX, qE with the scalar last) and their
// first and second time derivatives, their equation numbers, the Euler-parameter constraint, the
// fixing constraints and the markers. Every protocol operation does its own work here and then
// passes on to the markers in order, then the Euler constraint, then the fixing constraints (aGabs).
// Angular velocity in global axes: omeOpO = 2·B·Ė; angular acceleration alpOpO = 2·(Ḃ·Ė + B·Ë).
// Kept state (the rule in model/Item.h): qX, qE and their rates are the members themselves, which a
// host may write in place; the acceleration columns the frame clears are result storage.
class PartFrame : public CartesianFrame {
public:
    using ColPtr = std::shared_ptr<FullColumn<double>>;
    using MatPtr = std::shared_ptr<FullMatrix<double>>;
    using ColOfMatPtr = std::shared_ptr<FullColumn<std::shared_ptr<FullMatrix<double>>>>;
    using EulerParsPtr = std::shared_ptr<EulerParameters<double>>;
    using EulerParsDotPtr = std::shared_ptr<EulerParametersDot<double>>;
    using MarkerPtr = std::shared_ptr<MarkerFrame>;
    using Item::fillConstraints;
    using Item::fillEssenConstraints;
    using Item::fillPosICJacob;

    PartFrame();
    explicit PartFrame(const std::string& str);
    ~PartFrame() override;

    System* root() override;
    // The matrices of qE and qEdot from their current values; no fan-out.
    void calcPostDynCorrectorIteration() override;
    // Removed constraints as log lines; no fan-out.
    void constraintsReport() override;
    void fillAccICIterError(ColPtr col) override;
    void fillAccICIterJacob(SpMatPtr mat) override;
    // The Euler constraint, then the fixing constraints (markers hold none).
    void fillConstraints(ConstraintListPtr allConstraints) override;
    void fillEssenConstraints(ConstraintListPtr essenConstraints) override;
    void fillPosICError(ColPtr col) override;
    void fillPosICJacob(SpMatPtr mat) override;
    void fillPosKineError(ColPtr col) override;
    void fillPosKineJacob(SpMatPtr mat) override;
    void fillqsu(ColPtr col) override;
    void fillqsuddotlam(ColPtr col) override;
    void fillqsudot(ColPtr col) override;
    void fillqsudotWeights(DiagPtr diagMat) override;
    void fillqsulam(ColPtr col) override;
    void fillqsuWeights(DiagPtr diagMat) override;
    void fillVelICError(ColPtr col) override;
    void fillVelICJacob(SpMatPtr mat) override;
    // Makes the Euler constraint and the empty constraint and marker lists.
    void initialize() override;
    void initializeGlobally() override;
    void initializeLocally() override;
    void postDynStep() override;
    void postInput() override;
    void postPosIC() override;
    void postPosICIteration() override;
    void postVelIC() override;
    void preAccIC() override;
    void preDyn() override;
    void prePosIC() override;
    void prePosKine() override;
    void preVelIC() override;
    void reactivateRedundantConstraints() override;
    void removeRedundantConstraints(EqnListPtr redundantEqnNos) override;
    void setqsu(ColPtr col) override;
    void setqsuddotlam(ColPtr col) override;
    void setqsudot(ColPtr col) override;
    void setqsudotlam(ColPtr col) override;
    void setqsulam(ColPtr col) override;
    void storeDynState() override;
    // Limits the step by the translation and rotation limits per step, then asks the markers and
    // constraints. The line of a limit is logged when it binds and did not bind the last time.
    double suggestSmallerOrAcceptDynStepSize(double hnew) override;
    // The limit that shortened the last step proposed to this frame ("rotation limit per step" or
    // "translation limit per step"), or null.
    const char* lastStepLimit() const;
    void useEquationNumbers() override;

    // ---- Structure ----
    void setPart(Part* x) { part = x; }
    Part* getPart() const { return part; }
    void addMarkerFrame(MarkerPtr x);
    // The first end frame of the first marker named str; raises std::invalid_argument naming str
    // when no marker bears it.
    std::shared_ptr<EndFramec> endFrame(const std::string& str);
    void markerFramesDo(const std::function<void(MarkerPtr)>& f);
    void aGabsDo(const std::function<void(std::shared_ptr<Constraint>)>& f);
    // Six fixing constraints, axes 0..5, each holding its coordinate at its current value.
    void asFixed();

    // ---- Kinematic getters ----
    ColPtr getqX() { return qX; }
    ColPtr rOpO() { return qX; }
    EulerParsPtr getqE() { return qE; }
    ColPtr getqXdot() { return qXdot; }
    ColPtr getqXddot() { return qXddot; }
    ColPtr getqEddot() { return qEddot; }
    EulerParsDotPtr getqEdot() { return qEdot; }
    MatPtr aAOp();
    MatPtr aBOp();
    MatPtr aC();
    MatPtr aCdot();
    ColOfMatPtr pAOppE();
    // New column 2·B·Ė.
    ColPtr omeOpO();
    ColPtr getomeOpO() { return omeOpO(); }
    // New column 2·(Ḃ·Ė + B·Ë).
    ColPtr alpOpO();

    // ---- Setters ----
    // Copy the values into the existing qX / qE.
    void setqX(ColPtr x);
    void setqE(ColPtr x);
    // Replace the member by the given column.
    void setqXdot(ColPtr x);
    void setqXddot(ColPtr x);
    void setqEddot(ColPtr x);
    // qE := the Euler parameters of the rotation matrix (a new object). A matrix that is not a
    // rotation is remembered in aAapFault and refused when the part is initialised.
    void setaAap(MatPtr mat);
    // qEdot := the rates that give the angular velocity omega (global axes) at the current qE.
    void setomeOpO(ColPtr omega);
    // Relinks qEdot to qE (after qE is replaced).
    void linkqEdot();

    Part* part = nullptr;
    // What is wrong with the last matrix given to setaAap; empty when it was a rotation or when
    // the orientation was set since through setqE.
    std::string aAapFault;
    size_t iqX = SIZE_MAX;
    size_t iqE = SIZE_MAX;
    ColPtr qX;
    EulerParsPtr qE;
    ColPtr qXdot;
    EulerParsDotPtr qEdot;
    ColPtr qXddot;
    ColPtr qEddot;
    std::shared_ptr<Constraint> aGeu;
    std::shared_ptr<std::vector<std::shared_ptr<Constraint>>> aGabs;
    std::shared_ptr<std::vector<MarkerPtr>> markerFrames;

private:
    // Whether each limit per step bound the last step proposed to this frame; reset by preDyn at
    // the start of every time run, written only by suggestSmallerOrAcceptDynStepSize.
    bool translationLimitedLast = false;
    bool rotationLimitedLast = false;
    // Markers, then the Euler constraint, then the fixing constraints.
    void fanOut(const std::function<void(Item&)>& f);
    void constraintsDo(const std::function<void(Item&)>& f);
};

} // namespace Qor
