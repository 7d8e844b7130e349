// Every constraint family, at the plain and at the time-driven level, against central finite
// differences of its own value G(q, t), at random poses with non-unit Euler parameters:
//   - the kinematic Jacobian row (iG, q) is dG/dq;
//   - the position Jacobian holds that row, its transpose in column iG, and lam·d2G/dq2 in the
//     coordinate block (differences of the analytic row), nothing else;
//   - the position error holds G at iG and lam·dG/dq at the coordinate rows;
//   - the velocity Jacobian holds the row and its column only; the velocity error is -dG/dt;
//   - along a motion q(s) = q0 + s·qdot + s²/2·qddot, t = t0 + s, the acceleration error row is
//     d2G/ds2 at s = 0 (second difference in s) and the coordinate rows hold lam·dG/dq.
// The frames are initialised at one pose and evaluated at another, so nothing that varies may be
// cached from the initialisation.

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "joints/AngleZConstraintIJ.h"
#include "joints/AtPointConstraintIJ.h"
#include "joints/ConstVelConstraintIJ.h"
#include "joints/ConstraintFixture.h"
#include "joints/DirectionCosineConstraintIJ.h"
#include "joints/DistanceConstraintIJ.h"
#include "joints/DistancexyConstraintIJ.h"
#include "joints/GearConstraintIJ.h"
#include "joints/RackPinConstraintIJ.h"
#include "joints/ScrewConstraintIJ.h"
#include "joints/TranslationConstraintIJ.h"

namespace {

using namespace Qor;
using kinetest::Kind;
using kinetest::PoseFrame;
using namespace constrainttest;

using EndFramePtr = std::shared_ptr<EndFramec>;
using Factory = std::function<std::shared_ptr<Constraint>(EndFramePtr, EndFramePtr)>;

// Coordinates: XI 0..2, EI 3..6, XJ 7..9, EJ 10..13; the constraint's equation is 14.
constexpr size_t nq = 14;
constexpr size_t iGeq = 14;
constexpr size_t n = 15;

struct Case {
    const char* name;
    bool driven; // frame I an EndFrameqct
    Factory make;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"AtPointX", false,
         [](EndFramePtr i, EndFramePtr j) {
             return CREATE<AtPointConstraintIqcJqc>::ConstraintWith(i, j, 0);
         }},
        {"AtPointZ", false,
         [](EndFramePtr i, EndFramePtr j) {
             return CREATE<AtPointConstraintIqcJqc>::ConstraintWith(i, j, 2);
         }},
        {"AtPointYDriven", true,
         [](EndFramePtr i, EndFramePtr j) {
             return CREATE<AtPointConstraintIqcJqc>::ConstraintWith(i, j, 1);
         }},
        {"TranslationX", false,
         [](EndFramePtr i, EndFramePtr j) {
             auto c = CREATE<TranslationConstraintIqcJqc>::ConstraintWith(i, j, 0);
             c->setConstant(0.25);
             return c;
         }},
        {"TranslationZDriven", true,
         [](EndFramePtr i, EndFramePtr j) {
             return CREATE<TranslationConstraintIqcJqc>::ConstraintWith(i, j, 2);
         }},
        {"TranslationYDriven", true,
         [](EndFramePtr i, EndFramePtr j) {
             return CREATE<TranslationConstraintIqcJqc>::ConstraintWith(i, j, 1);
         }},
        {"DirectionCosineZX", false,
         [](EndFramePtr i, EndFramePtr j) {
             return CREATE<DirectionCosineConstraintIqcJqc>::ConstraintWith(i, j, 2, 0);
         }},
        {"DirectionCosineYYDriven", true,
         [](EndFramePtr i, EndFramePtr j) {
             return CREATE<DirectionCosineConstraintIqcJqc>::ConstraintWith(i, j, 1, 1);
         }},
        {"ConstVel", false,
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             return ConstVelConstraintIJ::With(i, j);
         }},
        {"AngleZ", false,
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             auto c = AngleZConstraintIJ::With(i, j);
             c->setConstant(0.5);
             return c;
         }},
        {"Distance", false,
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             auto c = DistanceConstraintIJ::With(i, j);
             c->setConstant(0.9);
             return c;
         }},
        {"Distancexy", false,
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             auto c = DistancexyConstraintIJ::With(i, j);
             c->setConstant(0.4);
             return c;
         }},
        {"Gear", false,
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             auto c = GearConstraintIJ::With(i, j);
             c->radiusI = 2.0;
             c->radiusJ = 0.75;
             c->setConstant(0.3);
             return c;
         }},
        {"Screw", false,
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             auto c = ScrewConstraintIJ::With(i, j);
             c->pitch = 0.5;
             c->setConstant(0.1);
             return c;
         }},
        {"RackPin", false,
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             auto c = RackPinConstraintIJ::With(i, j);
             c->pitchRadius = 0.8;
             c->setConstant(-0.2);
             return c;
         }},
    };
    return all;
}

class ConstraintPartials : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const auto& c = GetParam();
        rng.seed(7u + static_cast<unsigned>(std::string(c.name).size()));
        I = std::make_unique<Carrier>(c.driven ? Kind::qct : Kind::qc, "PartI", 0);
        J = std::make_unique<Carrier>(Kind::qc, "PartJ", 7);
        for (Carrier* k : {I.get(), J.get()}) {
            auto r = randomVector(rng, 3, -0.6, 0.6);
            k->pose.rpmp = {r[0], r[1], r[2]};
            k->pose.aApm = randomRotation(rng);
        }
        if (c.driven) {
            auto r = randomVector(rng, 9, -0.5, 0.5);
            I->pose.r0 = {r[0], r[1], r[2]};
            I->pose.r1 = {r[3], r[4], r[5]};
            I->pose.r2 = {r[6], r[7], r[8]};
            I->pose.w1 = uniform(rng, -1.5, 1.5);
            I->pose.w2 = uniform(rng, -1.5, 1.5);
        }
        // Initialised at one pose and time ...
        q0 = randomPose();
        t0 = uniform(rng, 0.2, 0.6);
        setPose(q0, t0);
        con = c.make(I->pose.frame, J->pose.frame);
        con->initializeLocally();
        con->initializeGlobally();
        con->postInput();
        con->prePosIC();
        // ... and evaluated at a nearby other one, close enough that the angles keep their branch.
        q1 = q0;
        for (auto& x : q1) {
            x += uniform(rng, -0.05, 0.05);
        }
        t1 = t0 + 0.1;
        qdot = randomVector(rng, nq, -1, 1);
        qddot = randomVector(rng, nq, -1, 1);
        lam = 0.7;
    }

    std::vector<double> randomPose() {
        std::vector<double> q(nq);
        auto xi = randomVector(rng, 3, -1, 1);
        auto xj = randomVector(rng, 3, -1, 1);
        for (size_t k = 0; k < 3; k++) {
            q[k] = xi[k];
            q[7 + k] = xj[k] + 1.5; // keeps the origins apart
        }
        randomE(rng, q, 3);
        randomE(rng, q, 10);
        return q;
    }

    void setPose(const std::vector<double>& q, double t) {
        for (size_t k = 0; k < 3; k++) {
            I->pose.X[k] = q[k];
            J->pose.X[k] = q[7 + k];
        }
        for (size_t k = 0; k < 4; k++) {
            I->pose.E[k] = q[3 + k];
            J->pose.E[k] = q[10 + k];
        }
        I->pose.apply(t);
        J->pose.apply(t);
    }

    // Writes the rates into the parts: q rates of the coordinates, in the layout above.
    void setRates() {
        auto col = [](const std::vector<double>& v, size_t at, size_t m) {
            auto c = std::make_shared<FullColumn<double>>(m);
            for (size_t k = 0; k < m; k++) {
                c->at(k) = v[at + k];
            }
            return c;
        };
        for (auto [k, at] : {std::pair<Carrier*, size_t>{I.get(), 0}, {J.get(), 7}}) {
            k->part->qXdot(col(qdot, at, 3));
            k->part->qXddot(col(qddot, at, 3));
            k->part->qEddot(col(qddot, at + 3, 4));
            auto qEdot = k->part->qEdot();
            for (size_t l = 0; l < 4; l++) {
                qEdot->at(l) = qdot[at + 3 + l];
            }
        }
    }

    double G(const std::vector<double>& q, double t) {
        setPose(q, t);
        con->postPosICIteration();
        return con->aG;
    }

    // The kinematic Jacobian row at q, t.
    std::vector<double> row(const std::vector<double>& q, double t) {
        setPose(q, t);
        con->postPosICIteration();
        auto m = std::make_shared<SparseMatrix<double>>(n, n);
        con->fillPosKineJacob(m);
        std::vector<double> r(nq);
        for (size_t k = 0; k < nq; k++) {
            r[k] = entry(m, iGeq, k);
        }
        return r;
    }

    std::mt19937 rng;
    std::unique_ptr<Carrier> I, J;
    std::shared_ptr<Constraint> con;
    std::vector<double> q0, q1, qdot, qddot;
    double t0 = 0.0, t1 = 0.0, lam = 0.0;
};

TEST_P(ConstraintPartials, FillsMatchDifferencesOfG) {
    // Analytic fills at (q1, t1): the phase hooks as the solvers run them.
    setPose(q1, t1);
    setRates();
    con->preVelIC();
    con->preAccIC();
    con->useEquationNumbers();
    con->iG = iGeq;
    con->lam = lam;
    double G1 = con->aG;
    auto err = std::make_shared<FullColumn<double>>(n);
    con->fillPosICError(err);
    auto jac = std::make_shared<SparseMatrix<double>>(n, n);
    con->fillPosICJacob(jac);
    auto kine = std::make_shared<SparseMatrix<double>>(n, n);
    con->fillPosKineJacob(kine);
    auto vel = std::make_shared<SparseMatrix<double>>(n, n);
    con->fillVelICJacob(vel);
    auto velErr = std::make_shared<FullColumn<double>>(n);
    con->fillVelICError(velErr);
    auto accErr = std::make_shared<FullColumn<double>>(n);
    con->fillAccICIterError(accErr);

    // Differences of G.
    const double h = 1e-6;
    std::vector<double> grad(nq);
    for (size_t k = 0; k < nq; k++) {
        auto qp = q1, qm = q1;
        qp[k] += h;
        qm[k] -= h;
        grad[k] = (G(qp, t1) - G(qm, t1)) / (2 * h);
    }
    double pGpt = (G(q1, t1 + h) - G(q1, t1 - h)) / (2 * h);
    // Second partials as differences of the analytic row.
    std::vector<std::vector<double>> hess(nq, std::vector<double>(nq));
    for (size_t b = 0; b < nq; b++) {
        auto qp = q1, qm = q1;
        qp[b] += h;
        qm[b] -= h;
        auto rp = row(qp, t1), rm = row(qm, t1);
        for (size_t a = 0; a < nq; a++) {
            hess[a][b] = (rp[a] - rm[a]) / (2 * h);
        }
    }
    // d2G/ds2 along the motion.
    const double hs = 1e-4;
    auto along = [&](double s) {
        std::vector<double> q(nq);
        for (size_t k = 0; k < nq; k++) {
            q[k] = q1[k] + s * qdot[k] + 0.5 * s * s * qddot[k];
        }
        return G(q, t1 + s);
    };
    double g2 = (along(hs) - 2 * along(0.0) + along(-hs)) / (hs * hs);

    auto near = [](double expected, double tol) { return tol * (1.0 + std::abs(expected)); };
    for (size_t a = 0; a < nq; a++) {
        SCOPED_TRACE("coordinate " + std::to_string(a));
        EXPECT_NEAR(entry(kine, iGeq, a), grad[a], near(grad[a], 1e-6));
        EXPECT_NEAR(entry(jac, iGeq, a), grad[a], near(grad[a], 1e-6));
        EXPECT_NEAR(entry(jac, a, iGeq), grad[a], near(grad[a], 1e-6));
        EXPECT_NEAR(entry(vel, iGeq, a), grad[a], near(grad[a], 1e-6));
        EXPECT_NEAR(entry(vel, a, iGeq), grad[a], near(grad[a], 1e-6));
        EXPECT_NEAR(err->at(a), lam * grad[a], near(lam * grad[a], 1e-6));
        EXPECT_NEAR(accErr->at(a), lam * grad[a], near(lam * grad[a], 1e-6));
        for (size_t b = 0; b < nq; b++) {
            EXPECT_NEAR(entry(jac, a, b), lam * hess[a][b], near(lam * hess[a][b], 1e-5)) << "column " << b;
            EXPECT_EQ(entry(vel, a, b), 0.0) << "column " << b;
            EXPECT_EQ(entry(kine, a, b), 0.0) << "column " << b;
        }
    }
    EXPECT_EQ(entry(jac, iGeq, iGeq), 0.0);
    EXPECT_DOUBLE_EQ(err->at(iGeq), G1);
    if (GetParam().driven) {
        EXPECT_NEAR(velErr->at(iGeq), -pGpt, near(pGpt, 1e-6));
    } else {
        EXPECT_NEAR(pGpt, 0.0, 1e-9);
        EXPECT_EQ(velErr->at(iGeq), 0.0);
    }
    EXPECT_NEAR(accErr->at(iGeq), g2, near(g2, 2e-5));
}

INSTANTIATE_TEST_SUITE_P(Families, ConstraintPartials, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
