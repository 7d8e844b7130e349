#pragma once

// Principal moments of inertia.
//   EigenDecomposition     eigen solvers (adds nothing)
//   MomentOfInertiaSolver  inertia about a reference point, principal moments and principal axes
//
// Frames: P the body frame, o the reference frame (origin rPoP, axes APo in P), cm the centre of
// mass (rPcmP). With tilde(v) the cross-product matrix of v (tilde(v)·w = v × w):
//   Jcm = JPP + m·tilde(rPcm)·tilde(rPcm)                       (parallel axes, from P to cm)
//   Joo = APoᵀ·(JPP + m·(T·T + T·V + (T·V)ᵀ))·APo,  T = tilde(rPoP), V = tilde(rPcmP - rPoP)
// The principal moments are the eigenvalues of the symmetric Jcm, in closed form from its
// characteristic cubic; the principal axes its eigenvectors, found by Gauss elimination with full
// pivoting of Jcm - λ·I.

#include <cstddef>
#include <memory>

#include "numerics/DiagonalMatrix.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"
#include "solvers/MatrixSolver.h"

namespace Qor {

class EigenDecomposition : public MatrixSolver {};

class MomentOfInertiaSolver : public EigenDecomposition {
public:
    // The matrix solver protocol answers trivially: nothing is solved.
    std::shared_ptr<FullColumn<double>>
    basicSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    std::shared_ptr<FullColumn<double>>
    basicSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                               std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    void preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>> spMat,
                                  std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    void preSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>> fullMat,
                                  std::shared_ptr<FullColumn<double>> fullCol, bool saveOriginal) override;
    void doPivoting(size_t p) override;
    // Eigenvector elimination step on eigenMatrix: every row j > p with a nonzero in column p loses
    // it, a_jk -= (a_jp / a_pp)·a_pk for k > p.
    void forwardEliminateWithPivot(size_t p) override;
    void backSubstituteIntoDU() override;
    void postSolve() override;
    double getmatrixArowimaxMagnitude(size_t i) override;

    void setm(double mass);
    void setJPP(std::shared_ptr<FullMatrix<double>> inertia);
    void setrPoP(std::shared_ptr<FullColumn<double>> position);
    void setAPo(std::shared_ptr<FullMatrix<double>> rotation);
    void setrPcmP(std::shared_ptr<FullColumn<double>> position);
    std::shared_ptr<FullMatrix<double>> getJoo();
    std::shared_ptr<DiagonalMatrix<double>> getJpp();
    std::shared_ptr<FullMatrix<double>> getAPp();

    // calcJoo(), calcJpp(), calcAPp(). JPP and rPcmP must be set (std::invalid_argument otherwise).
    void calc();
    // Inertia about o in o's axes. Without rPoP, o is the centre of mass with P's axes.
    void calcJoo();
    // JcmP, then its eigenvalues ascending, merged where they agree to a relative 1e-6.
    void calcJpp();
    void calcJppFromDiagJcmP();
    void calcJppFromFullJcmP();
    // One unit eigenvector per principal moment, forming a right-handed frame.
    void calcAPp();
    // An eigenvector of JcmP for λ (not normalised); raises std::runtime_error "3rd row should be
    // very small." when Jcm - λ·I is not singular enough for λ to be an eigenvalue.
    std::shared_ptr<FullColumn<double>> eigenvectorFor(double lambda);
    // The first strictly largest |a_ik|, i, k >= p, of eigenMatrix becomes the pivot at (p, p).
    void doFullPivoting(size_t p);
    // acos(x), with x clamped to [-1, 1].
    double modifiedArcCos(double x);
    // Prints Joo, Jpp and APp for a body turned 10 degrees about z, then again seen from the
    // reference frame.
    static void example1();

    double m = 0.0; // the mass
    std::shared_ptr<FullMatrix<double>> JPP;
    std::shared_ptr<FullMatrix<double>> Joo;
    std::shared_ptr<FullMatrix<double>> APo;
    std::shared_ptr<FullMatrix<double>> JcmP;
    std::shared_ptr<FullMatrix<double>> eigenMatrix;
    std::shared_ptr<FullRow<size_t>> eigenColOrder;
    std::shared_ptr<FullMatrix<double>> APp;
    std::shared_ptr<FullColumn<double>> rPoP;
    std::shared_ptr<FullColumn<double>> rPcmP;
    std::shared_ptr<DiagonalMatrix<double>> Jpp;

private:
    // Unset inputs are reported instead of dereferenced.
    void requireMassProperties() const;
    // Mirror the upper triangle into the lower one, then zero what is below 1e-6 of the largest.
    static void symmetriseAndClean(FullMatrix<double>& mat);
    // Merges nearly equal moments and stores them in Jpp.
    void storeMoments(double lam0, double lam1, double lam2);
};

} // namespace Qor
