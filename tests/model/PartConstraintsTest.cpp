/*
 * Checks the constraints that a part's frame holds: the unit-length condition on E, the
 * constraints that fix single coordinates, and the wrapper that takes the place of a redundant
 * constraint. A test sets the coordinates, numbers the unknowns through NumberedPart, runs a phase
 * step such as prePosIC, and compares residuals, error columns and Jacobian entries with values
 * worked by hand. On the Euler constraint prePosIC and prePosKine clear the equation number, so
 * tests that use numbers after such a step assign them again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "model/AbsConstraint.h"
#include "model/EulerConstraint.h"
#include "model/RedundantConstraint.h"
#include "model/System.h"
#include "numerics/SparseMatrix.h"

namespace Qor {
namespace {

using testing_support::column;

// A free part numbered as the first part of a phase: iqX = 0, iqE = 3, its constraints from 7.
struct NumberedPart {
    std::shared_ptr<Part> part = CREATE<Part>::With("body");
    std::shared_ptr<PartFrame> frame = part->partFrame;

    // The three X and four E coordinates fill 0 to 6, so constraints start at 7 in the order
    // fillConstraints lists them. useEquationNumbers comes last because it works from the numbers
    // set before it. Call this again after a phase step that clears the numbers.
    void number() {
        part->iqX(0);
        part->iqE(3);
        size_t iG = 7;
        auto all = std::make_shared<Item::ConstraintList>();
        part->fillConstraints(all);
        for (auto& con : *all) {
            con->iG = iG++;
        }
        part->useEquationNumbers();
    }
    // Gives null when aGeu holds something other than an EulerConstraint, so callers can assert on
    // the result.
    std::shared_ptr<EulerConstraint> euler() {
        return std::dynamic_pointer_cast<EulerConstraint>(frame->aGeu);
    }
};

TEST(EulerConstraint, ValueAndPartialsAtANonUnitE) {
    NumberedPart np;
    np.part->setqE(column({0.1, -0.4, 0.2, 0.8}));
    np.number();
    auto con = np.euler();
    ASSERT_NE(con, nullptr);
    np.part->prePosIC();
    // |E|² - 1 = 0.01 + 0.16 + 0.04 + 0.64 - 1 = -0.15; dG/dE = 2·E.
    EXPECT_NEAR(con->aG, -0.15, 1e-15);
    EXPECT_THAT(*con->pGpE, ::testing::ElementsAre(0.2, -0.8, 0.4, 1.6));
    EXPECT_EQ(con->iG, Constraint::notNumbered);

    // prePosIC has just cleared the number, so it is put back by hand. Row 7 follows the seven
    // coordinates, hence the size of 8 below.
    con->iG = 7;
    con->lam = 0.5;
    auto err = std::make_shared<FullColumn<double>>(8);
    con->fillPosICError(err);
    EXPECT_NEAR(err->at(7), -0.15, 1e-15);
    for (size_t i = 0; i < 4; i++) {
        // Each E row receives lam times dG/dE: row 3 gets 0.5 · 0.2 = 0.1.
        EXPECT_DOUBLE_EQ(err->at(3 + i), 0.5 * con->pGpE->at(i));
    }
    auto jac = std::make_shared<SparseMatrix<double>>(8, 8);
    con->fillPosICJacob(jac);
    for (size_t i = 0; i < 4; i++) {
        EXPECT_DOUBLE_EQ(jac->at(7)->at(3 + i), con->pGpE->at(i));
        EXPECT_DOUBLE_EQ(jac->at(3 + i)->at(7), con->pGpE->at(i));
        // The second derivative of G is 2 on the diagonal, and lam scales it: 2 · 0.5 = 1.
        EXPECT_DOUBLE_EQ(jac->at(3 + i)->at(3 + i), 2.0 * 0.5);
    }
    EXPECT_EQ(con->constraintSpec(), "EulerConstraint");
}

TEST(EulerConstraint, AccelerationErrorIsTheSecondTimeDerivativeOfG) {
    // Along E(t) = E0 + Ė·t + ½·Ë·t², d2G/dt2 at t = 0 is 2·(E0·Ë + Ė·Ė): checked by a central second
    // difference of G.
    NumberedPart np;
    // With these numbers E0·Ë = 0.09 and Ė·Ė = 0.1425, so the expected value is 2 · 0.2325 =
    // 0.465.
    std::vector<double> e0{0.1, -0.4, 0.2, 0.8}, ed{0.3, 0.1, -0.2, 0.05}, edd{-0.5, 0.2, 0.7, 0.1};
    auto G = [&](double t) {
        double sum = 0;
        for (size_t i = 0; i < 4; i++) {
            double e = e0[i] + ed[i] * t + 0.5 * edd[i] * t * t;
            sum += e * e;
        }
        return sum - 1.0;
    };
    // The step balances two errors: rounding grows as h² shrinks, truncation grows with h². At
    // 1e-4 both stay far below the 1e-6 tolerance.
    double h = 1e-4;
    double fd = (G(h) - 2 * G(0) + G(-h)) / (h * h);
    np.part->setqE(column({e0[0], e0[1], e0[2], e0[3]}));
    np.number();
    auto con = np.euler();
    // This step replaces prePosIC here. It leaves the number given by number() in place, so
    // con->iG can still index the error column at the end.
    con->calcPostDynCorrectorIteration();
    np.frame->qEdot->equalFullColumn(column({ed[0], ed[1], ed[2], ed[3]}));
    np.part->setqEddot(column({edd[0], edd[1], edd[2], edd[3]}));
    auto err = std::make_shared<FullColumn<double>>(8);
    con->fillAccICIterError(err);
    EXPECT_NEAR(err->at(con->iG), fd, 1e-6);
}

// The three position axes are named by letter; from axis 3 on, where the E coordinates begin, the
// index itself is appended.
TEST(AbsConstraint, SpecsNameTheAxis) {
    const std::vector<std::pair<size_t, std::string>> cases = {{0, "AbsConstraintX"},
                                                               {1, "AbsConstraintY"},
                                                               {2, "AbsConstraintZ"},
                                                               {3, "AbsConstraint3"},
                                                               {4, "AbsConstraint4"}};
    for (const auto& [axis, spec] : cases) {
        EXPECT_EQ(CREATE<AbsConstraint>::With(axis)->constraintSpec(), spec);
    }
}

// Constraints straight from the factory belong to no part frame, and their update needs one. The
// failure must be an exception, not a read through an empty owner.
TEST(AbsConstraint, AConstraintOutsideAPartFrameReportsIt) {
    EXPECT_THROW(CREATE<AbsConstraint>::With(0)->calcPostDynCorrectorIteration(), SimulationStoppingError);
    EXPECT_THROW(CREATE<EulerConstraint>::With()->calcPostDynCorrectorIteration(), SimulationStoppingError);
}

TEST(AbsConstraint, AFixedPartStaysWhereItIs) {
    NumberedPart np;
    np.part->setqX(column({1.0, -2.0, 3.0}));
    np.part->setqE(column({0.0, 0.6, 0.0, 0.8}));
    np.part->asFixed();
    np.number();
    np.part->prePosIC();
    // Three constraints hold X and three hold the first three components of E. The fourth
    // component has none of its own, because the Euler constraint already ties it to the others.
    ASSERT_EQ(np.frame->aGabs->size(), 6u);
    for (auto& con : *np.frame->aGabs) {
        EXPECT_DOUBLE_EQ(con->aG, 0.0);
    }
    // Moving the part off its place shows up as the residual of the held coordinate.
    np.frame->qX->at(1) = -1.5;
    np.frame->qE->at(1) = 0.5;
    // The coordinates were written directly into the columns, so the residuals are stale until
    // this step recomputes them.
    np.part->postPosICIteration();
    // The residual is the current value minus the held one: -1.5 - (-2.0) = 0.5. Index 4 is E[1],
    // giving 0.5 - 0.6 = -0.1.
    EXPECT_DOUBLE_EQ(np.frame->aGabs->at(1)->aG, 0.5);
    EXPECT_NEAR(np.frame->aGabs->at(4)->aG, -0.1, 1e-15);

    // Fresh numbers are needed before filling. Seven constraints now take 7 to 13, which is why
    // the matrix is 14 by 14.
    np.number();
    auto abs = std::static_pointer_cast<AbsConstraint>(np.frame->aGabs->at(4));
    // Axis 4 lies one past the start of E, so its column is iqE + 1 = 3 + 1 = 4.
    EXPECT_EQ(abs->iqXplusAxis, 4u);
    auto jac = std::make_shared<SparseMatrix<double>>(14, 14);
    abs->fillPosICJacob(jac);
    // A residual of the form coordinate minus constant has derivative 1, entered in the
    // constraint's row and mirrored in its column.
    EXPECT_DOUBLE_EQ(jac->at(abs->iG)->at(4), 1.0);
    EXPECT_DOUBLE_EQ(jac->at(4)->at(abs->iG), 1.0);
}

TEST(AbsConstraint, AtTheOriginWithIdentityOrientationResidualsAreZero) {
    NumberedPart np;
    np.part->setqE(column({0, 0, 0, 1}));
    np.part->asFixed();
    np.number();
    np.part->prePosIC();
    auto all = std::make_shared<Item::ConstraintList>();
    np.part->fillConstraints(all);
    ASSERT_EQ(all->size(), 7u);
    // The Euler constraint comes first and the fixed coordinates follow in axis order, so entry i
    // holds axis i - 1. The static cast below is valid just for the entries after the first.
    EXPECT_EQ(all->at(0), np.frame->aGeu);
    for (size_t i = 0; i < 7; i++) {
        EXPECT_DOUBLE_EQ(all->at(i)->aG, 0.0);
        if (i > 0) {
            EXPECT_EQ(std::static_pointer_cast<AbsConstraint>(all->at(i))->axis, i - 1);
        }
    }
}

TEST(Constraint, MultiplierAndNumberingAcrossPhases) {
    auto con = CREATE<EulerConstraint>::With("given");
    // The name passed to the factory is not kept: the constraint carries a decimal number as text,
    // possibly negative.
    EXPECT_NE(con->name, "given");
    EXPECT_THAT(con->name, ::testing::MatchesRegex("-?[0-9]+"));
    NumberedPart np;
    np.part->setqE(column({0, 0, 0, 1}));
    np.number();
    auto euler = np.frame->aGeu;
    euler->lam = 2.5;
    // Both phase steps drop the equation number, but this one keeps the multiplier while prePosIC
    // resets it to zero.
    euler->prePosKine();
    EXPECT_DOUBLE_EQ(euler->lam, 2.5);
    EXPECT_EQ(euler->iG, Constraint::notNumbered);
    euler->prePosIC();
    EXPECT_DOUBLE_EQ(euler->lam, 0.0);

    // iG selects the entry to exchange: setqsulam reads lam from entry 1, and fillqsulam writes it
    // back there.
    euler->iG = 1;
    auto col = column({0.0, 4.0});
    euler->setqsulam(col);
    EXPECT_DOUBLE_EQ(euler->lam, 4.0);
    euler->lam = 6.0;
    euler->fillqsulam(col);
    EXPECT_DOUBLE_EQ(col->at(1), 6.0);
}

TEST(RedundantConstraint, StandsInForAConstraintAndAddsNothing) {
    NumberedPart np;
    np.part->setqE(column({0, 0, 0, 1}));
    np.part->asFixed();
    np.number();
    np.part->prePosIC();
    // Redundant constraints are picked out by equation number, so the numbers must be current.
    // Here the Euler constraint has 7 and the Y constraint 9.
    np.number();
    auto euler = np.frame->aGeu;
    auto absY = np.frame->aGabs->at(1);
    // Set after prePosIC, which would zero it. The value shows later that wrapping does not lose
    // the multiplier.
    euler->lam = 1.5;

    auto redundant = std::make_shared<std::vector<size_t>>(std::vector<size_t>{euler->iG, absY->iG});
    // An empty list must leave the constraints unwrapped.
    np.part->removeRedundantConstraints(std::make_shared<std::vector<size_t>>());
    EXPECT_EQ(np.frame->aGeu, euler);
    np.part->removeRedundantConstraints(redundant);
    auto wrapper = std::dynamic_pointer_cast<RedundantConstraint>(np.frame->aGeu);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->constraint, euler);
    EXPECT_EQ(wrapper->owner, np.frame.get());
    EXPECT_EQ(wrapper->classname(), "RedundantConstraint->EulerConstraint");
    EXPECT_EQ(wrapper->constraintSpec(), "RedundantConstraintEulerConstraint");
    EXPECT_EQ(wrapper->type(), ConstraintType::redundant);

    auto all = std::make_shared<Item::ConstraintList>();
    np.part->fillConstraints(all);
    // Wrapped constraints are left out of the active list: 7 - 2 = 5.
    EXPECT_EQ(all->size(), 5u);
    auto redundants = std::make_shared<Item::ConstraintList>();
    for (auto& con : {np.frame->aGeu, np.frame->aGabs->at(1)}) {
        con->fillRedundantConstraints(con, redundants);
    }
    EXPECT_EQ(redundants->size(), 2u);
    auto err = std::make_shared<FullColumn<double>>(14);
    wrapper->fillPosICError(err);
    // An unwrapped Euler constraint with lam = 1.5 would add 1.5 · 2 · 1 = 3 to row 6, so a zero
    // sum shows that the wrapper passes nothing on.
    EXPECT_DOUBLE_EQ(err->sumOfSquares(), 0.0);

    auto system = std::make_shared<System>();
    system->addPart(np.part);
    ::testing::internal::CaptureStdout();
    np.part->constraintsReport();
    std::string report = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(report, "Qor: Part body has the following constraint(s) removed: \n"
                      "Qor:     class Qor::RedundantConstraint\n"
                      "Qor:     class Qor::RedundantConstraint\n");

    // The owner gets back the very objects that were wrapped, not copies, with the multiplier
    // intact. The report then prints nothing, not even its heading.
    np.part->reactivateRedundantConstraints();
    EXPECT_EQ(np.frame->aGeu, euler);
    EXPECT_EQ(np.frame->aGabs->at(1), absY);
    EXPECT_DOUBLE_EQ(euler->lam, 1.5);
    ::testing::internal::CaptureStdout();
    np.part->constraintsReport();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// Restoring means changing the pointer the owner holds, so it goes through the part, as in the
// test above. The wrapper raises if asked directly, even with no constraint inside.
TEST(RedundantConstraint, ReactivationThroughTheWrapperItselfRaises) {
    auto wrapper = CREATE<RedundantConstraint>::With();
    EXPECT_THROW(wrapper->reactivateRedundantConstraints(), SimulationStoppingError);
    EXPECT_THROW(wrapper->discontinuityAtaddTypeTo(0.0, nullptr), SimulationStoppingError);
    EXPECT_TRUE(wrapper->isRedundant());
}

} // namespace
} // namespace Qor
