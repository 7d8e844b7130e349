// Limits: defaults, the satisfaction test, and the equations that exist only while a limit is
// active.

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "mechanisms/MechanismFixture.h"
#include "numerics/SparseMatrix.h"

namespace Qor::testing {
namespace {

// A translation limit between the ground origin (frame I, unrotated) and a part whose origin is
// at height z: the measured value is z, so G = z - limit.
struct TranslationLimitFixture {
    Mechanism mech;
    std::shared_ptr<Part> part;
    std::shared_ptr<TranslationLimitIJ> limit;

    TranslationLimitFixture(double z, double lim, const std::string& type, double tol) {
        part = mech.addPart("Slider", col3(0.3, -0.2, z), FullMatrix<double>::identitysptr(3));
        limit = mech.addLimit<TranslationLimitIJ>("Stop", mech.addMarker(mech.ground, "G", col3(0, 0, 0)),
                                                  mech.addMarker(part, "P", col3(0, 0, 0)), lim, type, tol);
        mech.initializeModel();
    }
};

TEST(LimitDefaults, NewLimitIsUnboundedAndInactive) {
    for (std::shared_ptr<LimitIJ> lim : {std::static_pointer_cast<LimitIJ>(RotationLimitIJ::With()),
                                         std::static_pointer_cast<LimitIJ>(TranslationLimitIJ::With())}) {
        EXPECT_EQ(lim->limit, DBL_MAX);
        EXPECT_EQ(lim->tol, DBL_MAX);
        EXPECT_EQ(lim->type, "");
        EXPECT_FALSE(lim->active);
        ASSERT_TRUE(lim->constraints);
        EXPECT_TRUE(lim->constraints->empty());
    }
}

struct SatisfiedCase {
    std::string type;
    double limit;
    double z;
    bool satisfied;
};

class LimitSatisfied : public ::testing::TestWithParam<SatisfiedCase> {};

TEST_P(LimitSatisfied, ComparesTheResidualWithTheTolerance) {
    const auto& c = GetParam();
    TranslationLimitFixture f(c.z, c.limit, c.type, 1e-9);
    EXPECT_EQ(f.limit->constraints->at(0)->aG, c.z - c.limit);
    EXPECT_EQ(f.limit->satisfied(), c.satisfied);
    // The test changes nothing.
    EXPECT_FALSE(f.limit->active);
    EXPECT_EQ(f.limit->satisfied(), c.satisfied);
}

INSTANTIATE_TEST_SUITE_P(Bounds, LimitSatisfied,
                         ::testing::Values(SatisfiedCase{"=<", 0.0, 0.0, true},    // at the bound
                                           SatisfiedCase{"=<", 0.0, 1e-9, false},  // G equal to tol
                                           SatisfiedCase{"=<", 0.5, 0.2, true},    // well below
                                           SatisfiedCase{"=<", 0.5, 0.75, false},  // well above
                                           SatisfiedCase{"=>", 0.0, 0.0, true},    // at the bound
                                           SatisfiedCase{"=>", 0.0, -1e-9, false}, // G equal to -tol
                                           SatisfiedCase{"=>", 0.5, 0.75, true},   // well above
                                           SatisfiedCase{"=>", 0.5, 0.2, false})); // well below

TEST(LimitSatisfiedErrors, UnknownSenseAndMissingConstraintRaise) {
    for (std::string type : {"<=", "=", ""}) {
        TranslationLimitFixture f(0.0, 0.0, type, 1e-9);
        try {
            f.limit->satisfied();
            FAIL() << "no error for type '" << type << "'";
        } catch (const SimulationStoppingError& e) {
            EXPECT_STREQ(e.what(), "To be implemented.");
        }
    }
    auto lim = RotationLimitIJ::With();
    lim->setName("Unbuilt");
    lim->type = "=<";
    EXPECT_THROW(lim->satisfied(), SimulationStoppingError);
}

TEST(LimitEquations, ExistOnlyWhileActive) {
    TranslationLimitFixture f(0.25, 0.1, "=<", 1e-9);
    auto& lim = *f.limit;
    auto con = lim.constraints->at(0);
    EXPECT_EQ(con->constraintSpec(), "TranslationConstraintIzJ");
    EXPECT_EQ(con->aConstant, 0.1);

    auto gather = [&] {
        auto list = std::make_shared<Item::ConstraintList>();
        lim.fillConstraints(list);
        lim.fillDispConstraints(list);
        lim.fillEssenConstraints(list);
        lim.fillPerpenConstraints(list);
        return list->size();
    };
    const size_t n = 15;
    auto col = std::make_shared<FullColumn<double>>(n);
    auto jac = std::make_shared<SparseMatrix<double>>(n, n);
    con->lam = 2.0;

    // Inactive: gathered nowhere, fills nothing (its equation index is not even numbered).
    EXPECT_EQ(gather(), 0u);
    lim.useEquationNumbers();
    lim.fillPosICError(col);
    lim.fillPosICJacob(jac);
    lim.fillqsulam(col);
    lim.fillPosKineError(col);
    lim.fillVelICError(col);
    lim.fillAccICIterError(col);
    for (size_t i = 0; i < n; i++) {
        EXPECT_EQ(col->at(i), 0.0);
    }
    EXPECT_EQ(jac->sumOfSquares(), 0.0);
    lim.setqsulam(col);
    EXPECT_EQ(con->lam, 2.0);

    // Active: an ordinary equation at the row the solver gives it.
    lim.activate();
    EXPECT_EQ(gather(), 2u); // all constraints, and its own kind (displacement)
    f.mech.ground->iqX(0);
    f.mech.ground->iqE(3);
    f.part->iqX(7);
    f.part->iqE(10);
    con->iG = 14;
    lim.useEquationNumbers();
    lim.fillPosICError(col);
    EXPECT_NEAR(col->at(14), 0.25 - 0.1, 1e-15);
    lim.fillqsulam(col);
    EXPECT_EQ(col->at(14), 2.0);
    col->at(14) = 5.0;
    lim.setqsulam(col);
    EXPECT_EQ(con->lam, 5.0);

    lim.deactivate();
    EXPECT_EQ(gather(), 0u);
    lim.activate();
    // Switching does not make a second constraint.
    f.mech.system->initializeAll();
    EXPECT_EQ(lim.constraints->size(), 1u);
}

TEST(LimitConstraint, TakesTheLimitWhenMade) {
    TranslationLimitFixture f(0.25, 0.1, "=>", 1e-9);
    f.limit->limit = 0.4;
    f.mech.system->initializeAll();
    EXPECT_EQ(f.limit->constraints->at(0)->aConstant, 0.1);
}

TEST(LimitConstraint, RotationLimitHoldsTheAngleAboutZ) {
    Mechanism mech;
    auto part = mech.addPart("Link", col3(0, 0, 0), FullMatrix<double>::rotatez(0.2));
    auto lim = mech.addLimit<RotationLimitIJ>("Stop", mech.addMarker(mech.ground, "G", col3(0, 0, 0)),
                                              mech.addMarker(part, "P", col3(0, 0, 0)), 0.5, "=<", 1e-9);
    mech.initializeModel();
    ASSERT_EQ(lim->constraints->size(), 1u);
    auto con = lim->constraints->at(0);
    EXPECT_EQ(con->constraintSpec(), "AngleZConstraintIJ");
    EXPECT_EQ(con->aConstant, 0.5);
    // The angle is placed by the first recomputation of a position phase.
    lim->prePosIC();
    EXPECT_NEAR(con->aG, 0.2 - 0.5, 1e-14);
    EXPECT_TRUE(lim->satisfied());
}

} // namespace
} // namespace Qor::testing
