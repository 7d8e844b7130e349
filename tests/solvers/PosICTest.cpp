// Position solvers and the Newton-Raphson loop, on parts, their Euler and fixing constraints and
// small coordinate constraints.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "joints/Joint.h"
#include "solvers/PosNewtonRaphson.h"
#include "solvers/SolverTestSupport.h"

namespace Qor::test {
namespace {

TEST(PosIC, FreePartWithLongEulerParametersIsNormalisedAndStaysPut) {
    Model model;
    auto part = model.addPart(1.0, {1.0, 2.0, 3.0}, {1.0, -2.0, 0.5}, {0.0, 0.0, 0.0, 2.0});
    model.prepare();
    auto lines = capturedLines([&] { model.solver->runPosIC(); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Qor: Assembling system. ");
    EXPECT_GT(countOf(lines, "Qor: Convergence = 0"), 0u);
    auto qE = part->getqE();
    EXPECT_NEAR(qE->at(3), 1.0, 1e-12);
    EXPECT_NEAR(std::abs(qE->at(0)) + std::abs(qE->at(1)) + std::abs(qE->at(2)), 0.0, 1e-12);
    EXPECT_NEAR(part->qX()->at(0), 1.0, 1e-12);
    EXPECT_NEAR(part->qX()->at(1), -2.0, 1e-12);
    EXPECT_NEAR(part->qX()->at(2), 0.5, 1e-12);
}

// The assembly moves the parameters least in the weighted sense: at the solution E lies on the
// unit sphere and W(E - E0) is parallel to E (the multiplier of |E|² - 1 = 0 is the same for every
// component). The weights are 1e6·J_i/Jmax + 1000 and 1000 for the scalar part.
TEST(PosIC, WeightedNormalisationSatisfiesTheStationarityConditions) {
    Model model;
    auto part = model.addPart(1.0, {1.0, 0.5, 0.25}, {0.0, 0.0, 0.0}, {1.0, 1.0, 1.0, 1.0});
    model.prepare();
    capturedLines([&] { model.solver->runPosIC(); });
    auto qE = part->getqE();
    double len2 = 0.0;
    for (size_t i = 0; i < 4; i++) {
        len2 += qE->at(i) * qE->at(i);
    }
    EXPECT_NEAR(len2, 1.0, 1e-12);
    const double w[4] = {1e6 * 1.0 + 1000, 1e6 * 0.5 + 1000, 1e6 * 0.25 + 1000, 1000};
    double lam0 = w[0] * (qE->at(0) - 1.0) / qE->at(0);
    for (size_t i = 1; i < 4; i++) {
        EXPECT_NEAR(w[i] * (qE->at(i) - 1.0) / qE->at(i), lam0, 1e-6 * std::abs(lam0));
    }
    // Heavy components move least.
    EXPECT_GT(qE->at(0), qE->at(3));
}

TEST(PosIC, PartFixedAwayFromTheOriginStaysThere) {
    Model model;
    double s = std::sqrt(0.5);
    auto part = model.addFixedPart({1.0, 2.0, 3.0}, {0.0, 0.0, s, s});
    model.prepare();
    capturedLines([&] { model.solver->runPosIC(); });
    EXPECT_NEAR(part->qX()->at(0), 1.0, 1e-14);
    EXPECT_NEAR(part->qX()->at(1), 2.0, 1e-14);
    EXPECT_NEAR(part->qX()->at(2), 3.0, 1e-14);
    EXPECT_NEAR(part->getqE()->at(2), s, 1e-14);
    EXPECT_NEAR(part->getqE()->at(3), s, 1e-14);
}

TEST(PosIC, AnAssembledSystemConvergesAfterOneIterationWithAZeroStep) {
    Model model;
    model.addFixedPart({1.0, 2.0, 3.0});
    model.prepare();
    auto lines = capturedLines([&] { model.solver->runPosIC(); });
    auto nr = std::dynamic_pointer_cast<PosICNewtonRaphson>(model.solver->icTypeSolver);
    ASSERT_TRUE(nr);
    EXPECT_EQ(nr->iterNo, 0u);
    ASSERT_EQ(nr->dxNormHistory->size(), 1u);
    EXPECT_EQ(nr->dxNormHistory->at(0), 0.0);
    EXPECT_EQ(countOf(lines, "Qor: Convergence = 0"), 1u);
}

TEST(PosIC, NumberingPutsPartsFirstThenTheConstraintBlocks) {
    Model model;
    auto p0 = model.addFixedPart();
    auto p1 = model.addPart(1.0, {1.0, 1.0, 1.0}, {0, 0, 0}, {0, 0, 0, 1});
    model.prepare();
    capturedLines([&] { model.solver->runPosIC(); });
    auto nr = std::dynamic_pointer_cast<PosICNewtonRaphson>(model.solver->icTypeSolver);
    ASSERT_TRUE(nr);
    EXPECT_EQ(p0->iqX(), 0u);
    EXPECT_EQ(p0->iqE(), 3u);
    EXPECT_EQ(p1->iqX(), 7u);
    EXPECT_EQ(p1->iqE(), 10u);
    EXPECT_EQ(nr->coordinateCount, 14u);
    // Seven constraints on the fixed part and one on the free part, all essential.
    EXPECT_EQ(nr->n, 22u);
    EXPECT_EQ(*nr->blockRowLimits, (std::vector<size_t>{22, 22, 22}));
    auto constraints = model.system->allConstraints();
    std::vector<size_t> rows;
    for (const auto& con : *constraints) {
        rows.push_back(con->iG);
    }
    std::sort(rows.begin(), rows.end());
    for (size_t k = 0; k < rows.size(); k++) {
        EXPECT_EQ(rows[k], 14 + k);
    }
}

TEST(PosIC, ANonFiniteCoordinateIsAFailureNotASolution) {
    Model model;
    model.addPart(1.0, {1.0, 1.0, 1.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0}, {0, 0, 0, 1});
    model.prepare();
    auto lines = capturedLines(
        [&] { EXPECT_THROW_MESSAGE(model.solver->runPosIC(), SimulationStoppingError, "iterNo > iterMax"); });
    EXPECT_EQ(countOf(lines, "Qor: A geometrically incompatible system has been specified."), 1u);
}

// Runs the assembly, which must stop: the message of its SimulationStoppingError, with the log.
std::string stopOfAssembly(Model& model, std::vector<std::string>& lines) {
    std::string message;
    lines = capturedLines([&] {
        try {
            model.solver->runPosIC();
        } catch (const SimulationStoppingError& e) {
            message = e.what();
        }
    });
    return message;
}

// Euler parameters that are all zero give the Euler constraint a zero gradient row: the matrix is
// singular, the redundancy search names no equation, and the assembly stops instead of retrying,
// naming the part whose equation vanishes.
TEST(PosIC, ASingularMatrixThatNamesNoEquationStopsNamingTheVanishingEquation) {
    Model model;
    model.addPart(1.0, {1.0, 1.0, 1.0}, {0, 0, 0}, {0, 0, 0, 0});
    model.prepare();
    std::vector<std::string> lines;
    std::string message = stopOfAssembly(model, lines);
    const std::string start = "Qor: The position equations cannot be solved: the equations of Part ";
    const std::string end = " vanish (EulerConstraint): they depend on no coordinate at this pose.";
    ASSERT_GT(message.size(), start.size() + end.size()) << message;
    EXPECT_EQ(message.substr(0, start.size()), start);
    EXPECT_EQ(message.substr(message.size() - end.size()), end);
    EXPECT_EQ(countOf(lines, message), 1u);
    EXPECT_EQ(countOf(lines, "Qor: Checking for redundant constraints."), 1u);
    EXPECT_EQ(countOf(lines, "Qor: Assembling system. "), 1u);
}

// A joint that keeps every constraint it holds, whatever the redundancy search finds.
class JointThatGivesUpNothing : public Joint {
public:
    void removeRedundantConstraints(EqnListPtr) override {}
    std::string classname() override { return "JointThatGivesUpNothing"; }
};

// Two equal equations of a joint that gives up neither: the redundancy search names one of them,
// nothing is removed, and the assembly stops naming it instead of raising a singular matrix
// without a word (or searching again forever).
TEST(PosIC, DependentEquationsThatNoItemGivesUpStopTheAssemblyNamingThem) {
    Model model;
    auto part = model.addPart(1.0, {1.0, 1.0, 1.0}, {0.5, 0.0, 0.0}, {0, 0, 0, 1});
    auto joint = std::make_shared<JointThatGivesUpNothing>();
    joint->initialize();
    joint->name = "Hold";
    joint->addConstraint(std::make_shared<CoordinateConstraint>(part.get(), 0, 0.5));
    for (size_t axis = 0; axis < 6; axis++) {
        joint->addConstraint(std::make_shared<CoordinateConstraint>(part.get(), axis, axis == 0 ? 0.5 : 0.0));
    }
    model.system->addJoint(joint);
    model.prepare();
    std::vector<std::string> lines;
    std::string message = stopOfAssembly(model, lines);
    EXPECT_EQ(message, "Qor: The position equations cannot be solved: the redundancy search finds dependent "
                       "equations that no item can give up: JointThatGivesUpNothing Hold CoordinateConstraint.");
    EXPECT_EQ(countOf(lines, message), 1u);
    EXPECT_EQ(countOf(lines, "Qor: Checking for redundant constraints."), 1u);
}

// q² + 1e-4 = 0 has no root: a part whose x must satisfy it, its other coordinates held at 0.
void holdOnAnUnsatisfiableConstraint(Model& model) {
    auto part = model.addPart(1.0, {1.0, 1.0, 1.0}, {0.5, 0.0, 0.0}, {0, 0, 0, 1});
    std::vector<std::shared_ptr<Constraint>> cons{
        std::make_shared<CoordinateConstraint>(part.get(), 0, 1e-4, true)};
    for (size_t axis = 1; axis < 6; axis++) {
        cons.push_back(std::make_shared<CoordinateConstraint>(part.get(), axis, 0.0));
    }
    model.system->addLimit(CoordinateLimit::holding(cons));
    model.prepare();
}

// q² + 1e-4 = 0 has no root. Newton's steps on it halve while |q| is large and then wander at
// about 0.01 without shrinking, which the step history alone takes for convergence at the
// numerical limit; the residual shows that nothing was solved.
TEST(PosKine, AStalledIterationOnAnUnsatisfiableConstraintFails) {
    Model model;
    holdOnAnUnsatisfiableConstraint(model);
    auto lines = capturedLines([&] {
        EXPECT_THROW_MESSAGE(model.solver->runPosKine(), SimulationStoppingError, "iterNo > iterMax");
    });
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(startsWith(lines[lines.size() - 3], "Qor: No convergence after "));
    EXPECT_EQ(lines[lines.size() - 2], "Qor: A geometrically incompatible system has been specified.");
    EXPECT_EQ(lines.back(),
              "Qor: Or the system parts are distributed too far apart from the assembled positions.");
}

// The stalled iteration above stops on its residual, well before its iteration limit, and says so.
TEST(PosKine, AStalledIterationSaysThatItsResidualsWereNotMet) {
    Model model;
    holdOnAnUnsatisfiableConstraint(model);
    auto nr = CREATE<PosKineNewtonRaphson>::With();
    nr->setSystem(model.solver.get());
    auto lines = capturedLines([&] { EXPECT_THROW(nr->run(), SimulationStoppingError); });
    ASSERT_GE(lines.size(), 3u);
    EXPECT_LT(nr->iterNo, nr->iterMax);
    std::ostringstream expected;
    expected << "Qor: No convergence after " << nr->iterNo
             << " iterations: the constraint residuals were not met.";
    EXPECT_EQ(lines[lines.size() - 3], expected.str());
}

// A constraint held by an active limit acts like a joint in the quasi-kinematic assembly:
// q = 0.75 with the rest of the part free.
TEST(PosIC, ACoordinateConstraintMovesThePartTheLeast) {
    Model model;
    auto part = model.addPart(2.0, {1.0, 1.0, 1.0}, {0.25, 1.0, 0.0}, {0, 0, 0, 1});
    auto con = std::make_shared<CoordinateConstraint>(part.get(), 0, 0.75);
    model.system->addLimit(CoordinateLimit::holding({con}));
    model.prepare();
    capturedLines([&] { model.solver->runPosICKine(); });
    EXPECT_NEAR(part->qX()->at(0), 0.75, 1e-12);
    EXPECT_NEAR(part->qX()->at(1), 1.0, 1e-12);
    // At the solution the multiplier balances the weighted move: lam = w·(q - q0) with w = 1e6 + 1000.
    EXPECT_NEAR(con->lam, (1e6 + 1000) * (0.75 - 0.25), 1e-3);
}

TEST(PosIC, IterationsUpToTheLimitAreAllowed) {
    Model model;
    model.prepare();
    auto nr = CREATE<PosKineNewtonRaphson>::With();
    nr->setSystem(model.solver.get());
    nr->iterMax = 25;
    nr->iterNo = std::numeric_limits<size_t>::max();
    for (size_t k = 0; k <= 25; k++) {
        nr->incrementIterNo();
    }
    EXPECT_EQ(nr->iterNo, 25u);
    auto lines = capturedLines(
        [&] { EXPECT_THROW_MESSAGE(nr->incrementIterNo(), SimulationStoppingError, "iterNo > iterMax"); });
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Qor: No convergence after 26 iterations.");
}

TEST(PosKine, AFreePartIsNotPurelyKinematic) {
    Model model;
    model.addPart(1.0, {1.0, 1.0, 1.0}, {0, 0, 0}, {0, 0, 0, 1});
    model.prepare();
    auto lines =
        capturedLines([&] { EXPECT_THROW_MESSAGE(model.solver->runPosKine(), NotKinematicError, ""); });
    EXPECT_EQ(lines, (std::vector<std::string>{"Qor: Solving for kinematic position.",
                                               "Qor: SYSTEM IS NOT PURE KINEMATIC."}));
}

TEST(PosKine, FixedPartsArePurelyKinematicAndStay) {
    Model model;
    auto p0 = model.addFixedPart({1.0, 0.0, 0.0});
    auto p1 = model.addFixedPart({0.0, -1.0, 4.0});
    model.prepare();
    capturedLines([&] { model.solver->runPosKine(); });
    auto nr = std::dynamic_pointer_cast<PosKineNewtonRaphson>(model.solver->icTypeSolver);
    ASSERT_TRUE(nr);
    EXPECT_EQ(nr->n, 14u);
    EXPECT_EQ(nr->iterMax, 25u);
    EXPECT_EQ(nr->stepTolerance, 1e-6);
    EXPECT_NEAR(p1->qX()->at(2), 4.0, 1e-14);
    EXPECT_NEAR(p0->qX()->at(0), 1.0, 1e-14);
}

} // namespace
} // namespace Qor::test
