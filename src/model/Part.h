#pragma once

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
class Part : public Item {
public:
    using FColDsptr = std::shared_ptr<FullColumn<double>>;
    using FMatDsptr = std::shared_ptr<FullMatrix<double>>;
    using DiagMatDsptr = std::shared_ptr<DiagonalMatrix<double>>;
    using EUParsptr = std::shared_ptr<EulerParameters<double>>;
    using EUParDotsptr = std::shared_ptr<EulerParametersDot<double>>;
    using Item::fillPosICJacob;

    Part();
    explicit Part(const std::string& str);
    ~Part() override;

    System* root() override;
    void calcPostDynCorrectorIteration() override;
    void constraintsReport() override;
    // Adds -mX·Ẍ into rows iqX and -mEdot·Ė - mE·Ë + pTpE into rows iqE, then the frame's
    // constraint terms.
    void fillAccICIterError(FColDsptr col) override;
    // Subtracts mX at (iqX, iqX) and mE at (iqE, iqE), then the frame's constraint entries.
    void fillAccICIterJacob(SpMatDsptr mat) override;
    void fillConstraints(ConstraintListsptr allConstraints) override;
    void fillEssenConstraints(ConstraintListsptr essenConstraints) override;
    void fillPosICError(FColDsptr col) override;
    void fillPosICJacob(SpMatDsptr mat) override;
    void fillPosICJacob(FMatDsptr mat) override;
    void fillPosKineError(FColDsptr col) override;
    void fillPosKineJacob(SpMatDsptr mat) override;
    void fillqsu(FColDsptr col) override;
    void fillqsuddotlam(FColDsptr col) override;
    void fillqsudot(FColDsptr col) override;
    // Puts the rate weights (mass, moments, each plus 1e-12 of the largest inertia) at iqX and iqE.
    void fillqsudotWeights(DiagMatDsptr diagMat) override;
    void fillqsulam(FColDsptr col) override;
    // Puts the coordinate weights (1e6 times the share of the largest mass or moment, plus 1000) at
    // iqX and iqE; the scalar Euler parameter weighs 1000.
    void fillqsuWeights(DiagMatDsptr diagMat) override;
    void fillRedundantConstraints(ConstraintListsptr redunConstraints) override;
    void fillVelICError(FColDsptr col) override;
    void fillVelICJacob(SpMatDsptr mat) override;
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
    void removeRedundantConstraints(EqnNosptr redundantEqnNos) override;
    void setqsu(FColDsptr col) override;
    void setqsuddotlam(FColDsptr col) override;
    void setqsudot(FColDsptr col) override;
    void setqsudotlam(FColDsptr col) override;
    void setqsulam(FColDsptr col) override;
    // A new PosVelAccData of the frame's live position, velocity and acceleration columns.
    std::shared_ptr<StateData> stateData() override;
    void storeDynState() override;
    double suggestSmallerOrAcceptDynStepSize(double hnew) override;
    void useEquationNumbers() override;

    // ---- Structure ----
    void setSystem(System* sys) { system = sys; }

    // ---- Coordinate facade ----
    FColDsptr qX();
    FColDsptr getqX() { return qX(); }
    void qX(FColDsptr x);
    EUParsptr qE();
    EUParsptr getqE() { return qE(); }
    // Replaces the frame's qE and relinks its rates to it.
    void qE(EUParsptr x);
    FColDsptr qXdot();
    FColDsptr getqXdot() { return qXdot(); }
    void qXdot(FColDsptr x);
    EUParDotsptr qEdot();
    FColDsptr qXddot();
    FColDsptr getqXddot() { return qXddot(); }
    void qXddot(FColDsptr x);
    FColDsptr qEddot();
    FColDsptr getqEddot() { return qEddot(); }
    void qEddot(FColDsptr x);
    void setqX(FColDsptr x);
    void setqE(FColDsptr x);
    void setqXdot(FColDsptr x);
    void setqXddot(FColDsptr x);
    void setqEddot(FColDsptr x);
    void setaAap(FMatDsptr mat);
    void omeOpO(FColDsptr x);
    void setomeOpO(FColDsptr x);
    FColDsptr omeOpO();
    FColDsptr getomeOpO() { return omeOpO(); }
    FColDsptr alpOpO();
    FMatDsptr aAOp();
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
    DiagMatDsptr aJ;
    std::shared_ptr<PartFrame> partFrame;
    // pX = mX·qXdot.
    FColDsptr pX;
    FColDsptr pXdot;
    // pE = mE·qEdot.
    FColDsptr pE;
    FColDsptr pEdot;
    DiagMatDsptr mX;
    FMatDsptr mE;
    FMatDsptr mEdot;
    // pTpE(i) = dT / dE[i]; 4.
    FColDsptr pTpE;
    // ppTpEpE(i, j) = d2T / dE[i] dE[j]; 4x4.
    FMatDsptr ppTpEpE;
    // ppTpEpEdot(i, j) = d2T / dE[i] dĖ[j] (the transpose of d(dT/dĖ)/dE); 4x4.
    FMatDsptr ppTpEpEdot;
};

} // namespace Qor
