/*
 * Checks a part's inertia: its mass matrix, kinetic energy partials, coordinate weights, state
 * record and the terms it adds to the acceleration equations, along with the weight that gravity
 * adds. The energy terms are compared with an independent formula for T or with central
 * differences of the part's own results. SpinningBody holds E and Ė as plain vectors, and a change
 * to them reaches the part through apply(). The remaining tests build their own parts and set
 * coordinate numbers by hand before filling columns or matrices.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "ModelTestSupport.h"
#include "model/ConstantGravity.h"
#include "model/Constraint.h"
#include "model/PosVelAccData.h"
#include "model/System.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/SparseMatrix.h"

namespace Qor {
namespace {

using testing_support::column;

// A spinning body with distinct principal moments and non-unit E, so that no term vanishes by
// symmetry. Kinetic energy of the Euler-parameter motion: T(E, Ė) = 2·(C·Ė)ᵀ·J·(C·Ė).
class SpinningBody : public ::testing::Test {
protected:
    std::vector<double> J{2.0, 3.0, 5.0};
    // |E|² is 1.0125 and E·Ė is -0.105, so a formula that quietly assumes unit E, or Ė
    // perpendicular to E, shows up as a mismatch.
    std::vector<double> E{0.2, -0.3, 0.4, 0.85};
    std::vector<double> Edot{0.15, 0.4, -0.25, 0.1};
    std::shared_ptr<Part> part = CREATE<Part>::With("body");

    // Mass and inertia are set before apply(), because the terms it recomputes depend on them.
    void SetUp() override {
        part->m = 4.0;
        part->aJ = std::make_shared<DiagonalMatrix<double>>(ListD{J[0], J[1], J[2]});
        apply();
    }
    // Pushes the vectors into the part, then recomputes the frame before the part. Call it after
    // each change to E or Edot; until then the part still holds terms for the old values.
    void apply() {
        part->setqE(column({E[0], E[1], E[2], E[3]}));
        part->partFrame->qEdot->equalFullColumn(column({Edot[0], Edot[1], Edot[2], Edot[3]}));
        part->partFrame->calcPostDynCorrectorIteration();
        part->calcPostDynCorrectorIteration();
    }
    // T from first principles: C rows (e3, e2, -e1, -e0); (-e2, e3, e0, -e1); (e1, -e0, e3, -e2).
    static double kinetic(const std::vector<double>& e, const std::vector<double>& ed,
                          const std::vector<double>& j) {
        // w is C·Ė, which for unit E is half the body's angular velocity. That is why T carries
        // the factor 2 instead of the usual ½.
        double w0 = e[3] * ed[0] + e[2] * ed[1] - e[1] * ed[2] - e[0] * ed[3];
        double w1 = -e[2] * ed[0] + e[3] * ed[1] + e[0] * ed[2] - e[1] * ed[3];
        double w2 = e[1] * ed[0] - e[0] * ed[1] + e[3] * ed[2] - e[2] * ed[3];
        return 2.0 * (j[0] * w0 * w0 + j[1] * w1 * w1 + j[2] * w2 * w2);
    }
};

TEST_F(SpinningBody, MassMatrixAnnihilatesEAndGivesTheKineticEnergy) {
    auto& mE = *part->mE;
    double T = 0.0;
    for (size_t i = 0; i < 4; i++) {
        double mEE = 0.0;
        for (size_t j = 0; j < 4; j++) {
            // C·E is zero; its first row gives e3·e0 + e2·e1 - e1·e2 - e0·e3. The mass matrix
            // therefore has no inertia along E and is singular, even for a body with full inertia.
            mEE += mE.at(i)->at(j) * E[j];
            // Summed over both loops, this is ½·Ėᵀ·mE·Ė, which must equal T from the independent
            // formula.
            T += 0.5 * Edot[i] * mE.at(i)->at(j) * Edot[j];
            EXPECT_NEAR(mE.at(i)->at(j), mE.at(j)->at(i), 1e-14);
        }
        EXPECT_NEAR(mEE, 0.0, 1e-14);
    }
    EXPECT_NEAR(T, kinetic(E, Edot, J), 1e-13);
}

TEST_F(SpinningBody, EnergyPartialsMatchCentralDifferences) {
    const double h = 1e-6;
    // These handles must keep the base values while apply() runs again below. That requires the
    // part to build new objects on each update: if it overwrote them in place, the plus and minus
    // results would be one object and their differences zero.
    auto pTpE = part->pTpE;
    auto ppTpEpE = part->ppTpEpE;
    auto ppTpEpEdot = part->ppTpEpEdot;
    auto mEdot = part->mEdot;
    for (size_t k = 0; k < 4; k++) {
        auto ep = E, em = E;
        ep[k] += h;
        em[k] -= h;
        // T is quadratic in E and in Ė, so these central differences have no truncation error, and
        // the tolerances cover rounding alone.
        EXPECT_NEAR(pTpE->at(k), (kinetic(ep, Edot, J) - kinetic(em, Edot, J)) / (2 * h), 1e-8);

        // Row k of ppTpEpE is d(pTpE)/dE[k]; column k of ppTpEpEdot is d(pTpE)/dĖ[k].
        E[k] += h;
        apply();
        auto pTpEPlus = part->pTpE;
        // Goes from +h to -h in one step. The later += h returns to the base point before Ė is
        // varied, so the two differences do not mix.
        E[k] -= 2 * h;
        apply();
        auto pTpEMinus = part->pTpE;
        E[k] += h;
        Edot[k] += h;
        apply();
        auto pTpEdPlus = part->pTpE;
        Edot[k] -= 2 * h;
        apply();
        auto pTpEdMinus = part->pTpE;
        // Back to the base state, up to rounding, so the next k starts from the same point.
        Edot[k] += h;
        apply();
        for (size_t i = 0; i < 4; i++) {
            EXPECT_NEAR(ppTpEpE->at(k)->at(i), (pTpEPlus->at(i) - pTpEMinus->at(i)) / (2 * h), 1e-7);
            EXPECT_NEAR(ppTpEpEdot->at(i)->at(k), (pTpEdPlus->at(i) - pTpEdMinus->at(i)) / (2 * h), 1e-7);
        }
    }
    // mEdot = d mE/dt along E(t) = E + Ė·t.
    auto ep = E, em = E;
    // All four components move together along Ė, which makes the difference a time derivative and
    // not a partial one.
    for (size_t i = 0; i < 4; i++) {
        ep[i] += h * Edot[i];
        em[i] -= h * Edot[i];
    }
    // E is not restored afterwards: nothing below needs the base state, and gtest builds a new
    // fixture for each test.
    E = ep;
    apply();
    auto mEPlus = part->mE;
    E = em;
    apply();
    auto mEMinus = part->mE;
    for (size_t i = 0; i < 4; i++) {
        for (size_t j = 0; j < 4; j++) {
            EXPECT_NEAR(mEdot->at(i)->at(j), (mEPlus->at(i)->at(j) - mEMinus->at(i)->at(j)) / (2 * h), 1e-7);
        }
    }
}

// mEdot and ppTpEpEdot are linear in Ė, pTpE and ppTpEpE quadratic, so each is exactly zero at
// rest. The mass matrix itself does not vanish and is not checked here.
TEST_F(SpinningBody, AtRestTheEnergyTermsVanish) {
    Edot = {0, 0, 0, 0};
    apply();
    EXPECT_DOUBLE_EQ(part->pTpE->sumOfSquares(), 0.0);
    EXPECT_DOUBLE_EQ(part->ppTpEpE->sumOfSquares(), 0.0);
    EXPECT_DOUBLE_EQ(part->ppTpEpEdot->sumOfSquares(), 0.0);
    EXPECT_DOUBLE_EQ(part->mEdot->sumOfSquares(), 0.0);
}

TEST(PartMass, NonPositiveMassGivesZeroTranslationalMass) {
    // Zero and negative mass both give a zero diagonal; 3.0 confirms that a positive mass passes
    // through unchanged.
    for (double m : {0.0, -2.0, 3.0}) {
        auto part = CREATE<Part>::With();
        part->m = m;
        part->initializeLocally();
        EXPECT_THAT(*part->mX, ::testing::Each(m > 0 ? m : 0.0));
    }
}

TEST(PartWeights, MasslessPartsWeighEveryCoordinateAlike) {
    auto system = std::make_shared<System>();
    std::vector<std::shared_ptr<Part>> parts;
    for (int k = 0; k < 2; k++) {
        auto part = CREATE<Part>::With();
        system->addPart(part);
        // Seven coordinates per part: the first takes 0 to 6 and the second 7 to 13, filling the
        // 14 entries.
        part->iqX(7 * k);
        part->iqE(7 * k + 3);
        parts.push_back(part);
    }
    // With both maxima zero, a share of the largest inertia would be 0/0. The weights must still
    // come out finite and positive, which leaves the small floor values expected below.
    EXPECT_DOUBLE_EQ(system->maximumMass(), 0.0);
    EXPECT_DOUBLE_EQ(system->maximumMomentOfInertia(), 0.0);
    auto w = std::make_shared<DiagonalMatrix<double>>(size_t(14));
    auto wdot = std::make_shared<DiagonalMatrix<double>>(size_t(14));
    for (auto& part : parts) {
        part->fillqsuWeights(w);
        part->fillqsudotWeights(wdot);
    }
    EXPECT_THAT(*w, ::testing::Each(1000.0));
    EXPECT_THAT(*wdot, ::testing::Each(1.0e-12));
}

TEST(PartWeights, WeightsFollowTheShareOfTheLargestInertia) {
    auto system = std::make_shared<System>();
    auto light = CREATE<Part>::With();
    light->m = 1.0;
    light->aJ = std::make_shared<DiagonalMatrix<double>>(ListD{1.0, 2.0, 4.0});
    auto heavy = CREATE<Part>::With();
    heavy->m = 4.0;
    heavy->aJ = std::make_shared<DiagonalMatrix<double>>(ListD{8.0, 8.0, 8.0});
    system->addPart(light);
    system->addPart(heavy);
    // The heavy part needs no numbers because its weights are not filled. It is there to set the
    // largest mass, 4, and the largest moment, 8.
    light->iqX(0);
    light->iqE(3);
    auto w = std::make_shared<DiagonalMatrix<double>>(size_t(7));
    auto wdot = std::make_shared<DiagonalMatrix<double>>(size_t(7));
    light->fillqsuWeights(w);
    light->fillqsudotWeights(wdot);
    // Each weight is 1e6 times the share plus 1000. Mass gives 1/4, so 251000; the moments give
    // 1/8, 2/8 and 4/8, so 126000, 251000 and 501000. The last E coordinate has no moment of its
    // own and gets the bare 1000.
    EXPECT_THAT(*w,
                ::testing::ElementsAre(251000.0, 251000.0, 251000.0, 126000.0, 251000.0, 501000.0, 1000.0));
    // 1e-12 times the largest moment, 8. It keeps the last weight above zero where no inertia
    // contributes.
    const double eps = 8.0e-12;
    using ::testing::DoubleEq;
    EXPECT_THAT(*wdot, ::testing::ElementsAre(DoubleEq(1.0 + eps), DoubleEq(1.0 + eps), DoubleEq(1.0 + eps),
                                              DoubleEq(1.0 + eps), DoubleEq(2.0 + eps), DoubleEq(4.0 + eps),
                                              DoubleEq(eps)));
}

TEST(PartState, RecordSharesTheLiveColumns) {
    auto part = CREATE<Part>::With();
    part->qE(std::make_shared<EulerParameters<double>>(ListD{0, 0, 0, 1}));
    part->setomeOpO(column({0.0, 0.0, 2.0}));
    part->postInput();
    auto record = std::static_pointer_cast<PosVelAccData>(part->stateData());
    // Pointer equality: the record refers to the part's own column. Code that wants a snapshot
    // must copy the values.
    EXPECT_EQ(record->rFfF, part->qX());
    EXPECT_EQ(record->refData, nullptr);
    EXPECT_THAT(*record->omeFfF, ::testing::ElementsAre(0.0, 0.0, 2.0));
    part->iqX(0);
    part->iqE(3);
    // iqX = 0 and iqE = 3 split the vector into X = (5, 6, 7) and E = (0, 0, 0, 1). The record
    // shows the new position without being requested again.
    part->setqsu(column({5, 6, 7, 0, 0, 0, 1}));
    EXPECT_THAT(*record->rFfF, ::testing::ElementsAre(5.0, 6.0, 7.0));
    std::ostringstream s;
    record->printOn(s);
    // The empty refData prints as nothing after its label and is not followed.
    EXPECT_THAT(s.str(), ::testing::StartsWith("refData = \nrFfF = "));
    EXPECT_THAT(s.str(), ::testing::HasSubstr("\naAFf = "));
}

TEST(PartState, ReplacingAccelerationsTouchesOnlyTheirOwnColumn) {
    auto part = CREATE<Part>::With();
    // Kept to compare identity: setting qEddot must leave the qXddot column the same object, not
    // merely equal in value.
    auto qXddot = part->qXddot();
    part->qEddot(column({1, 2, 3, 4}));
    EXPECT_EQ(part->qXddot(), qXddot);
    part->qXddot(column({9, 9, 9}));
    EXPECT_THAT(*part->qEddot(), ::testing::ElementsAre(1.0, 2.0, 3.0, 4.0));
    // The analysis starts from accelerations of its own.
    part->postInput();
    EXPECT_THAT(*part->qXddot(), ::testing::Each(0.0));
    EXPECT_THAT(*part->qEddot(), ::testing::Each(0.0));
}

TEST(PartState, RatesFollowAReplacedOrientation) {
    auto part = CREATE<Part>::With();
    part->setaAap(testing_support::rotation(0.0, 0.0, 1.0, 0.3));
    EXPECT_EQ(part->qEdot()->qE, part->qE());
    part->setomeOpO(column({0.0, 1.0, 0.0}));
    // The rates hold a handle to the orientation they belong to. Replacing qE with a new object
    // must move that handle too, or later results would mix the new orientation with the old one.
    part->qE(std::make_shared<EulerParameters<double>>(ListD{0, 0, 0, 1}));
    EXPECT_EQ(part->qEdot()->qE, part->qE());
}

TEST(ConstantGravity, AddsEachPartsWeightToItsTranslationalRows) {
    auto system = std::make_shared<System>();
    std::vector<double> masses{1.0, 2.0};
    for (size_t k = 0; k < 2; k++) {
        auto part = CREATE<Part>::With();
        part->m = masses[k];
        system->addPart(part);
        part->iqX(7 * k);
        part->iqE(7 * k + 3);
    }
    auto gravity = CREATE<ConstantGravity>::With();
    EXPECT_THAT(*gravity->gravity, ::testing::ElementsAre(0.0, 0.0, 0.0));
    gravity->gravity = column({0.0, 0.0, -9.81});
    // Gravity takes no list of parts; it reaches them through the system it has joined, so this
    // must precede the fill.
    system->addForceTorque(gravity);
    auto err = std::make_shared<FullColumn<double>>(14);
    gravity->fillAccICIterError(err);
    std::vector<double> expected(14, 0.0);
    // Row 2 is the first part's Z: 1 · -9.81. Row 9 is the second part's, 7 + 2: 2 · -9.81 =
    // -19.62. The rotational rows stay zero.
    expected[2] = -9.81;
    expected[9] = -19.62;
    for (size_t i = 0; i < 14; i++) {
        EXPECT_NEAR(err->at(i), expected[i], 1e-15) << i;
    }
}

TEST(PartAcceleration, InertialTermsEnterTheResidualAndJacobian) {
    auto part = CREATE<Part>::With();
    part->m = 2.0;
    part->aJ = std::make_shared<DiagonalMatrix<double>>(ListD{1.0, 2.0, 3.0});
    part->qE(std::make_shared<EulerParameters<double>>(ListD{0, 0, 0, 1}));
    part->initializeLocally();
    part->postInput();
    part->iqX(0);
    part->iqE(3);
    // The Euler constraint is numbered by hand as the eighth unknown, before useEquationNumbers,
    // since the fills write to its row.
    part->partFrame->aGeu->iG = 7;
    part->useEquationNumbers();
    // Set after postInput, which zeroes the accelerations.
    part->qXddot(column({1.0, -1.0, 0.5}));
    auto err = std::make_shared<FullColumn<double>>(8);
    part->fillAccICIterError(err);
    // The inertial term enters as minus mass times acceleration: -(2 · 1) = -2. Its derivative is
    // -m, the -2 on the Jacobian diagonal.
    EXPECT_DOUBLE_EQ(err->at(0), -2.0);
    EXPECT_DOUBLE_EQ(err->at(1), 2.0);
    EXPECT_DOUBLE_EQ(err->at(2), -1.0);
    auto jac = std::make_shared<SparseMatrix<double>>(8, 8);
    part->fillAccICIterJacob(jac);
    EXPECT_DOUBLE_EQ(jac->at(0)->at(0), -2.0);
    // mE at E = (0, 0, 0, 1) is 4·diag(J, 0); the Euler constraint adds 2·E = (0, 0, 0, 2) to its row.
    EXPECT_DOUBLE_EQ(jac->at(5)->at(5), -12.0);
    // Row 7 is the constraint and column 6 the last component of E, so the entry is 2 · 1 = 2.
    EXPECT_DOUBLE_EQ(jac->at(7)->at(6), 2.0);
}

} // namespace
} // namespace Qor
