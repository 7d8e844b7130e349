// Closed-form values of the measures at simple poses, the continuity of the angles over turns and
// their first placement, the singular poses, and the protocol's failures.

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "PoseFixture.h"
#include "kinematics/AngleZIecJec.h"
#include "kinematics/DirectionCosineIecJec.h"
#include "kinematics/DispCompIecJecIe.h"
#include "kinematics/DispCompIecJecKec.h"
#include "kinematics/DispCompIecJecO.h"
#include "kinematics/DistIecJec.h"
#include "kinematics/DistxyIecJec.h"
#include "kinematics/OrbitAngleZIecJec.h"
#include "numerics/Exceptions.h"

namespace {

using namespace Qor;
using kinetest::Kind;
using kinetest::PoseFrame;
using kinetest::Quat;
using kinetest::Vec3;

const double pi = 3.141592653589793;

// Euler parameters of a turn by angle about z, scaled to length len.
Quat aboutZ(double angle, double len = 1.0) {
    return {0.0, 0.0, len * std::sin(angle / 2), len * std::cos(angle / 2)};
}

PoseFrame frameAt(Kind kind, Vec3 X, Quat E = {0.0, 0.0, 0.0, 1.0}) {
    PoseFrame f(kind);
    f.X = X;
    f.E = E;
    f.apply(0.0);
    return f;
}

template <typename M, typename... Args> std::shared_ptr<M> ready(Args&&... args) {
    auto m = CREATE<M>::With(std::forward<Args>(args)...);
    m->initializeLocally();
    m->initializeGlobally();
    m->postInput();
    return m;
}

void expectToBeImplemented(const std::function<void()>& f) {
    try {
        f();
        ADD_FAILURE() << "expected SimulationStoppingError";
    } catch (const SimulationStoppingError& e) {
        EXPECT_STREQ(e.what(), "To be implemented.");
    }
}

void expectRow(const std::shared_ptr<FullRow<double>>& r, std::vector<double> expected, double tol = 1e-14) {
    ASSERT_EQ(r->size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_NEAR(r->at(i), expected[i], tol) << "entry " << i;
}

bool allFinite(const std::shared_ptr<FullMatrix<double>>& m) {
    for (size_t i = 0; i < m->size(); i++)
        for (size_t j = 0; j < m->at(i)->size(); j++)
            if (!std::isfinite(m->at(i)->at(j)))
                return false;
    return true;
}

TEST(KinematicProtocol, DefaultsThrowAndMeasuresAreKinematic) {
    KinematicIeJe bare;
    EXPECT_EQ(bare.frmI, nullptr);
    EXPECT_EQ(bare.frmJ, nullptr);
    EXPECT_TRUE(bare.isKineIJ());
    expectToBeImplemented([&] { bare.value(); });
    expectToBeImplemented([&] { bare.calc_value(); });
    expectToBeImplemented([&] { bare.ppvalueptpt(); });
    expectToBeImplemented([&] { bare.ppvaluepEKpt(); });
    ItemIJ other;
    EXPECT_FALSE(other.isKineIJ());
    // A level with J constant provides no J partial; the composite ones refuse the simulation hook.
    auto I = frameAt(Kind::qc, {0, 0, 0});
    auto J = frameAt(Kind::c, {1, 2, 3});
    auto dist = ready<DistIeqcJec>(I.frame, J.frame);
    expectToBeImplemented([&] { dist->pvaluepXJ(); });
    auto orbit = ready<OrbitAngleZIeqcJec>(I.frame, J.frame);
    expectToBeImplemented([&] { orbit->simUpdateAll(); });
    expectToBeImplemented([&] { orbit->pvaluept(); });
    // The in-plane distance with both frames constant has no components to build on.
    expectToBeImplemented([&] { CREATE<DistxyIecJec>::With(I.frame, J.frame); });
}

TEST(DispComp, ComponentsAlongTheAxesOfIAndOfK) {
    auto I = frameAt(Kind::qc, {0, 0, 0});
    auto J = frameAt(Kind::qc, {1, 2, 3});
    for (size_t axis = 0; axis < 3; axis++) {
        auto ie = ready<DispCompIeqcJeqcIe>(I.frame, J.frame, axis);
        auto ke = ready<DispCompIeqcJeqcKeqc>(I.frame, J.frame, I.frame, axis);
        auto o = ready<DispCompIeqcJeqcO>(I.frame, J.frame, axis);
        EXPECT_DOUBLE_EQ(ie->value(), axis + 1.0);
        EXPECT_DOUBLE_EQ(ke->value(), axis + 1.0);
        EXPECT_DOUBLE_EQ(o->value(), axis + 1.0);
        std::vector<double> u(3, 0.0);
        u[axis] = 1.0;
        expectRow(ie->pvaluepXJ(), u);
        expectRow(o->pvaluepXJ(), u);
        u[axis] = -1.0;
        expectRow(ie->pvaluepXI(), u);
        expectRow(o->pvaluepXI(), u);
    }
    // Turning I by +90 degrees about z: its x axis is the former y axis, its y axis the former -x.
    auto Iturned = frameAt(Kind::qc, {0, 0, 0}, aboutZ(pi / 2));
    EXPECT_NEAR(ready<DispCompIeqcJeqcIe>(Iturned.frame, J.frame, 0)->value(), 2.0, 1e-14);
    EXPECT_NEAR(ready<DispCompIeqcJeqcIe>(Iturned.frame, J.frame, 1)->value(), -1.0, 1e-14);
    EXPECT_NEAR(ready<DispCompIeqcJeqcO>(Iturned.frame, J.frame, 1)->value(), 2.0, 1e-14);
}

// With K = I the two sets of partials on the same coordinates add up to those of the component
// along an axis of I, the time-driven level included.
TEST(DispComp, AxisOfKWithKEqualToIAddsUpToAxisOfI) {
    PoseFrame I(Kind::qct);
    I.X = {0.3, -1.2, 0.7};
    I.E = {0.4, -0.7, 0.2, 0.9}; // not of unit length
    I.rpmp = {0.5, 0.1, -0.4};
    I.r0 = {0.1, 0.2, 0.3};
    I.r1 = {-0.4, 0.6, 0.2};
    I.r2 = {0.3, 0.1, -0.5};
    I.w1 = 0.8;
    I.w2 = -1.3;
    I.apply(0.6);
    PoseFrame J = frameAt(Kind::qc, {1.5, 0.4, -2.0}, {0.1, 0.5, -0.3, 0.6});
    for (size_t axis = 0; axis < 3; axis++) {
        auto ie = ready<DispCompIeqctJeqcIe>(I.frame, J.frame, axis);
        auto ke = ready<DispCompIeqctJeqcKeqct>(I.frame, J.frame, I.frame, axis);
        for (auto m :
             {std::static_pointer_cast<KinematicIeJe>(ie), std::static_pointer_cast<KinematicIeJe>(ke)}) {
            m->preVelIC();
            m->preAccIC();
        }
        const double tol = 1e-13;
        EXPECT_NEAR(ke->value(), ie->value(), tol);
        EXPECT_NEAR(ke->pvaluept(), ie->pvaluept(), tol);
        EXPECT_NEAR(ke->ppvalueptpt(), ie->ppvalueptpt(), tol);
        for (size_t k = 0; k < 4; k++) {
            EXPECT_NEAR(ke->pvaluepEI()->at(k) + ke->pvaluepEK()->at(k), ie->pvaluepEI()->at(k), tol);
            EXPECT_NEAR(ke->ppvaluepEIpt()->at(k) + ke->ppvaluepEKpt()->at(k), ie->ppvaluepEIpt()->at(k),
                        tol);
            for (size_t l = 0; l < 4; l++) {
                double sum = ke->ppvaluepEIpEI()->at(k)->at(l) + ke->ppvaluepEIpEK()->at(k)->at(l) +
                             ke->ppvaluepEIpEK()->at(l)->at(k) + ke->ppvaluepEKpEK()->at(k)->at(l);
                EXPECT_NEAR(sum, ie->ppvaluepEIpEI()->at(k)->at(l), tol);
                EXPECT_NEAR(ke->ppvaluepEJpEK()->at(l)->at(k), ie->ppvaluepEIpEJ()->at(k)->at(l), tol);
            }
        }
        for (size_t i = 0; i < 3; i++) {
            for (size_t k = 0; k < 4; k++) {
                EXPECT_NEAR(ke->ppvaluepXIpEK()->at(i)->at(k), ie->ppvaluepXIpEI()->at(i)->at(k), tol);
                EXPECT_NEAR(ke->ppvaluepXJpEK()->at(i)->at(k), ie->ppvaluepEIpXJ()->at(k)->at(i), tol);
            }
        }
    }
}

TEST(DirectionCosine, EqualOrientationsGiveTheIdentityAndTimePartialsKeepTheirPhase) {
    Quat e = {0.3, -0.2, 0.6, 0.7};
    auto I = frameAt(Kind::qc, {1, 0, 0}, e);
    auto J = frameAt(Kind::qc, {0, 5, 0}, {2 * e[0], 2 * e[1], 2 * e[2], 2 * e[3]});
    double n2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2] + e[3] * e[3];
    for (size_t a = 0; a < 3; a++) {
        for (size_t b = 0; b < 3; b++) {
            // The unnormalised axes are scaled by |E|²: the cosine scales by |EI|²·|EJ|².
            double expected = (a == b ? 1.0 : 0.0) * n2 * 4 * n2;
            EXPECT_NEAR(ready<DirectionCosineIeqcJeqc>(I.frame, J.frame, a, b)->value(), expected, 1e-13);
        }
    }
    // pvaluept belongs to the velocity phase: a later acceleration phase at another time keeps it.
    PoseFrame driven(Kind::qct);
    driven.w1 = 1.0;
    driven.apply(0.2);
    auto Jz = frameAt(Kind::qc, {0, 0, 0}, {0.0, 0.0, 0.0, 2.0}); // axes of length |E|² = 4
    auto dc = ready<DirectionCosineIeqctJeqc>(driven.frame, Jz.frame, 0, 1);
    dc->preVelIC();
    double atVel = dc->pvaluept();
    EXPECT_NEAR(atVel, std::cos(0.2) * 4.0, 1e-13); // x of I is (cos t, sin t, 0)
    driven.apply(0.9);
    dc->preAccIC();
    EXPECT_EQ(dc->pvaluept(), atVel);
    EXPECT_NEAR(dc->value(), std::sin(0.9) * 4.0, 1e-13);
    EXPECT_NEAR(dc->ppvalueptpt(), -std::sin(0.9) * 4.0, 1e-13);
}

// Steps J about the common z axis and recomputes the angle as a position iteration would.
template <typename M> void turnJTo(PoseFrame& J, M& m, double angle) {
    J.E = aboutZ(angle);
    J.apply(0.0);
    m.postPosICIteration();
}

TEST(AngleZ, ValueSubMeasuresAndContinuityOverTurns) {
    auto I = frameAt(Kind::qc, {0, 0, 0});
    auto J = frameAt(Kind::qc, {0, 0, 1}, aboutZ(pi / 6));
    auto angle = ready<AngleZIeqcJeqc>(I.frame, J.frame);
    EXPECT_NEAR(angle->value(), pi / 6, 1e-15);
    EXPECT_NEAR(angle->aA00IeJe->value(), std::sqrt(3.0) / 2, 1e-15);
    EXPECT_NEAR(angle->aA10IeJe->value(), 0.5, 1e-15);

    // Two full turns forward in small steps, then back: no jump anywhere.
    double previous = angle->value();
    for (int step = 1; step <= 96; step++) {
        turnJTo(J, *angle, pi / 6 + step * (4 * pi / 96));
        EXPECT_NEAR(angle->value() - previous, 4 * pi / 96, 1e-12);
        previous = angle->value();
    }
    EXPECT_NEAR(angle->value(), pi / 6 + 4 * pi, 1e-12);
    for (int step = 95; step >= 0; step--)
        turnJTo(J, *angle, pi / 6 + step * (4 * pi / 96));
    EXPECT_NEAR(angle->value(), pi / 6, 1e-12);
    // A step of more than half a turn is taken the shorter way.
    turnJTo(J, *angle, pi / 6 + 0.7 * 2 * pi);
    EXPECT_NEAR(angle->value(), pi / 6 - 0.3 * 2 * pi, 1e-12);
}

TEST(AngleZ, FirstPlacementAtInputAndWithoutIt) {
    auto I = frameAt(Kind::qc, {0, 0, 0});
    struct Placement {
        double angle;    // J about z of I
        double lo, hi;   // after postInput
        double lo0, hi0; // after a first recomputation without postInput
    };
    for (auto p : {Placement{pi, pi, pi, -pi, -pi}, Placement{1.2 * pi, pi, 1.5 * pi, -pi, -0.5 * pi},
                   Placement{-0.25 * pi, -0.25 * pi, -0.25 * pi, -0.25 * pi, -0.25 * pi}}) {
        auto J = frameAt(Kind::qc, {0, 0, 0}, aboutZ(p.angle));
        auto placed = ready<AngleZIeqcJeqc>(I.frame, J.frame);
        EXPECT_GE(placed->value(), p.lo - 1e-12);
        EXPECT_LE(placed->value(), p.hi + 1e-12);
        auto unplaced = CREATE<AngleZIeqcJeqc>::With(I.frame, J.frame);
        unplaced->initializeLocally();
        unplaced->initializeGlobally();
        unplaced->prePosIC();
        EXPECT_GE(unplaced->value(), p.lo0 - 1e-12);
        EXPECT_LE(unplaced->value(), p.hi0 + 1e-12);
    }
    // Without initialize() the sub-measures are made at local initialisation.
    auto J = frameAt(Kind::qc, {0, 0, 0}, aboutZ(0.4));
    auto bare = std::make_shared<AngleZIeqcJec>(I.frame, J.frame);
    EXPECT_EQ(bare->aA00IeJe, nullptr);
    bare->initializeLocally();
    bare->initializeGlobally();
    bare->postInput();
    EXPECT_NEAR(bare->value(), 0.4, 1e-15);
}

TEST(AngleZ, AxisXOfJAlongAxisZOfIRaisesNothingAndKeepsTheLastAngle) {
    auto I = frameAt(Kind::qc, {0, 0, 0});
    auto J = frameAt(Kind::qc, {0, 0, 0}, aboutZ(0.5));
    auto angle = ready<AngleZIeqcJeqc>(I.frame, J.frame);
    // A quarter turn about y (E = (0, 1, 0, 1), of length √2) puts axis x of J along -z of I.
    J.E = {0.0, 1.0, 0.0, 1.0};
    J.apply(0.0);
    EXPECT_NO_THROW(angle->postPosICIteration());
    EXPECT_EQ(angle->aA00IeJe->value(), 0.0);
    EXPECT_EQ(angle->aA10IeJe->value(), 0.0);
    EXPECT_DOUBLE_EQ(angle->value(), 0.5);
    EXPECT_TRUE(allFinite(angle->ppvaluepEIpEJ()));
    EXPECT_TRUE(allFinite(angle->ppvaluepEJpEJ()));
}

TEST(OrbitAngle, FirstPlacementByQuadrant) {
    auto I = frameAt(Kind::qc, {0, 0, 0});
    struct Placement {
        Vec3 rJ;
        double lo, hi;
    };
    for (auto p : {Placement{{-2, 0, 1}, pi, pi}, Placement{{0, 3, 0}, pi / 2, pi / 2},
                   Placement{{1, -1, 0}, -pi / 4, -pi / 4}, Placement{{-1, -2, 0}, pi, 1.5 * pi},
                   Placement{{0, -1, 0}, 1.5 * pi, 1.5 * pi}}) {
        auto J = frameAt(Kind::qc, p.rJ);
        auto orbit = ready<OrbitAngleZIeqcJeqc>(I.frame, J.frame);
        EXPECT_GE(orbit->value(), p.lo - 1e-12);
        EXPECT_LE(orbit->value(), p.hi + 1e-12);
    }
}

TEST(OrbitAngle, NearestBranchAndTurnsCounted) {
    auto I = frameAt(Kind::qc, {0, 0, 0});
    auto J = frameAt(Kind::qc, {std::cos(0.1), std::sin(0.1), 0});
    auto orbit = ready<OrbitAngleZIeqcJeqc>(I.frame, J.frame);
    orbit->thez = 3.0;
    orbit->postPosICIteration();
    EXPECT_NEAR(orbit->value(), 0.1, 1e-15);
    orbit->thez = 6.0;
    orbit->postPosICIteration();
    EXPECT_NEAR(orbit->value(), 0.1 + 6.283185307179586, 1e-15);

    // Circling the z axis of I twice, anticlockwise then clockwise, in small steps.
    auto circle = [&](double a) {
        J.X = {2 * std::cos(a), 2 * std::sin(a), 0.5};
        J.apply(0.0);
        orbit->postPosICIteration();
    };
    double start = orbit->value();
    for (int step = 1; step <= 50; step++)
        circle(0.1 + step * 4 * pi / 50);
    EXPECT_NEAR(orbit->value(), start + 4 * pi, 1e-12);
    for (int step = 49; step >= -50; step--)
        circle(0.1 + step * 4 * pi / 50);
    EXPECT_NEAR(orbit->value(), start - 4 * pi, 1e-12);
}

TEST(OrbitAngle, OriginOnTheAxisRaisesNothingAndKeepsFinitePartials) {
    auto I = frameAt(Kind::qc, {0, 0, 0});
    auto J = frameAt(Kind::qc, {0, 1, 0});
    auto orbit = ready<OrbitAngleZIeqcJeqc>(I.frame, J.frame);
    EXPECT_NEAR(orbit->value(), pi / 2, 1e-15);
    expectRow(orbit->pvaluepXJ(), {-1.0, 0.0, 0.0});
    J.X = {0, 0, 3};
    J.apply(0.0);
    EXPECT_NO_THROW(orbit->postPosICIteration());
    EXPECT_NEAR(orbit->value(), pi / 2, 1e-15);
    expectRow(orbit->pvaluepXJ(), {-1.0, 0.0, 0.0});
    EXPECT_TRUE(allFinite(orbit->ppvaluepXJpXJ()));
    EXPECT_TRUE(allFinite(orbit->ppvaluepEIpEJ()));
    // A measure that starts on the axis has zero partials and a finite angle.
    auto onAxis = ready<OrbitAngleZIeqcJeqc>(I.frame, J.frame);
    EXPECT_TRUE(std::isfinite(onAxis->value()));
    expectRow(onAxis->pvaluepXI(), {0.0, 0.0, 0.0});
}

TEST(OrbitAngle, AccelerationPhaseBeforeAnyPlacementPlacesTheAngle) {
    auto I = frameAt(Kind::qc, {0, 0, 0});
    auto J = frameAt(Kind::qc, {-1, -1, 0});
    auto orbit = CREATE<OrbitAngleZIeqcJec>::With(I.frame, J.frame);
    orbit->initializeLocally();
    orbit->initializeGlobally();
    orbit->preAccIC();
    EXPECT_NEAR(orbit->value(), -0.75 * pi, 1e-15);
}

TEST(Distance, ClosedFormAndCoincidentOrigins) {
    auto I = frameAt(Kind::qc, {0, 0, 0});
    auto J = frameAt(Kind::qc, {3, 4, 0});
    auto dist = ready<DistIeqcJeqc>(I.frame, J.frame);
    EXPECT_DOUBLE_EQ(dist->value(), 5.0);
    expectRow(dist->pvaluepXI(), {-0.6, -0.8, 0.0});
    expectRow(dist->pvaluepXJ(), {0.6, 0.8, 0.0});
    double u[3] = {0.6, 0.8, 0.0};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_NEAR(dist->uIeJeO->at(i), u[i], 1e-15);
        for (size_t j = 0; j < 3; j++) {
            double expected = ((i == j ? 1.0 : 0.0) - u[i] * u[j]) / 5.0;
            EXPECT_NEAR(dist->ppvaluepXJpXJ()->at(i)->at(j), expected, 1e-15);
            EXPECT_NEAR(dist->ppvaluepXIpXJ()->at(i)->at(j), -expected, 1e-15);
        }
    }
    // Coincident origins: value 0, nothing raised, the partials of the last non-zero distance.
    J.X = {0, 0, 0};
    J.apply(0.0);
    EXPECT_NO_THROW(dist->postPosICIteration());
    EXPECT_EQ(dist->value(), 0.0);
    expectRow(dist->pvaluepXJ(), {0.6, 0.8, 0.0});
    auto fresh = ready<DistIeqcJeqc>(I.frame, J.frame);
    EXPECT_EQ(fresh->value(), 0.0);
    expectRow(fresh->pvaluepXJ(), {0.0, 0.0, 0.0});
    EXPECT_TRUE(allFinite(fresh->ppvaluepEJpEJ()));
}

TEST(InPlaneDistance, ClosedFormAndPointOnTheAxis) {
    auto I = frameAt(Kind::qc, {0, 0, 0});
    auto J = frameAt(Kind::qc, {3, 4, 7});
    auto dxy = ready<DistxyIeqcJeqc>(I.frame, J.frame);
    EXPECT_DOUBLE_EQ(dxy->value(), 5.0);
    expectRow(dxy->pvaluepXJ(), {0.6, 0.8, 0.0});
    expectRow(dxy->pvaluepXI(), {-0.6, -0.8, 0.0});
    double rows[3][3] = {{0.128, -0.096, 0.0}, {-0.096, 0.072, 0.0}, {0.0, 0.0, 0.0}};
    for (size_t i = 0; i < 3; i++)
        for (size_t j = 0; j < 3; j++)
            EXPECT_NEAR(dxy->ppvaluepXJpXJ()->at(i)->at(j), rows[i][j], 1e-15);
    // Origin J on the z axis of I: D = 0, nothing raised, finite partials.
    J.X = {0, 0, -2};
    J.apply(0.0);
    EXPECT_NO_THROW(dxy->postPosICIteration());
    EXPECT_EQ(dxy->value(), 0.0);
    expectRow(dxy->pvaluepXJ(), {0.6, 0.8, 0.0});
    EXPECT_TRUE(allFinite(dxy->ppvaluepEIpEJ()));
}

} // namespace
