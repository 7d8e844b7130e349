// Velocity and acceleration solvers against the mechanics of free and fixed rigid bodies.

#include <gtest/gtest.h>

#include <cmath>

#include "model/PartFrame.h"
#include "numerics/EulerParametersDot.h"
#include "solvers/AccNewtonRaphson.h"
#include "solvers/SolverTestSupport.h"
#include "solvers/VelSolver.h"

namespace Qor::test {
namespace {

// Solves velocities and accelerations for one rigid body at a time and compares them with
// closed-form results, or checks the error raised when no solution exists. Each test sets the
// part's state, prepares the model, runs the driver and reads the rates back from the part. Where
// a motion is expected from the acceleration solve, the velocity solve runs first, because the
// accelerations depend on the rates it leaves. The solver used last stays in icTypeSolver, where
// its sizes and history can be checked.
TEST(VelIC, AFreePartKeepsConsistentVelocities) {
    Model model;
    double th = 0.6;
    auto part = model.addPart(3.0, {1.0, 2.0, 3.0}, {0, 0, 0}, {0, 0, std::sin(th / 2), std::cos(th / 2)});
    part->qXdot(col({1.0, -2.0, 0.5}));
    part->omeOpO(col({0.3, -0.1, 2.0}));
    model.prepare();
    auto lines = capturedLines([&] { model.solver->runVelIC(); });
    EXPECT_EQ(lines, (std::vector<std::string>{"Qor: Solving for velocity initial conditions."}));
    auto solver = std::dynamic_pointer_cast<VelICSolver>(model.solver->icTypeSolver);
    ASSERT_TRUE(solver);
    // Three position coordinates and four Euler parameters make 7 unknowns; the multiplier of the
    // Euler parameter constraint makes 8.
    EXPECT_EQ(solver->nqsu, 7u);
    EXPECT_EQ(solver->n, 8u);
    // The given rates already satisfy the constraint, so the solve has nothing to correct and must
    // return them.
    EXPECT_NEAR(part->qXdot()->at(0), 1.0, 1e-12);
    EXPECT_NEAR(part->qXdot()->at(1), -2.0, 1e-12);
    auto omega = part->omeOpO();
    EXPECT_NEAR(omega->at(0), 0.3, 1e-12);
    EXPECT_NEAR(omega->at(1), -0.1, 1e-12);
    EXPECT_NEAR(omega->at(2), 2.0, 1e-12);
}

// Rates that break the Euler velocity equation E·Ė = 0 are corrected least in the weighted sense:
// the weights are J_i + ε for the vector part and ε for the scalar part, so at E = (0, 0, 0, 1)
// the scalar rate alone is set to 0 and the rest is kept.
TEST(VelIC, InconsistentRatesAreCorrectedWhereTheyWeighLeast) {
    Model model;
    auto part = model.addPart(2.0, {1.0, 2.0, 3.0}, {0, 0, 0}, {0, 0, 0, 1});
    // At E = (0, 0, 0, 1) the vector rates are ω/2 = (0.1, -0.2, 0.3). The scalar rate of 0.5 set
    // next makes E·Ė = 0.5 instead of 0.
    part->omeOpO(col({0.2, -0.4, 0.6}));
    (*part->qEdot())[3] = 0.5;
    model.prepare();
    capturedLines([&] { model.solver->runVelIC(); });
    auto qEdot = part->qEdot();
    EXPECT_NEAR(qEdot->at(0), 0.1, 1e-9);
    EXPECT_NEAR(qEdot->at(1), -0.2, 1e-9);
    EXPECT_NEAR(qEdot->at(2), 0.3, 1e-9);
    EXPECT_NEAR(qEdot->at(3), 0.0, 1e-12);
}

TEST(VelKine, FixedPartsGetTheVelocitiesTheirConstraintsAllow) {
    Model model;
    auto part = model.addFixedPart({1.0, 2.0, 3.0});
    // Being fixed, the part must lose this velocity: the kinematic solve takes the rates from the
    // constraints alone.
    part->qXdot(col({5.0, 5.0, 5.0}));
    model.prepare();
    auto lines = capturedLines([&] { model.solver->runVelKine(); });
    EXPECT_EQ(lines, (std::vector<std::string>{"Qor: Solving for kinematic velocity."}));
    for (size_t i = 0; i < 3; i++) {
        EXPECT_NEAR(part->qXdot()->at(i), 0.0, 1e-14);
    }
}

TEST(VelKine, AConstraintShortIsNotKinematic) {
    Model model;
    // A free part has seven coordinates but only its Euler parameter constraint, so the
    // constraints cannot determine the velocities.
    model.addPart(1.0, {1.0, 1.0, 1.0}, {0, 0, 0}, {0, 0, 0, 1});
    model.prepare();
    capturedLines([&] { EXPECT_THROW_MESSAGE(model.solver->runVelKine(), NotKinematicError, ""); });
}

TEST(VelKine, ASingularJacobianIsReportedOnce) {
    Model model;
    auto part = model.addPart(1.0, {1.0, 1.0, 1.0}, {0, 0, 0}, {0, 0, 0, 1});
    std::vector<std::shared_ptr<Constraint>> same;
    // Six constraints and the Euler parameter one match the seven coordinates, so the count is
    // accepted. All six act on x, however, so their rows are equal and the matrix is singular.
    for (int k = 0; k < 6; k++) {
        same.push_back(std::make_shared<CoordinateConstraint>(part.get(), 0, 0.0));
    }
    // The set is added before prepare so that its constraints are initialised with the rest of the
    // model.
    model.system->addLimit(CoordinateLimit::holding(same));
    model.prepare();
    auto lines = capturedLines(
        [&] { EXPECT_THROW_MESSAGE(model.solver->runVelKine(), SingularMatrixError, "VelSolver"); });
    EXPECT_EQ(countOf(lines, "Qor: Velocity solver has encountered a singular matrix."), 1u);
}

TEST(AccIC, FreeFallUnderGravity) {
    Model model;
    auto part = model.addPart(2.5, {1.0, 2.0, 3.0}, {0.0, 0.0, 10.0}, {0, 0, 0, 1});
    model.addGravity({0.0, -1.0, -9.81});
    model.prepare();
    std::vector<std::string> lines;
    lines = capturedLines([&] {
        model.solver->runVelIC();
        model.solver->runAccIC();
    });
    // The acceleration equals gravity whatever the mass of 2.5, and without torque or spin the
    // Euler parameters do not accelerate.
    EXPECT_NEAR(part->qXddot()->at(0), 0.0, 1e-12);
    EXPECT_NEAR(part->qXddot()->at(1), -1.0, 1e-12);
    EXPECT_NEAR(part->qXddot()->at(2), -9.81, 1e-12);
    for (size_t i = 0; i < 4; i++) {
        EXPECT_NEAR(part->qEddot()->at(i), 0.0, 1e-12);
    }
    auto acc = std::dynamic_pointer_cast<AccICNewtonRaphson>(model.solver->icTypeSolver);
    ASSERT_TRUE(acc);
    // This solver has its own iteration bound, apart from iterMaxAccKine with its default of 25.
    EXPECT_EQ(acc->iterMax, 100u);
    EXPECT_EQ(countOf(lines, "Qor: Solving for acceleration initial conditions."), 1u);
    size_t convergenceLines = 0;
    for (const auto& line : lines) {
        convergenceLines += startsWith(line, "Qor: Convergence = ") ? 1 : 0;
    }
    // One convergence line is printed for each norm recorded. The velocity solve prints none, so
    // capturing both runs does not disturb the count.
    EXPECT_EQ(convergenceLines, acc->dxNormHistory->size());
}

// A torque-free body spinning about a principal axis keeps its angular velocity: with
// E = (0, 0, sin(θ/2), cos(θ/2)) and θ̇ = ω, Ë = -(ω/2)²·E.
TEST(AccIC, SteadySpinAboutAPrincipalAxis) {
    Model model;
    double th = 0.8;
    double w = 3.0;
    auto part = model.addPart(1.0, {1.0, 2.0, 3.0}, {0, 0, 0}, {0, 0, std::sin(th / 2), std::cos(th / 2)});
    part->omeOpO(col({0.0, 0.0, w}));
    model.prepare();
    capturedLines([&] {
        model.solver->runVelIC();
        model.solver->runAccIC();
    });
    auto qE = part->getqE();
    for (size_t i = 0; i < 4; i++) {
        // With ω = 3 the factor is -9/4 = -2.25, so the scalar part is -2.25 * cos(0.4), about
        // -2.072.
        EXPECT_NEAR(part->qEddot()->at(i), -(w * w / 4.0) * qE->at(i), 1e-10);
    }
    for (size_t i = 0; i < 3; i++) {
        EXPECT_NEAR(part->qXddot()->at(i), 0.0, 1e-12);
    }
}

TEST(AccIC, AFreeMasslessPartHasInfiniteAccelerations) {
    Model model;
    // Without mass or inertia nothing resists acceleration, so the part's rows leave the matrix
    // singular.
    model.addPart(0.0, {0.0, 0.0, 0.0}, {0, 0, 0}, {0, 0, 0, 1});
    model.addGravity({0.0, 0.0, -9.81});
    model.prepare();
    auto lines = capturedLines(
        [&] { EXPECT_THROW_MESSAGE(model.solver->runAccIC(), SingularMatrixError, "AccAccNewtonRaphson"); });
    // Guards the index below, which would wrap around for fewer than two lines.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2],
              "Qor: Some parts with zero masses or moment of inertias have infinite accelerations.");
    EXPECT_EQ(lines.back(), "Add masses and inertias to or properly constrain those parts.");
}

} // namespace
} // namespace Qor::test
