// Principal moments and axes of inertia against matrices with known eigenvalues, and the inertia
// about a reference point against the parallel-axis theorem.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "numerics/CREATE.h"
#include "numerics/EulerParameters.h"
#include "solvers/MomentOfInertiaSolver.h"

using namespace Qor;

namespace {

std::shared_ptr<FullMatrix<double>> matrix(ListListD rows) {
    return std::make_shared<FullMatrix<double>>(rows);
}
std::shared_ptr<FullColumn<double>> column(ListD values) {
    return std::make_shared<FullColumn<double>>(values);
}

std::shared_ptr<MomentOfInertiaSolver> solved(double mass, std::shared_ptr<FullMatrix<double>> jpp,
                                              std::shared_ptr<FullColumn<double>> rPcmP) {
    auto solver = CREATE<MomentOfInertiaSolver>::With();
    solver->setm(mass);
    solver->setJPP(jpp);
    solver->setrPcmP(rPcmP);
    solver->calc();
    return solver;
}

void expectColumns(const FullMatrix<double>& axes, const double expected[3][3]) {
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            EXPECT_NEAR(axes.rowAt(i)[j], expected[j][i], 1e-12) << "column " << j << " element " << i;
        }
    }
}

} // namespace

TEST(PrincipalMoments, DiagonalInertiaIsSortedWithItsAxes) {
    auto solver = solved(1.0, matrix({{3, 0, 0}, {0, 1, 0}, {0, 0, 2}}), column({0, 0, 0}));
    const DiagonalMatrix<double>& jpp = *solver->getJpp();
    EXPECT_EQ(jpp[0], 1.0);
    EXPECT_EQ(jpp[1], 2.0);
    EXPECT_EQ(jpp[2], 3.0);
    const double columns[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    expectColumns(*solver->getAPp(), columns);
}

TEST(PrincipalMoments, NearlyEqualMomentsAreMergedAndSphericalBodiesKeepTheirFrame) {
    auto close = solved(1.0, matrix({{1, 0, 0}, {0, 1.0000001, 0}, {0, 0, 5}}), column({0, 0, 0}));
    EXPECT_DOUBLE_EQ((*close->getJpp())[0], 1.00000005);
    EXPECT_EQ((*close->getJpp())[0], (*close->getJpp())[1]);
    EXPECT_EQ((*close->getJpp())[2], 5.0);
    // The double moment's axes are any orthonormal pair perpendicular to z.
    const FullMatrix<double>& axes = *close->getAPp();
    EXPECT_NEAR(std::abs(axes.rowAt(2)[2]), 1.0, 1e-12);

    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    auto sphere = solved(1.0, matrix({{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}), column({0, 0, 0}));
    EXPECT_EQ((*sphere->getJpp())[1], 2.0);
    expectColumns(*sphere->getAPp(), identity);

    // A point mass at (1, 0, 0) with its inertia about P's origin: nothing is left about the mass.
    auto point = solved(1.0, matrix({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}), column({1, 0, 0}));
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ((*point->getJpp())[i], 0.0);
    }
    expectColumns(*point->getAPp(), identity);
}

TEST(PrincipalMoments, RotatedInertiaGivesBackItsMomentsAndAxes) {
    // J = R·diag(1, 2, 3)·Rᵀ for a rotation R about (1, 1, 1) by 0.7 rad.
    EulerParameters<double> e(column({1, 1, 1}), 0.7);
    auto rotation = e.aA;
    auto diag = matrix({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}});
    auto jcm = rotation->timesFullMatrix(diag)->timesTransposeFullMatrix(rotation);
    auto solver = solved(1.0, jcm, column({0, 0, 0}));
    const DiagonalMatrix<double>& jpp = *solver->getJpp();
    EXPECT_NEAR(jpp[0], 1.0, 1e-12);
    EXPECT_NEAR(jpp[1], 2.0, 1e-12);
    EXPECT_NEAR(jpp[2], 3.0, 1e-12);
    // The axes are R's columns up to sign, and form a right-handed orthonormal frame.
    auto axes = solver->getAPp();
    auto back = axes->timesFullMatrix(diag)->timesTransposeFullMatrix(axes);
    auto orthogonality = axes->transposeTimesFullMatrix(axes);
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            EXPECT_NEAR(back->rowAt(i)[j], jcm->rowAt(i)[j], 1e-12);
            EXPECT_NEAR(orthogonality->rowAt(i)[j], i == j ? 1.0 : 0.0, 1e-12);
            EXPECT_NEAR(std::abs(axes->rowAt(i)[j]), std::abs(rotation->rowAt(i)[j]), 1e-12);
        }
    }
    auto u2 = axes->column(0)->cross(axes->column(1));
    for (size_t i = 0; i < 3; i++) {
        EXPECT_NEAR((*u2)[i], axes->rowAt(i)[2], 1e-12);
    }
}

TEST(PrincipalMoments, LargeNearlyIsotropicInertiaStaysAccurate) {
    // diag(1e8+1, 1e8+2, 1e8+3) with 200 at (0, 1): the block [[1e8+1, 200], [200, 1e8+2]] has the
    // eigenvalues 1e8 + 1.5 ± sqrt(0.25 + 40000); the third moment is 1e8+3.
    auto solver =
        solved(1.0, matrix({{1e8 + 1, 200, 0}, {200, 1e8 + 2, 0}, {0, 0, 1e8 + 3}}), column({0, 0, 0}));
    const DiagonalMatrix<double>& jpp = *solver->getJpp();
    const double root = std::sqrt(0.25 + 40000.0);
    EXPECT_NEAR(jpp[0], 1e8 + 1.5 - root, 1e-6);
    EXPECT_NEAR(jpp[1], 1e8 + 3, 1e-6);
    EXPECT_NEAR(jpp[2], 1e8 + 1.5 + root, 1e-6);
    EXPECT_NEAR(std::abs(solver->getAPp()->rowAt(2)[1]), 1.0, 1e-9);
}

TEST(PrincipalMoments, InertiaAboutAReferencePointFollowsTheParallelAxisTheorem) {
    // A point mass 2 at (1, 2, 0): about P's origin J = m·(|r|²·I - r·rᵀ).
    auto solver = CREATE<MomentOfInertiaSolver>::With();
    solver->setm(2.0);
    solver->setJPP(matrix({{8, -4, 0}, {-4, 2, 0}, {0, 0, 10}}));
    solver->setrPcmP(column({1, 2, 0}));
    // o at (0, 2, 0), its axes turned 90 degrees about z: the mass sits at (0, -1, 0) in o, so
    // Joo = 2·diag(1, 0, 1).
    solver->setrPoP(column({0, 2, 0}));
    solver->setAPo(matrix({{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}));
    solver->calc();
    const double expected[3][3] = {{2, 0, 0}, {0, 0, 0}, {0, 0, 2}};
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            EXPECT_NEAR(solver->getJoo()->rowAt(i)[j], expected[i][j], 1e-12);
        }
    }
    // Without a reference point, o is the centre of mass with P's axes.
    auto atCentre = CREATE<MomentOfInertiaSolver>::With();
    atCentre->setm(2.0);
    atCentre->setJPP(matrix({{8, -4, 0}, {-4, 2, 0}, {0, 0, 10}}));
    atCentre->setrPcmP(column({1, 2, 0}));
    atCentre->calcJoo();
    EXPECT_EQ(atCentre->getJoo()->maxMagnitude(), 0.0);
}

TEST(PrincipalMoments, HelpersAndFailures) {
    auto solver = solved(1.0, matrix({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}), column({0, 0, 0}));
    EXPECT_EQ(solver->modifiedArcCos(1.5), 0.0);
    EXPECT_EQ(solver->modifiedArcCos(-1.5), 3.141592653589793);
    EXPECT_DOUBLE_EQ(solver->modifiedArcCos(0.5), std::acos(0.5));
    try {
        solver->eigenvectorFor(1.5);
        FAIL() << "expected std::runtime_error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "3rd row should be very small.");
    }
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(MomentOfInertiaSolver::example1());
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("FullMat["), std::string::npos);
    EXPECT_NE(printed.find("DiagMat["), std::string::npos);
}

TEST(PrincipalMoments, UnsetInputsAreReportedNotDereferenced) {
    auto solver = CREATE<MomentOfInertiaSolver>::With();
    EXPECT_THROW(solver->calc(), std::invalid_argument);
    solver->setJPP(matrix({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}));
    EXPECT_THROW(solver->calcJpp(), std::invalid_argument);
    EXPECT_THROW(solver->calcAPp(), std::invalid_argument);
}

// Two moments a relative gap g apart, the pair at the bottom or at the top of the spectrum, under
// random rotations. Merged (g up to 1e-6) or not, the axes must be a proper rotation A, and
// A·diag(J1, J2, J3)·Aᵀ must give back J up to what the merge itself moves (g/2 of the moment)
// and the entries the solver drops as noise.
// Between the merge and the double-root threshold of the elimination the axes used to be neither
// orthogonal nor unit.
TEST(PrincipalMoments, AxesAreARotationForEveryGapBetweenTwoMoments) {
    std::mt19937 random(20261231);
    std::normal_distribution<double> normal;
    for (double gap : {0.0, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 0.3}) {
        for (bool pairAtTop : {false, true}) {
            const double d[3] = {1.0, pairAtTop ? 3.0 : 1.0 + gap, pairAtTop ? 3.0 * (1.0 + gap) : 3.0};
            auto diag = matrix({{d[0], 0, 0}, {0, d[1], 0}, {0, 0, d[2]}});
            // The solver drops entries of J below 1e-6 of its largest before it starts.
            const double allowed = 1e-6 * d[2] + (gap <= 1e-6 ? 0.5 * gap * d[2] : 0.0);
            for (int trial = 0; trial < 50; trial++) {
                SCOPED_TRACE(::testing::Message()
                             << "gap " << gap << (pairAtTop ? " top" : " bottom") << " trial " << trial);
                const double x = normal(random), y = normal(random), z = normal(random);
                const double angle = 6.0 * std::abs(normal(random));
                EulerParameters<double> e(column({x, y, z}), angle);
                auto jcm = e.aA->timesFullMatrix(diag)->timesTransposeFullMatrix(e.aA);
                auto solver = solved(1.0, jcm, column({0, 0, 0}));
                const DiagonalMatrix<double>& jpp = *solver->getJpp();
                for (size_t i = 0; i < 3; i++) {
                    EXPECT_NEAR(jpp[i], d[i], 0.5 * gap * d[2] + 1e-12);
                }
                auto axes = solver->getAPp();
                auto ata = axes->transposeTimesFullMatrix(axes);
                auto jppFull = matrix({{jpp[0], 0, 0}, {0, jpp[1], 0}, {0, 0, jpp[2]}});
                auto back = axes->timesFullMatrix(jppFull)->timesTransposeFullMatrix(axes);
                for (size_t i = 0; i < 3; i++) {
                    for (size_t j = 0; j < 3; j++) {
                        EXPECT_NEAR(ata->rowAt(i)[j], i == j ? 1.0 : 0.0, 1e-12);
                        EXPECT_NEAR(back->rowAt(i)[j], jcm->rowAt(i)[j], allowed);
                    }
                }
                const auto& a = *axes;
                double det = a.rowAt(0)[0] * (a.rowAt(1)[1] * a.rowAt(2)[2] - a.rowAt(1)[2] * a.rowAt(2)[1]) -
                             a.rowAt(0)[1] * (a.rowAt(1)[0] * a.rowAt(2)[2] - a.rowAt(1)[2] * a.rowAt(2)[0]) +
                             a.rowAt(0)[2] * (a.rowAt(1)[0] * a.rowAt(2)[1] - a.rowAt(1)[1] * a.rowAt(2)[0]);
                EXPECT_NEAR(det, 1.0, 1e-12);
            }
        }
    }
}
