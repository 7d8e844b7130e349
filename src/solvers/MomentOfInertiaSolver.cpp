#include "solvers/MomentOfInertiaSolver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <stdexcept>

#include "numerics/CREATE.h"
#include "numerics/EulerParameters.h"

namespace Qor {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double piOver3 = 1.0471975511965976;

} // namespace

std::shared_ptr<FullColumn<double>>
MomentOfInertiaSolver::basicSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>>,
                                                  std::shared_ptr<FullColumn<double>>, bool) {
    return nullptr;
}

std::shared_ptr<FullColumn<double>>
MomentOfInertiaSolver::basicSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>>,
                                                  std::shared_ptr<FullColumn<double>>, bool) {
    return nullptr;
}

void MomentOfInertiaSolver::preSolvewithsaveOriginal(std::shared_ptr<SparseMatrix<double>>,
                                                     std::shared_ptr<FullColumn<double>>, bool) {}

void MomentOfInertiaSolver::preSolvewithsaveOriginal(std::shared_ptr<FullMatrix<double>>,
                                                     std::shared_ptr<FullColumn<double>>, bool) {}

void MomentOfInertiaSolver::doPivoting(size_t) {}

void MomentOfInertiaSolver::backSubstituteIntoDU() {}

void MomentOfInertiaSolver::postSolve() {}

double MomentOfInertiaSolver::getmatrixArowimaxMagnitude(size_t) {
    return 0.0;
}

void MomentOfInertiaSolver::setm(double mass) {
    m = mass;
}

void MomentOfInertiaSolver::setJPP(std::shared_ptr<FullMatrix<double>> inertia) {
    JPP = std::move(inertia);
}

void MomentOfInertiaSolver::setrPoP(std::shared_ptr<FullColumn<double>> position) {
    rPoP = std::move(position);
}

void MomentOfInertiaSolver::setAPo(std::shared_ptr<FullMatrix<double>> rotation) {
    APo = std::move(rotation);
}

void MomentOfInertiaSolver::setrPcmP(std::shared_ptr<FullColumn<double>> position) {
    rPcmP = std::move(position);
}

std::shared_ptr<FullMatrix<double>> MomentOfInertiaSolver::getJoo() {
    return Joo;
}

std::shared_ptr<DiagonalMatrix<double>> MomentOfInertiaSolver::getJpp() {
    return Jpp;
}

std::shared_ptr<FullMatrix<double>> MomentOfInertiaSolver::getAPp() {
    return APp;
}

void MomentOfInertiaSolver::symmetriseAndClean(FullMatrix<double>& mat) {
    mat.symLowerWithUpper();
    mat.conditionSelfWithTol(mat.maxMagnitude() * 1.0e-6);
}

void MomentOfInertiaSolver::calc() {
    calcJoo();
    calcJpp();
    calcAPp();
}

void MomentOfInertiaSolver::requireMassProperties() const {
    if (!JPP || !rPcmP) {
        throw std::invalid_argument("The inertia JPP and the centre of mass rPcmP must be set.");
    }
}

void MomentOfInertiaSolver::calcJoo() {
    requireMassProperties();
    if (!rPoP) {
        rPoP = rPcmP;
        APo = FullMatrix<double>::identitysptr(3);
    }
    auto rocmP = rPcmP->minusFullColumn(rPoP);
    auto tilde = FullMatrix<double>::tildeMatrix(rPoP);
    auto tildeV = FullMatrix<double>::tildeMatrix(rocmP);
    auto tildeTV = tilde->timesFullMatrix(tildeV);
    auto shift = tilde->timesFullMatrix(tilde)->plusFullMatrix(tildeTV)->plusFullMatrix(tildeTV->transpose());
    auto JooP = JPP->plusFullMatrix(shift->times(m));
    Joo = APo->transposeTimesFullMatrix(JooP->timesFullMatrix(APo));
    symmetriseAndClean(*Joo);
}

void MomentOfInertiaSolver::calcJpp() {
    requireMassProperties();
    auto tilde = FullMatrix<double>::tildeMatrix(rPcmP);
    JcmP = JPP->plusFullMatrix(tilde->timesFullMatrix(tilde)->times(m));
    symmetriseAndClean(*JcmP);
    if (JcmP->isDiagonal()) {
        calcJppFromDiagJcmP();
    } else {
        calcJppFromFullJcmP();
    }
}

void MomentOfInertiaSolver::calcJppFromDiagJcmP() {
    std::array<double, 3> lam = {JcmP->rowAt(0)[0], JcmP->rowAt(1)[1], JcmP->rowAt(2)[2]};
    std::sort(lam.begin(), lam.end());
    storeMoments(lam[0], lam[1], lam[2]);
}

void MomentOfInertiaSolver::calcJppFromFullJcmP() {
    // The cubic is solved for the deviatoric part B = Jcm - (trace/3)·I, whose entries keep their
    // precision however large the moments are; the eigenvalues of Jcm are those of B plus trace/3.
    // For B: c = Σ principal 2x2 minors = -|B|²/2 <= 0, e = c/3, b = det(B)/2, and the roots are
    // r·cos(θ/3), -r·cos(θ/3 ± π/3) with r = 2·sqrt(-e), cos θ = b / sqrt(-e³).
    const FullMatrix<double>& a = *JcmP;
    const double mean = (a.rowAt(0)[0] + a.rowAt(1)[1] + a.rowAt(2)[2]) / 3.0;
    const double a00 = a.rowAt(0)[0] - mean;
    const double a11 = a.rowAt(1)[1] - mean;
    const double a22 = a.rowAt(2)[2] - mean;
    const double a01 = a.rowAt(0)[1];
    const double a02 = a.rowAt(0)[2];
    const double a12 = a.rowAt(1)[2];
    const double c = a22 * a00 + a11 * a00 + a22 * a11 - a01 * a01 - a02 * a02 - a12 * a12;
    const double e = std::min(c / 3.0, 0.0); // rounding may leave it a hair above 0
    const double b = -0.5 * (a00 * a12 * a12 + a11 * a02 * a02 + a22 * a01 * a01 - a00 * a11 * a22 -
                             2.0 * a01 * a02 * a12);
    const double g = std::sqrt(-e * e * e);
    // g = 0: B = 0, a triple root, any angle gives it; the zero angle avoids 0/0.
    const double theta = (g == 0.0) ? 0.0 : modifiedArcCos(b / g);
    const double r = 2.0 * std::sqrt(-e);
    std::array<double, 3> lam = {r * std::cos(theta / 3.0), -r * std::cos(theta / 3.0 + piOver3),
                                 -r * std::cos(theta / 3.0 - piOver3)};
    std::sort(lam.begin(), lam.end());
    storeMoments(lam[0] + mean, lam[1] + mean, lam[2] + mean);
}

void MomentOfInertiaSolver::storeMoments(double lam0, double lam1, double lam2) {
    auto nearlyEqual = [](double x, double y) { return y == 0.0 || std::abs(x / y - 1.0) < 1.0e-6; };
    if (nearlyEqual(lam0, lam1)) {
        if (nearlyEqual(lam1, lam2)) {
            double mean = (lam0 + lam1 + lam2) / 3.0;
            lam0 = lam1 = lam2 = mean;
        } else {
            double mean = (lam0 + lam1) * 0.5;
            lam0 = lam1 = mean;
        }
    } else if (std::abs(lam1 / lam2 - 1.0) < 1.0e-6) {
        double mean = (lam1 + lam2) * 0.5;
        lam1 = lam2 = mean;
    }
    Jpp = std::make_shared<DiagonalMatrix<double>>(ListD{lam0, lam1, lam2});
}

double MomentOfInertiaSolver::modifiedArcCos(double x) {
    if (x > 1.0) {
        return 0.0;
    }
    if (x < -1.0) {
        return pi;
    }
    return std::acos(x);
}

std::shared_ptr<FullColumn<double>> MomentOfInertiaSolver::eigenvectorFor(double lambda) {
    eigenMatrix = JcmP->copy();
    eigenColOrder = std::make_shared<FullRow<size_t>>(std::vector<size_t>{0, 1, 2});
    for (size_t i = 0; i < 3; i++) {
        eigenMatrix->rowAt(i)[i] -= lambda;
    }
    for (size_t p = 0; p < 3; p++) {
        doFullPivoting(p);
        forwardEliminateWithPivot(p);
    }
    FullRow<double>& r0 = eigenMatrix->rowAt(0);
    FullRow<double>& r1 = eigenMatrix->rowAt(1);
    FullRow<double>& r2 = eigenMatrix->rowAt(2);
    const double norm0 = r0.length();
    const double norm1 = r1.length();
    const double norm2 = r2.length();
    if (norm2 / norm0 > 1.0e-5) {
        throw std::runtime_error("3rd row should be very small.");
    }
    // A double eigenvalue leaves only one independent row: the second free component is then 0.
    const double t = (norm1 / norm0 > 1.0e-5) ? -r1[2] / r1[1] : 0.0;
    const double pivoted[3] = {-(t * r0[1] + r0[2]) / r0[0], t, 1.0};
    auto answer = std::make_shared<FullColumn<double>>(3);
    for (size_t i = 0; i < 3; i++) {
        (*answer)[(*eigenColOrder)[i]] = pivoted[i];
    }
    return answer;
}

void MomentOfInertiaSolver::doFullPivoting(size_t p) {
    FullMatrix<double>& a = *eigenMatrix;
    double best = 0.0;
    size_t pivotRow = p;
    size_t pivotColumn = p;
    for (size_t i = p; i < 3; i++) {
        const FullRow<double>& row = a.rowAt(i);
        for (size_t k = p; k < 3; k++) {
            if (row[k] == 0.0) {
                continue;
            }
            double magnitude = std::abs(row[k]);
            if (magnitude > best) {
                best = magnitude;
                pivotRow = i;
                pivotColumn = k;
            }
        }
    }
    a.swapElems(p, pivotRow);
    if (pivotColumn != p) {
        for (size_t i = 0; i < 3; i++) {
            a.rowAt(i).swapElems(p, pivotColumn);
        }
        eigenColOrder->swapElems(p, pivotColumn);
    }
}

void MomentOfInertiaSolver::forwardEliminateWithPivot(size_t p) {
    FullMatrix<double>& a = *eigenMatrix;
    const FullRow<double>& pivotRow = a.rowAt(p);
    for (size_t j = p + 1; j < 3; j++) {
        FullRow<double>& row = a.rowAt(j);
        const double t = row[p];
        if (t == 0.0) {
            continue;
        }
        row[p] = 0.0;
        for (size_t k = p + 1; k < 3; k++) {
            row[k] = row[k] - (t / pivotRow[p]) * pivotRow[k];
        }
    }
}

void MomentOfInertiaSolver::calcAPp() {
    if (!Jpp || !JcmP) {
        throw std::invalid_argument("The principal moments must be calculated first.");
    }
    const DiagonalMatrix<double>& lam = *Jpp;
    std::shared_ptr<FullColumn<double>> u0;
    std::shared_ptr<FullColumn<double>> u1;
    std::shared_ptr<FullColumn<double>> u2;
    // The eigenvector of a root close to another is ill-conditioned: only the plane of the pair is
    // well defined, and two vectors drawn from that plane need be neither orthogonal nor distinct.
    // So the axes are built from the most isolated root outwards: its eigenvector first, the next
    // one made orthogonal to it (Gram-Schmidt), the last one their cross product. For well-separated
    // roots this changes the axes only by rounding.
    auto orthonormalTo = [](const std::shared_ptr<FullColumn<double>>& u,
                            const std::shared_ptr<FullColumn<double>>& v) {
        u->equalSelfPlusFullColumntimes(v, -u->dot(v));
        u->normalizeSelf();
    };
    // Within the plane normal to the isolated axis n, spanned by the unit p ⟂ n and q = n × p, J
    // reduces to [[a, b], [b, c]]; its eigenvector of the smaller root is (-sin θ, cos θ) with
    // tan 2θ = 2b / (a - c). This settles the pair's axes however close their roots are; the sign
    // is p's, the eigenvector found by elimination.
    auto smallerInPlane = [this](const std::shared_ptr<FullColumn<double>>& n,
                                 const std::shared_ptr<FullColumn<double>>& p) {
        auto q = n->cross(p);
        auto Jp = JcmP->timesFullColumn(p);
        auto Jq = JcmP->timesFullColumn(q);
        const double a = p->dot(Jp), b = p->dot(Jq), c = q->dot(Jq);
        const double theta = 0.5 * std::atan2(2.0 * b, a - c);
        auto answer = std::make_shared<FullColumn<double>>(3);
        for (size_t i = 0; i < 3; i++) {
            (*answer)[i] = -std::sin(theta) * (*p)[i] + std::cos(theta) * (*q)[i];
        }
        answer->normalizeSelf();
        if (answer->dot(p) < 0.0) {
            answer->negateSelf();
        }
        return answer;
    };
    if (lam[0] != lam[1]) {
        if (lam[1] - lam[0] >= lam[2] - lam[1]) {
            u0 = eigenvectorFor(lam[0]);
            u0->normalizeSelf();
            u1 = eigenvectorFor(lam[1]);
            u1->normalizeSelf();
            orthonormalTo(u1, u0);
            u1 = smallerInPlane(u0, u1);
        } else {
            // lam[1] is nearer lam[0]: start from the axis of lam[2].
            u2 = eigenvectorFor(lam[2]);
            u2->normalizeSelf();
            u0 = eigenvectorFor(lam[0]);
            u0->normalizeSelf();
            orthonormalTo(u0, u2);
            u0 = smallerInPlane(u2, u0);
            u1 = u2->cross(u0);
            u1->normalizeSelf();
        }
        if ((*u0)[0] < 0.0) {
            u0->negateSelf();
        }
        if ((*u1)[1] < 0.0) {
            u1->negateSelf();
        }
        u2 = u0->cross(u1);
    } else if (lam[1] != lam[2]) {
        // A double root lam[0] = lam[1]: the single root's axis is the well-conditioned one.
        u2 = eigenvectorFor(lam[2]);
        u2->normalizeSelf();
        u1 = eigenvectorFor(lam[1]);
        u1->normalizeSelf();
        orthonormalTo(u1, u2);
        if ((*u1)[1] < 0.0) {
            u1->negateSelf();
        }
        if ((*u2)[2] < 0.0) {
            u2->negateSelf();
        }
        u0 = u1->cross(u2);
    } else {
        APp = FullMatrix<double>::identitysptr(3); // a spherical body: every frame is principal
        return;
    }
    auto axes = std::make_shared<FullMatrix<double>>(3, 3);
    for (size_t i = 0; i < 3; i++) {
        axes->rowAt(i)[0] = (*u0)[i];
        axes->rowAt(i)[1] = (*u1)[i];
        axes->rowAt(i)[2] = (*u2)[i];
    }
    APp = axes;
}

void MomentOfInertiaSolver::example1() {
    auto solver = CREATE<MomentOfInertiaSolver>::With();
    solver->setm(4.0);
    auto diag =
        std::make_shared<FullMatrix<double>>(ListListD{{1.0, 0.0, 0.0}, {0.0, 2.0, 0.0}, {0.0, 0.0, 3.0}});
    solver->setJPP(diag);
    solver->setrPoP(std::make_shared<FullColumn<double>>(ListD{0.0, 0.0, 1.0}));
    solver->setrPcmP(std::make_shared<FullColumn<double>>(ListD{0.0, 0.0, 0.0}));
    auto axis = std::make_shared<FullColumn<double>>(ListD{0.0, 0.0, 1.0});
    auto parameters = std::make_shared<EulerParameters<double>>(axis, 0.17453292519943295);
    solver->setAPo(parameters->aA);
    auto printAll = [&] {
        solver->calcJoo();
        solver->calcJpp();
        solver->calcAPp();
        std::cout << *solver->getJoo() << std::endl;
        std::cout << *solver->getJpp() << std::endl;
        std::cout << *solver->getAPp() << std::endl;
    };
    printAll();
    auto rPoPnew = solver->APo->transposeTimesFullColumn(solver->rPoP->negated());
    solver->setJPP(solver->getJoo());
    solver->setrPoP(rPoPnew);
    solver->setrPcmP(rPoPnew);
    solver->setAPo(solver->APo->transpose());
    solver->setm(4.0);
    printAll();
}

} // namespace Qor
