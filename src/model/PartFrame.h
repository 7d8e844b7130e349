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
class PartFrame : public CartesianFrame {
public:
    using FColDsptr = std::shared_ptr<FullColumn<double>>;
    using FMatDsptr = std::shared_ptr<FullMatrix<double>>;
    using FColFMatDsptr = std::shared_ptr<FullColumn<std::shared_ptr<FullMatrix<double>>>>;
    using EUParsptr = std::shared_ptr<EulerParameters<double>>;
    using EUParDotsptr = std::shared_ptr<EulerParametersDot<double>>;
    using MarkerFrmsptr = std::shared_ptr<MarkerFrame>;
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
    void fillAccICIterError(FColDsptr col) override;
    void fillAccICIterJacob(SpMatDsptr mat) override;
    // The Euler constraint, then the fixing constraints (markers hold none).
    void fillConstraints(ConstraintListsptr allConstraints) override;
    void fillEssenConstraints(ConstraintListsptr essenConstraints) override;
    void fillPosICError(FColDsptr col) override;
    void fillPosICJacob(SpMatDsptr mat) override;
    void fillPosKineError(FColDsptr col) override;
    void fillPosKineJacob(SpMatDsptr mat) override;
    void fillqsu(FColDsptr col) override;
    void fillqsuddotlam(FColDsptr col) override;
    void fillqsudot(FColDsptr col) override;
    void fillqsudotWeights(DiagMatDsptr diagMat) override;
    void fillqsulam(FColDsptr col) override;
    void fillqsuWeights(DiagMatDsptr diagMat) override;
    void fillVelICError(FColDsptr col) override;
    void fillVelICJacob(SpMatDsptr mat) override;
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
    void removeRedundantConstraints(EqnNosptr redundantEqnNos) override;
    void setqsu(FColDsptr col) override;
    void setqsuddotlam(FColDsptr col) override;
    void setqsudot(FColDsptr col) override;
    void setqsudotlam(FColDsptr col) override;
    void setqsulam(FColDsptr col) override;
    void storeDynState() override;
    // Limits the step by the translation and rotation limits per step, then asks the markers and
    // constraints.
    double suggestSmallerOrAcceptDynStepSize(double hnew) override;
    void useEquationNumbers() override;

    // ---- Structure ----
    void setPart(Part* x) { part = x; }
    Part* getPart() const { return part; }
    void addMarkerFrame(MarkerFrmsptr x);
    // The first end frame of the first marker named str; raises std::invalid_argument naming str
    // when no marker bears it.
    std::shared_ptr<EndFramec> endFrame(const std::string& str);
    void markerFramesDo(const std::function<void(MarkerFrmsptr)>& f);
    void aGabsDo(const std::function<void(std::shared_ptr<Constraint>)>& f);
    // Six fixing constraints, axes 0..5, each holding its coordinate at its current value.
    void asFixed();

    // ---- Kinematic getters ----
    FColDsptr getqX() { return qX; }
    FColDsptr rOpO() { return qX; }
    EUParsptr getqE() { return qE; }
    FColDsptr getqXdot() { return qXdot; }
    FColDsptr getqXddot() { return qXddot; }
    FColDsptr getqEddot() { return qEddot; }
    EUParDotsptr getqEdot() { return qEdot; }
    FMatDsptr aAOp();
    FMatDsptr aBOp();
    FMatDsptr aC();
    FMatDsptr aCdot();
    FColFMatDsptr pAOppE();
    // New column 2·B·Ė.
    FColDsptr omeOpO();
    FColDsptr getomeOpO() { return omeOpO(); }
    // New column 2·(Ḃ·Ė + B·Ë).
    FColDsptr alpOpO();

    // ---- Setters ----
    // Copy the values into the existing qX / qE.
    void setqX(FColDsptr x);
    void setqE(FColDsptr x);
    // Replace the member by the given column.
    void setqXdot(FColDsptr x);
    void setqXddot(FColDsptr x);
    void setqEddot(FColDsptr x);
    // qE := the Euler parameters of the rotation matrix (a new object).
    void setaAap(FMatDsptr mat);
    // qEdot := the rates that give the angular velocity omega (global axes) at the current qE.
    void setomeOpO(FColDsptr omega);
    // Relinks qEdot to qE (after qE is replaced).
    void linkqEdot();

    Part* part = nullptr;
    size_t iqX = SIZE_MAX;
    size_t iqE = SIZE_MAX;
    FColDsptr qX;
    EUParsptr qE;
    FColDsptr qXdot;
    EUParDotsptr qEdot;
    FColDsptr qXddot;
    FColDsptr qEddot;
    std::shared_ptr<Constraint> aGeu;
    std::shared_ptr<std::vector<std::shared_ptr<Constraint>>> aGabs;
    std::shared_ptr<std::vector<MarkerFrmsptr>> markerFrames;

private:
    // Markers, then the Euler constraint, then the fixing constraints.
    void fanOut(const std::function<void(Item&)>& f);
    void constraintsDo(const std::function<void(Item&)>& f);
};

} // namespace Qor
