#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "model/Item.h"

namespace Qor {

template <typename T> class FullColumn;
template <typename T> class FullMatrix;
template <typename T> class DiagonalMatrix;
template <typename T> class EulerParameters;
template <typename T> class EulerParametersDot;
class PartFrame;

// One rigid body: mass, principal moments J about the part frame's axes (the centre of mass is the
// frame's origin), and the frame that holds its seven coordinates. With C the 3x4 matrix of qE
// (body angular velocity ω' = 2·C·Ė) and Cdot its rate, the kinetic energy is
//   T = ½·Ẋᵀ·mX·Ẋ + ½·Ėᵀ·mE·Ė,   mE = 4·Cᵀ·J·C,
//   mEdot = M + Mᵀ with M = Cᵀ·(4J)·Cdot,
//   pTpE = dT/dE = 4·Pᵀ·J·(C·Ė)   with P = d(C·Ė)/dE,
//   ppTpEpE = Pᵀ·(4J)·P,   ppTpEpEdot = Sᵀ, S = d(dT/dĖ)/dE = pCTpEtimesColumn(u) + Cᵀ·(4J)·P,
//   u = (4J)·(C·Ė).
// Since C·E = 0 for any E, mE·E = 0: the Euler-parameter mass matrix is singular along E, and the
// Euler constraint closes the system.
// Kept state (the rule in model/Item.h): the mass quantities and momenta are result storage, each
// mass quantity recomputed only when the operands of its last calculation change (compared bit for
// bit).
class Part : public Item {
public:
    using ColPtr = std::shared_ptr<FullColumn<double>>;
    using MatPtr = std::shared_ptr<FullMatrix<double>>;
    using DiagPtr = std::shared_ptr<DiagonalMatrix<double>>;
    using EulerParsPtr = std::shared_ptr<EulerParameters<double>>;
    using EulerParsDotPtr = std::shared_ptr<EulerParametersDot<double>>;
    using Item::fillPosICJacob;

    Part();
    explicit Part(const std::string& str);
    ~Part() override;

    System* root() override;
    void calcPostDynCorrectorIteration() override;
    void constraintsReport() override;
    // Adds -mX·Ẍ into rows iqX and -mEdot·Ė - mE·Ë + pTpE into rows iqE, then the frame's
    // constraint terms.
    void fillAccICIterError(ColPtr col) override;
    // Subtracts mX at (iqX, iqX) and mE at (iqE, iqE), then the frame's constraint entries.
    void fillAccICIterJacob(SpMatPtr mat) override;
    void fillConstraints(ConstraintListPtr allConstraints) override;
    void fillEssenConstraints(ConstraintListPtr essenConstraints) override;
    void fillPosICError(ColPtr col) override;
    void fillPosICJacob(SpMatPtr mat) override;
    void fillPosICJacob(MatPtr mat) override;
    void fillPosKineError(ColPtr col) override;
    void fillPosKineJacob(SpMatPtr mat) override;
    void fillqsu(ColPtr col) override;
    void fillqsuddotlam(ColPtr col) override;
    void fillqsudot(ColPtr col) override;
    // Puts the rate weights (mass, moments, each plus 1e-12 of the largest inertia) at iqX and iqE.
    void fillqsudotWeights(DiagPtr diagMat) override;
    void fillqsulam(ColPtr col) override;
    // Puts the coordinate weights (1e6 times the share of the largest mass or moment, plus 1000) at
    // iqX and iqE; the scalar Euler parameter weighs 1000.
    void fillqsuWeights(DiagPtr diagMat) override;
    void fillRedundantConstraints(ConstraintListPtr redunConstraints) override;
    void fillVelICError(ColPtr col) override;
    void fillVelICJacob(SpMatPtr mat) override;
    // Makes the part frame and the energy caches.
    void initialize() override;
    void initializeGlobally() override;
    // The part frame's, then mX := diag(mass) (zeros for mass <= 0).
    void initializeLocally() override;
    void postAccIC() override;
    void postAccICIteration() override;
    void postDyn() override;
    void postDynStep() override;
    void postInput() override;
    void postPosIC() override;
    void postPosICIteration() override;
    void postVelIC() override;
    void preAccIC() override;
    void preDyn() override;
    void preDynStep() override;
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
    // A new PosVelAccData of the frame's live position, velocity and acceleration columns.
    std::shared_ptr<StateData> stateData() override;
    void storeDynState() override;
    double suggestSmallerOrAcceptDynStepSize(double hnew) override;
    void useEquationNumbers() override;

    // ---- Structure ----
    void setSystem(System* sys) { system = sys; }

    // ---- Coordinate facade ----
    ColPtr qX();
    ColPtr getqX() { return qX(); }
    void qX(ColPtr x);
    EulerParsPtr qE();
    EulerParsPtr getqE() { return qE(); }
    // Replaces the frame's qE and relinks its rates to it.
    void qE(EulerParsPtr x);
    ColPtr qXdot();
    ColPtr getqXdot() { return qXdot(); }
    void qXdot(ColPtr x);
    EulerParsDotPtr qEdot();
    ColPtr qXddot();
    ColPtr getqXddot() { return qXddot(); }
    void qXddot(ColPtr x);
    ColPtr qEddot();
    ColPtr getqEddot() { return qEddot(); }
    void qEddot(ColPtr x);
    void setqX(ColPtr x);
    void setqE(ColPtr x);
    void setqXdot(ColPtr x);
    void setqXddot(ColPtr x);
    void setqEddot(ColPtr x);
    void setaAap(MatPtr mat);
    void omeOpO(ColPtr x);
    void setomeOpO(ColPtr x);
    ColPtr omeOpO();
    ColPtr getomeOpO() { return omeOpO(); }
    ColPtr alpOpO();
    MatPtr aAOp();
    size_t iqX();
    void iqX(size_t eqnNo);
    size_t iqE();
    void iqE(size_t eqnNo);
    void asFixed();

    // ---- Mass quantities ----
    void calcmE();
    void calcmEdot();
    void calcpTpE();
    void calcppTpEpE();
    void calcppTpEpEdot();
    void calcp();

    System* system = nullptr;
    size_t ipX = SIZE_MAX;
    size_t ipE = SIZE_MAX;
    double m = 0.0;
    // Principal moments of inertia about the part frame's axes; zeros until the host sets them.
    DiagPtr aJ;
    std::shared_ptr<PartFrame> partFrame;
    // pX = mX·qXdot.
    ColPtr pX;
    ColPtr pXdot;
    // pE = mE·qEdot.
    ColPtr pE;
    ColPtr pEdot;
    DiagPtr mX;
    MatPtr mE;
    MatPtr mEdot;
    // pTpE(i) = dT / dE[i]; 4.
    ColPtr pTpE;
    // ppTpEpE(i, j) = d2T / dE[i] dE[j]; 4x4.
    MatPtr ppTpEpE;
    // ppTpEpEdot(i, j) = d2T / dE[i] dĖ[j] (the transpose of d(dT/dĖ)/dE); 4x4.
    MatPtr ppTpEpEdot;

private:
    // The operands of a mass quantity's last calculation, bit for bit: C, Cdot, Ė and the
    // principal moments. The same operands give the same results, so that calculation is skipped
    // and the quantity keeps its object.
    struct MassOperands {
        std::array<double, 31> values{};
        bool valid = false;
    };
    MassOperands operandsOfmE, operandsOfmEdot, operandsOfpTpE, operandsOfppTpEpE, operandsOfppTpEpEdot;
    // True when the current operands equal those of last (the quantity then stands); otherwise
    // records them in last, to be marked valid once the calculation has completed.
    bool sameMassOperands(MassOperands& last);
};

} // namespace Qor
