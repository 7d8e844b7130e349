// Euler angles of any rotation order and the z-x-z angles with their rates, against the elementary
// rotations, finite differences in time, and the z-x-z extraction of a rotation matrix.

#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "numerics/CREATE.h"
#include "numerics/EulerAngles.h"
#include "numerics/EulerAngleszxz.h"
#include "numerics/EulerAngleszxzDDot.h"
#include "numerics/EulerAngleszxzDot.h"
#include "numerics/FullMatrix.h"

using namespace Qor;

namespace {

using Mat = std::shared_ptr<FullMatrix<double>>;

double entry(const Mat& m, size_t i, size_t j) {
    return m->at(i)->at(j);
}

void expectMatrixNear(const Mat& a, const Mat& b, double tol, const std::string& what = "") {
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            EXPECT_NEAR(entry(a, i, j), entry(b, i, j), tol) << what << " (" << i << "," << j << ")";
        }
    }
}

Mat product3(const Mat& a, const Mat& b, const Mat& c) {
    return a->timesFullMatrix(b->timesFullMatrix(c));
}

std::shared_ptr<EulerAngles<double>> angles(size_t i, size_t j, size_t k, double a, double b, double c) {
    // Built without CREATE, because initialize() of this class raises SimulationStoppingError, as
    // a test below checks. The caller must run calc() before reading aA.
    auto e = std::make_shared<EulerAngles<double>>();
    e->at(0) = a;
    e->at(1) = b;
    e->at(2) = c;
    e->setRotOrder(i, j, k);
    return e;
}

// The z-x-z objects at time t for angles q(t) with rates q'(t) and q''(t).
struct Zxz {
    std::shared_ptr<EulerAngleszxz<double>> q = CREATE<EulerAngleszxz<double>>::With();
    std::shared_ptr<EulerAngleszxzDot<double>> qd = CREATE<EulerAngleszxzDot<double>>::With();
    std::shared_ptr<EulerAngleszxzDDot<double>> qdd = CREATE<EulerAngleszxzDDot<double>>::With();

    Zxz(const double (&a)[3], const double (&ad)[3], const double (&add)[3]) {
        for (size_t i = 0; i < 3; i++) {
            q->at(i) = a[i];
            qd->at(i) = ad[i];
            qdd->at(i) = add[i];
        }
        // Each level reaches the one below through its link, so the links are set first and the
        // calculations go from the angles to the rates to the second rates.
        qd->phiThePsi = q;
        qdd->phiThePsiDot = qd;
        q->calc();
        qd->calc();
        qdd->calc();
    }
};

// Angles, rates and second rates of a smooth motion: q_i(t) = a_i + b_i t + c_i t².
struct Motion {
    double a[3] = {0.4, -1.1, 2.3};
    double b[3] = {0.9, 0.35, -1.6};
    double c[3] = {-0.3, 0.5, 0.25};
    // The rates are exact derivatives of the polynomial, so they add no approximation of their own
    // to the comparison. For the first angle at t = 0.6: q = 0.4 + 0.54 - 0.108 = 0.832, q' = 0.9
    // - 0.36 = 0.54 and q'' = -0.6.
    Zxz at(double t) const {
        double q[3], qd[3], qdd[3];
        for (size_t i = 0; i < 3; i++) {
            q[i] = a[i] + b[i] * t + c[i] * t * t;
            qd[i] = b[i] + 2 * c[i] * t;
            qdd[i] = 2 * c[i];
        }
        return Zxz(q, qd, qdd);
    }
};

} // namespace

TEST(EulerAnglesTest, ProductOfTheElementaryRotationsInOrder) {
    auto identity = angles(1, 2, 3, 0, 0, 0);
    identity->calc();
    expectMatrixNear(identity->aA, FullMatrix<double>::identitysptr(3), 0.0);

    auto onlyX = angles(1, 2, 3, 0.7, 0, 0);
    onlyX->calc();
    expectMatrixNear(onlyX->aA, FullMatrix<double>::rotatex(0.7), 1e-15);

    // Equal neighbouring axes are multiplied like other factors; the two x turns of 0.3 and 0.5
    // amount to one of 0.8.
    auto repeated = angles(1, 1, 2, 0.3, 0.5, -0.8);
    repeated->calc();
    expectMatrixNear(repeated->aA,
                     product3(FullMatrix<double>::rotatex(0.3), FullMatrix<double>::rotatex(0.5),
                              FullMatrix<double>::rotatey(-0.8)),
                     1e-15);

    auto bryant = angles(1, 2, 3, 0.3, -0.4, 1.2);
    bryant->calc();
    // The first angle is the leftmost factor; with three different axes a reversed order would
    // give another matrix.
    expectMatrixNear(bryant->aA,
                     product3(FullMatrix<double>::rotatex(0.3), FullMatrix<double>::rotatey(-0.4),
                              FullMatrix<double>::rotatez(1.2)),
                     1e-15);
    EXPECT_EQ(bryant->cA->size(), 3u);
}

TEST(EulerAnglesTest, ZxzOrderEqualsTheZxzAngles) {
    auto e = angles(3, 1, 3, 0.4, 1.1, -2.0);
    e->calc();
    Zxz z({0.4, 1.1, -2.0}, {0, 0, 0}, {0, 0, 0});
    expectMatrixNear(e->aA, z.q->aA, 1e-15);
}

TEST(EulerAnglesTest, RotationOrderOutsideOneToThreeIsRejected) {
    const std::string message =
        "Euler angle rotation order must be any permutation of 1,2,3 without consecutive repeats.";
    // One order has its bad axis first and below the range, the other last and above it. In both,
    // aA must still be null after the exception, so a failed calc() leaves no partial product to
    // read.
    for (auto order : {std::array<size_t, 3>{0, 2, 3}, std::array<size_t, 3>{1, 2, 4}}) {
        auto e = angles(order[0], order[1], order[2], 0.1, 0.2, 0.3);
        try {
            e->calc();
            FAIL() << "accepted";
        } catch (const std::runtime_error& err) {
            EXPECT_EQ(err.what(), message);
        }
        EXPECT_FALSE(e->aA);
    }
    auto e = std::make_shared<EulerAngles<double>>();
    EXPECT_THROW(e->initialize(), SimulationStoppingError);
}

TEST(EulerAngleszxzTest, SpecialAngles) {
    Zxz zero({0, 0, 0}, {0, 0, 0}, {0, 0, 0});
    expectMatrixNear(zero.q->aA, FullMatrix<double>::identitysptr(3), 0.0);
    expectMatrixNear(zero.qd->aAdot, std::make_shared<FullMatrix<double>>(3, 3), 0.0);
    expectMatrixNear(zero.qdd->aAddot, std::make_shared<FullMatrix<double>>(3, 3), 0.0);

    Zxz quarter({M_PI / 2, 0, 0}, {0, 0, 0}, {0, 0, 0});
    // A quarter turn about z carries x to y, so entry (1, 0) is sin(π/2) = 1; a transposed matrix
    // would give -1.
    EXPECT_NEAR(entry(quarter.q->aA, 1, 0), 1.0, 1e-15);

    const double th = 0.8, w = 1.7;
    Zxz tilt({0, th, 0}, {0, w, 0}, {0, 0, 0});
    // With the first and third angle at zero, the outer factors are the identity and A equals the
    // middle rotation exactly.
    expectMatrixNear(tilt.q->aA, tilt.q->theA, 0.0);
    auto dot = std::make_shared<FullMatrix<double>>(3, 3);
    // Derivative of the x rotation: cos(th) becomes -w·sin(th) and sin(th) becomes w·cos(th).
    // Differentiating again with constant w gives the -w²·cos(th) and ±w²·sin(th) entries further
    // down; row and column 0 stay zero.
    dot->atijput(1, 1, -w * std::sin(th));
    dot->atijput(2, 2, -w * std::sin(th));
    dot->atijput(1, 2, -w * std::cos(th));
    dot->atijput(2, 1, w * std::cos(th));
    expectMatrixNear(tilt.qd->aAdot, dot, 1e-15);
    auto ddot = std::make_shared<FullMatrix<double>>(3, 3);
    ddot->atijput(1, 1, -w * w * std::cos(th));
    ddot->atijput(2, 2, -w * w * std::cos(th));
    ddot->atijput(1, 2, w * w * std::sin(th));
    ddot->atijput(2, 1, -w * w * std::sin(th));
    expectMatrixNear(tilt.qdd->aAddot, ddot, 1e-14);
}

TEST(EulerAngleszxzTest, RatesAreTheTimeDerivativesOfTheMatrix) {
    Motion motion;
    const double h = 1e-5;
    for (double t : {0.0, 0.6, 1.9}) {
        Zxz now = motion.at(t);
        Zxz plus = motion.at(t + h);
        Zxz minus = motion.at(t - h);
        for (size_t i = 0; i < 3; i++) {
            for (size_t j = 0; j < 3; j++) {
                // The central difference errs by about h² = 1e-10, plus rounding of about 1e-16 /
                // 1e-5 = 1e-11, well inside the tolerance 1e-8.
                double fd = (entry(plus.q->aA, i, j) - entry(minus.q->aA, i, j)) / (2 * h);
                EXPECT_NEAR(entry(now.qd->aAdot, i, j), fd, 1e-8);
                // Differences the first rate instead of A twice: dividing by h² = 1e-10 would
                // raise the rounding error to about 1e-6, above the tolerance.
                double fdd = (entry(plus.qd->aAdot, i, j) - entry(minus.qd->aAdot, i, j)) / (2 * h);
                EXPECT_NEAR(entry(now.qdd->aAddot, i, j), fdd, 1e-8);
            }
        }
        // A stays a rotation: A·Aᵀ = I.
        expectMatrixNear(now.q->aA->timesTransposeFullMatrix(now.q->aA), FullMatrix<double>::identitysptr(3),
                         1e-14);
    }
}

TEST(EulerAngleszxzTest, ExtractedAnglesRebuildTheMatrix) {
    for (auto q : {std::array<double, 3>{0.4, 1.1, -2.0}, std::array<double, 3>{-2.5, 0.3, 0.2},
                   std::array<double, 3>{1.0, 2.9, 3.0}, std::array<double, 3>{0.7, 0.0, 0.0}}) {
        Zxz z({q[0], q[1], q[2]}, {0, 0, 0}, {0, 0, 0});
        // The matrices are compared, not the angles, because several angle sets can give one
        // matrix. With a middle angle of 0, as in the last sample, only the sum of the outer two
        // matters, so (0.7, 0, 0) and (0.2, 0, 0.5) are the same rotation.
        auto extracted = z.q->aA->eulerAngleszxz();
        extracted->calc();
        expectMatrixNear(extracted->aA, z.q->aA, 1e-12);
    }
}
