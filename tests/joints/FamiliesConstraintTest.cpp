// What each constraint family is beyond its partials: the reaction shares against the physics,
// the class, type and spec text that each factory gives, the lifecycle of the multiplier and the
// equation number, the constants that take the assembled value, the branch rules of the angles,
// and the degenerate poses.

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "joints/AllowZRotationConstraintIqctJqc.h"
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
#include "numerics/Exceptions.h"
#include "symbolic/Symbolic.h"

namespace {

using namespace Qor;
using namespace constrainttest;
using kinetest::Mat3;
using kinetest::Quat;
using kinetest::Vec3;

using EndFramePtr = std::shared_ptr<EndFramec>;
using Factory = std::function<std::shared_ptr<Constraint>(EndFramePtr, EndFramePtr)>;

constexpr double pi = 3.141592653589793;

Vec3 vec(const std::shared_ptr<FullColumn<double>>& c) {
    return {c->at(0), c->at(1), c->at(2)};
}
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 scaled(const Vec3& a, double f) {
    return {f * a[0], f * a[1], f * a[2]};
}

// A unit quaternion of the rotation by angle about the unit axis (scalar last).
Quat quat(const Vec3& axis, double angle) {
    double s = std::sin(angle / 2);
    return {s * axis[0], s * axis[1], s * axis[2], std::cos(angle / 2)};
}

// Two frames on two parts, both made and posed by the caller, then the constraint through its
// life up to the position solve: local and global initialisation, input, the pre-phase.
struct Pair {
    Carrier I{Kind::qc, "PartI", 0};
    Carrier J{Kind::qc, "PartJ", 7};
    std::shared_ptr<Constraint> con;

    void start(const Factory& make) {
        I.apply();
        J.apply();
        con = make(I.pose.frame, J.pose.frame);
        con->initializeLocally();
        con->initializeGlobally();
        con->postInput();
        con->prePosIC();
    }
    // Re-poses both frames and recomputes.
    void update() {
        I.apply();
        J.apply();
        con->postPosICIteration();
    }
};

// ---- Reaction shares against the physics -------------------------------------------------

struct ReactionCase {
    const char* name;
    Factory make;
    // Expected force and torque on frame I's part for the multiplier lam, about I's origin.
    std::function<Vec3(EndFramec&, EndFramec&, double)> force;
    std::function<Vec3(EndFramec&, EndFramec&, double)> torque;
};

void PrintTo(const ReactionCase& c, std::ostream* os) {
    *os << c.name;
}

Vec3 zero3(EndFramec&, EndFramec&, double) {
    return {0, 0, 0};
}

const std::vector<ReactionCase>& reactionCases() {
    static const std::vector<ReactionCase> all = {
        // G = a·b: δG = (δθ × a)·b = δθ·(a × b).
        {"DirectionCosine",
         [](EndFramePtr i, EndFramePtr j) {
             return CREATE<DirectionCosineConstraintIqcJqc>::ConstraintWith(i, j, 2, 0);
         },
         zero3,
         [](EndFramec& i, EndFramec& j, double lam) {
             return scaled(cross(vec(i.aAjOe(2)), vec(j.aAjOe(0))), lam);
         }},
        // G = (rJ - rI)·u: force -lam·u; rotating I about its origin turns u, so δG = δθ·(u × r).
        {"Translation",
         [](EndFramePtr i, EndFramePtr j) {
             return CREATE<TranslationConstraintIqcJqc>::ConstraintWith(i, j, 1);
         },
         [](EndFramec& i, EndFramec&, double lam) { return scaled(vec(i.aAjOe(1)), -lam); },
         [](EndFramec& i, EndFramec& j, double lam) {
             Vec3 r = kinetest::add(vec(j.rOeO), vec(i.rOeO), -1.0);
             return scaled(cross(vec(i.aAjOe(1)), r), lam);
         }},
        // A force at I's origin has no moment about it.
        {"AtPoint",
         [](EndFramePtr i, EndFramePtr j) {
             return CREATE<AtPointConstraintIqcJqc>::ConstraintWith(i, j, 0);
         },
         [](EndFramec&, EndFramec&, double lam) {
             return Vec3{-lam, 0, 0};
         },
         zero3},
        {"Distance",
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             return DistanceConstraintIJ::With(i, j);
         },
         [](EndFramec& i, EndFramec& j, double lam) {
             Vec3 r = kinetest::add(vec(j.rOeO), vec(i.rOeO), -1.0);
             return scaled(r, -lam / std::sqrt(dot(r, r)));
         },
         zero3},
        // G = xI·yJ + yI·xJ.
        {"ConstVel",
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             return ConstVelConstraintIJ::With(i, j);
         },
         zero3,
         [](EndFramec& i, EndFramec& j, double lam) {
             Vec3 t = kinetest::add(cross(vec(i.aAjOe(0)), vec(j.aAjOe(1))),
                                    cross(vec(i.aAjOe(1)), vec(j.aAjOe(0))));
             return scaled(t, lam);
         }},
        // θ = atan2(y, x), x = xI·xJ, y = yI·xJ: δθ = (x·δy - y·δx) / (x² + y²).
        {"AngleZ",
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             return AngleZConstraintIJ::With(i, j);
         },
         zero3,
         [](EndFramec& i, EndFramec& j, double lam) {
             Vec3 xI = vec(i.aAjOe(0)), yI = vec(i.aAjOe(1)), xJ = vec(j.aAjOe(0));
             double x = dot(xI, xJ), y = dot(yI, xJ), d = x * x + y * y;
             return kinetest::add(scaled(cross(yI, xJ), lam * x / d), scaled(cross(xI, xJ), -lam * y / d));
         }},
    };
    return all;
}

class ReactionShares : public ::testing::TestWithParam<ReactionCase> {};

TEST_P(ReactionShares, MatchThePhysics) {
    std::mt19937 rng(11);
    Pair p;
    for (Carrier* c : {&p.I, &p.J}) {
        auto x = randomVector(rng, 3, -1, 1);
        c->pose.X = {x[0], x[1], x[2]};
        std::vector<double> e(4);
        randomE(rng, e, 0);
        double s = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2] + e[3] * e[3]);
        c->pose.E = {e[0] / s, e[1] / s, e[2] / s, e[3] / s}; // B maps to global axes for a unit E
        auto r = randomVector(rng, 3, -0.5, 0.5);
        c->pose.rpmp = {r[0], r[1], r[2]};
        c->pose.aApm = randomRotation(rng);
    }
    p.J.pose.X[0] += 2.0;
    p.start(GetParam().make);
    const double lam = 1.3;
    p.con->lam = lam;
    auto force = std::make_shared<FullColumn<double>>(3);
    auto torque = std::make_shared<FullColumn<double>>(3);
    p.con->addToJointForceI(force);
    p.con->addToJointTorqueI(torque);
    Vec3 f = GetParam().force(*p.I.pose.frame, *p.J.pose.frame, lam);
    Vec3 t = GetParam().torque(*p.I.pose.frame, *p.J.pose.frame, lam);
    for (size_t k = 0; k < 3; k++) {
        EXPECT_NEAR(force->at(k), f[k], 1e-10) << "force " << k;
        EXPECT_NEAR(torque->at(k), t[k], 1e-10) << "torque " << k;
    }
    // No multiplier, no reaction.
    p.con->lam = 0.0;
    auto none = std::make_shared<FullColumn<double>>(3);
    p.con->addToJointForceI(none);
    p.con->addToJointTorqueI(none);
    for (size_t k = 0; k < 3; k++) {
        EXPECT_EQ(none->at(k), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, ReactionShares, ::testing::ValuesIn(reactionCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Classes, types and spec texts ------------------------------------------------------------

struct KindCase {
    const char* name;
    bool driven;
    Factory make;
    std::function<bool(Constraint&)> isClass;
    ConstraintType type;
    const char* spec;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

template <typename T> std::function<bool(Constraint&)> exactly() {
    return [](Constraint& c) { return typeid(c) == typeid(T); };
}

const std::vector<KindCase>& kindCases() {
    using CT = ConstraintType;
    static const std::vector<KindCase> all = {
        {"AtPoint", false,
         [](EndFramePtr i, EndFramePtr j) {
             return CREATE<AtPointConstraintIqcJqc>::ConstraintWith(i, j, 1);
         },
         exactly<AtPointConstraintIqcJqc>(), CT::displacement, "AtPointConstraintIJY"},
        {"AtPointDriven", true,
         [](EndFramePtr i, EndFramePtr j) {
             return CREATE<AtPointConstraintIqcJqc>::ConstraintWith(i, j, 1);
         },
         exactly<AtPointConstraintIqctJqc>(), CT::essential, "AtPointConstraintIJY"},
        {"Translation", false,
         [](EndFramePtr i, EndFramePtr j) {
             return CREATE<TranslationConstraintIqcJqc>::ConstraintWith(i, j, 0);
         },
         exactly<TranslationConstraintIqcJqc>(), CT::displacement, "TranslationConstraintIxJ"},
        {"TranslationDriven", true,
         [](EndFramePtr i, EndFramePtr j) {
             return CREATE<TranslationConstraintIqcJqc>::ConstraintWith(i, j, 2);
         },
         exactly<TranslationConstraintIqctJqc>(), CT::essential, "TranslationConstraintIzJ"},
        // With always makes the plain class, even on a driven frame I.
        {"TranslationWithOnDriven", true,
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             return TranslationConstraintIJ::With(i, j, 2);
         },
         exactly<TranslationConstraintIqcJqc>(), CT::displacement, "TranslationConstraintIzJ"},
        {"TranslationAxis5", false,
         [](EndFramePtr i, EndFramePtr j) {
             return std::make_shared<TranslationConstraintIqcJqc>(i, j, 5); // never initialised: no measure
         },
         exactly<TranslationConstraintIqcJqc>(), CT::displacement, "TranslationConstraintI5J"},
        {"DirectionCosine", false,
         [](EndFramePtr i, EndFramePtr j) {
             return CREATE<DirectionCosineConstraintIqcJqc>::ConstraintWith(i, j, 1, 0);
         },
         exactly<DirectionCosineConstraintIqcJqc>(), CT::perpendicular, "DirectionCosineConstraintIyJx"},
        {"DirectionCosineDriven", true,
         [](EndFramePtr i, EndFramePtr j) {
             return CREATE<DirectionCosineConstraintIqcJqc>::ConstraintWith(i, j, 2, 0);
         },
         exactly<DirectionCosineConstraintIqctJqc>(), CT::essential, "DirectionCosineConstraintIzJx"},
        {"ConstVel", false,
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             return ConstVelConstraintIJ::With(i, j);
         },
         exactly<ConstVelConstraintIqcJqc>(), CT::essential, "ConstVelConstraintIJ"},
        {"AngleZ", false,
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             return AngleZConstraintIJ::With(i, j);
         },
         exactly<AngleZConstraintIqcJqc>(), CT::essential, "AngleZConstraintIJ"},
        {"Distance", false,
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             return DistanceConstraintIJ::With(i, j);
         },
         exactly<DistanceConstraintIqcJqc>(), CT::displacement, "DistanceConstraintIJ"},
        {"Distancexy", false,
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             return DistancexyConstraintIJ::With(i, j);
         },
         exactly<DistancexyConstraintIqcJqc>(), CT::displacement, "DistancexyConstraintIJ"},
        {"Gear", false,
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             return GearConstraintIJ::With(i, j);
         },
         exactly<GearConstraintIqcJqc>(), CT::essential, "GearConstraintIJ"},
        {"Screw", false,
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             return ScrewConstraintIJ::With(i, j);
         },
         exactly<ScrewConstraintIqcJqc>(), CT::essential, "ScrewConstraintIJ"},
        {"RackPin", false,
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             return RackPinConstraintIJ::With(i, j);
         },
         exactly<RackPinConstraintIqcJqc>(), CT::essential, "RackPinConstraintIJ"},
        {"AllowZRotation", true,
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             return AllowZRotationConstraintIqctJqc::With(i, j, 1, 0);
         },
         exactly<AllowZRotationConstraintIqctJqc>(), CT::essential, "AllowZRotationConstraintIJ"},
    };
    return all;
}

class ConstraintKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(ConstraintKinds, ClassTypeAndSpec) {
    const auto& c = GetParam();
    Carrier I(c.driven ? Kind::qct : Kind::qc, "PartI", 0);
    Carrier J(Kind::qc, "PartJ", 7);
    I.apply();
    J.apply();
    auto con = c.make(I.pose.frame, J.pose.frame);
    Constraint& made = *con;
    EXPECT_TRUE(c.isClass(made)) << made.classname();
    EXPECT_EQ(con->type(), c.type);
    EXPECT_EQ(con->constraintSpec(), c.spec);
    // Each list collects exactly the constraints of its type.
    auto self = con;
    auto essen = std::make_shared<Item::ConstraintList>();
    auto disp = std::make_shared<Item::ConstraintList>();
    auto perpen = std::make_shared<Item::ConstraintList>();
    con->fillEssenConstraints(self, essen);
    con->fillDispConstraints(self, disp);
    con->fillPerpenConstraints(self, perpen);
    EXPECT_EQ(essen->size(), c.type == ConstraintType::essential ? 1u : 0u);
    EXPECT_EQ(disp->size(), c.type == ConstraintType::displacement ? 1u : 0u);
    EXPECT_EQ(perpen->size(), c.type == ConstraintType::perpendicular ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Families, ConstraintKinds, ::testing::ValuesIn(kindCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A constraint that is not time dependent adds nothing to the velocity error, even on a driven
// frame I when made by TranslationConstraintIJ::With.
TEST(ConstraintLifecycle, PlainLevelOnDrivenFrameHasNoVelocityError) {
    Carrier I(Kind::qct, "PartI", 0);
    Carrier J(Kind::qc, "PartJ", 7);
    I.pose.r1 = {0.0, 0.0, 2.0};
    I.apply(0.5);
    J.apply(0.5);
    auto con = TranslationConstraintIJ::With(I.pose.frame, J.pose.frame, 2);
    con->initializeGlobally();
    con->preVelIC();
    con->iG = 14;
    auto err = std::make_shared<FullColumn<double>>(15);
    con->fillVelICError(err);
    EXPECT_EQ(err->at(14), 0.0);
}

// ---- Lifecycle of the multiplier, the equation number and the name ---------------------------

TEST(ConstraintLifecycle, InitialStateAndMultiplierAcrossPhases) {
    Pair p;
    p.J.pose.X = {1.0, 0.0, 0.0};
    p.start([](EndFramePtr i, EndFramePtr j) {
        return CREATE<DirectionCosineConstraintIqcJqc>::ConstraintWith(i, j, 2, 0);
    });
    EXPECT_EQ(p.con->aConstant, 0.0);
    EXPECT_EQ(p.con->lam, 0.0);
    EXPECT_EQ(p.con->iG, Constraint::notNumbered);
    ASSERT_FALSE(p.con->name.empty());
    EXPECT_EQ(p.con->name.find_first_not_of("-0123456789"), std::string::npos) << p.con->name;
    // Same orientation: z of I is perpendicular to x of J.
    EXPECT_EQ(p.con->aG, 0.0);

    p.con->iG = 3;
    p.con->lam = 2.5;
    p.con->prePosKine();
    EXPECT_EQ(p.con->lam, 2.5);
    EXPECT_EQ(p.con->iG, Constraint::notNumbered);
    p.con->lam = 2.5;
    p.con->prePosIC();
    EXPECT_EQ(p.con->lam, 0.0);
    p.con->lam = 2.5;
    p.con->preAccIC();
    EXPECT_EQ(p.con->lam, 0.0);
}

// Both frames on one part: the -1 and +1 of a point constraint fall on the same column and cancel;
// the Euler-parameter rows add.
TEST(ConstraintLifecycle, FramesOfOnePartSumOnTheSameColumns) {
    Carrier I(Kind::qc, "Part", 0);
    PoseFrame second(Kind::qc);
    I.marker->addEndFrame(second.frame);
    I.pose.E = {0.1, -0.2, 0.3, 0.9};
    I.pose.rpmp = {0.3, 0.1, -0.2};
    second.E = I.pose.E;
    second.rpmp = {-0.4, 0.5, 0.2};
    I.apply();
    second.apply(0.0);
    auto con = CREATE<AtPointConstraintIqcJqc>::ConstraintWith(I.pose.frame, second.frame, 1);
    con->initializeGlobally();
    con->prePosIC();
    con->useEquationNumbers();
    con->iG = 7;
    auto jac = std::make_shared<SparseMatrix<double>>(8, 8);
    con->fillPosKineJacob(jac);
    EXPECT_EQ(entry(jac, 7, 1), 0.0);
    auto at = std::dynamic_pointer_cast<AtPointConstraintIqcJqc>(con);
    for (size_t k = 0; k < 4; k++) {
        EXPECT_DOUBLE_EQ(entry(jac, 7, 3 + k), at->pGpEI->at(k) + at->pGpEJ->at(k));
    }
}

// ---- Constants that take the assembled value -------------------------------------------------

// I at the origin with identity axes; J placed at (x, y, z) and turned by theta about z.
Pair planar(double x, double y, double z, double theta) {
    Pair p;
    p.J.pose.X = {x, y, z};
    p.J.pose.E = quat({0, 0, 1}, theta);
    return p;
}

TEST(AssembledConstants, GearTakesThePhaseOfTheAssembly) {
    // J seen from I at angle a, I seen from J at angle b.
    auto p = planar(3.0 * std::cos(0.4), 3.0 * std::sin(0.4), 0.0, 0.25);
    p.start([](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
        auto c = GearConstraintIJ::With(i, j);
        c->radiusI = 2.0;
        c->radiusJ = 1.0;
        c->setConstant(DBL_MIN);
        return c;
    });
    auto gear = std::dynamic_pointer_cast<GearConstraintIJ>(p.con);
    double a = 0.4;             // orbit of J about I's z
    double b = 0.4 + pi - 0.25; // orbit of I about J's z, in J's turned axes
    EXPECT_NEAR(gear->orbitIeJe->value(), a, 1e-12);
    EXPECT_NEAR(gear->orbitJeIe->value(), b, 1e-12);
    EXPECT_NEAR(gear->aConstant, b + 2.0 * a, 1e-12);
    EXPECT_NEAR(gear->aG, 0.0, 1e-12);
    // Gear I turns by +d, so J's orbit seen from I falls by d: rolling without slip turns gear J
    // by -2d (the ratio of the radii), which raises I's orbit seen from J by 2d; G stays 0.
    const double d = 0.1;
    p.I.pose.E = quat({0, 0, 1}, d);
    p.J.pose.E = quat({0, 0, 1}, 0.25 - 2.0 * d);
    p.update();
    EXPECT_NEAR(gear->orbitIeJe->value(), a - d, 1e-12);
    EXPECT_NEAR(gear->aG, 0.0, 1e-12);
}

TEST(AssembledConstants, AConstantOtherThanTheSentinelStays) {
    for (int family = 0; family < 3; family++) {
        auto p = planar(1.0, 0.5, 0.3, 0.2);
        p.start([family](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
            std::shared_ptr<Constraint> c;
            if (family == 0) {
                auto g = GearConstraintIJ::With(i, j);
                g->radiusI = g->radiusJ = 1.0;
                c = g;
            } else if (family == 1) {
                c = ScrewConstraintIJ::With(i, j);
            } else {
                c = RackPinConstraintIJ::With(i, j);
            }
            c->setConstant(0.75);
            return c;
        });
        EXPECT_EQ(p.con->aConstant, 0.75) << family;
    }
}

TEST(AssembledConstants, ScrewAdvancesOnePitchPerTurn) {
    auto p = planar(0.0, 0.0, 0.4, 0.3);
    p.start([](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
        auto c = ScrewConstraintIJ::With(i, j);
        c->pitch = 0.05;
        c->setConstant(DBL_MIN);
        return c;
    });
    EXPECT_NEAR(p.con->aConstant, 2 * pi * 0.4 - 0.05 * 0.3, 1e-12);
    // One full turn in small steps, with the advance that the thread requires.
    for (int step = 1; step <= 40; step++) {
        double turned = 2 * pi * step / 40.0;
        p.J.pose.E = quat({0, 0, 1}, 0.3 + turned);
        p.J.pose.X[2] = 0.4 + 0.05 * turned / (2 * pi);
        p.update();
        EXPECT_NEAR(p.con->aG, 0.0, 1e-12) << step;
    }
    EXPECT_NEAR(p.J.pose.X[2] - 0.4, 0.05, 1e-15);
}

TEST(AssembledConstants, RackPinMovesBackByThePitchRadiusPerRadian) {
    auto p = planar(0.6, 0.2, 0.0, 0.1);
    p.start([](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
        auto c = RackPinConstraintIJ::With(i, j);
        c->pitchRadius = 0.3;
        c->setConstant(DBL_MIN);
        return c;
    });
    EXPECT_NEAR(p.con->aConstant, 0.6 + 0.3 * 0.1, 1e-12);
    EXPECT_NEAR(p.con->aG, 0.0, 1e-12);
    p.J.pose.E = quat({0, 0, 1}, 1.1);
    p.J.pose.X[0] = 0.6 - 0.3;
    p.update();
    EXPECT_NEAR(p.con->aG, 0.0, 1e-12);
}

// ---- Angle branches ---------------------------------------------------------------------------

TEST(AngleBranches, PlacedAtThePrePhaseNearestZeroThenContinuous) {
    Pair p = planar(0.0, 0.0, 0.0, 200.0 * pi / 180.0);
    p.I.apply();
    p.J.apply();
    auto con = AngleZConstraintIJ::With(p.I.pose.frame, p.J.pose.frame);
    con->setConstant(0.5);
    con->initializeLocally();
    con->initializeGlobally();
    con->postInput();
    // postInput does not reach the measure: the angle is still not set.
    EXPECT_EQ(con->aG, DBL_MIN - 0.5);
    con->prePosIC();
    EXPECT_NEAR(con->aG + 0.5, -160.0 * pi / 180.0, 1e-12);
    // Turning on in small steps to one and a half turns: the angle grows past π and 2π without
    // folding back.
    p.con = con;
    con->setConstant(0.0);
    for (int step = 0; step <= 60; step++) {
        double angle = (-160.0 + 700.0 * step / 60.0) * pi / 180.0;
        p.J.pose.E = quat({0, 0, 1}, angle);
        p.update();
    }
    EXPECT_NEAR(con->aG, 3 * pi, 1e-9);
}

// ---- Degenerate poses ---------------------------------------------------------------------------

TEST(DegeneratePoses, DistanceExamples) {
    auto p = planar(3.0, 4.0, 0.0, 0.0);
    p.start([](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
        auto c = DistanceConstraintIJ::With(i, j);
        c->setConstant(5.0);
        return c;
    });
    EXPECT_NEAR(p.con->aG, 0.0, 1e-15);
    p.con->setConstant(4.0);
    p.con->postInput();
    EXPECT_NEAR(p.con->aG, 1.0, 1e-15);
    EXPECT_THROW(
        {
            try {
                DistanceConstraintIqctJqc(p.I.pose.frame, p.J.pose.frame);
            } catch (const SimulationStoppingError& e) {
                EXPECT_STREQ(e.what(), "To be implemented.");
                throw;
            }
        },
        SimulationStoppingError);
}

TEST(DegeneratePoses, InPlaneDistanceExample) {
    auto p = planar(3.0, 4.0, 7.0, 0.0);
    p.start([](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
        auto c = DistancexyConstraintIJ::With(i, j);
        c->setConstant(5.0);
        return c;
    });
    auto dxy = std::dynamic_pointer_cast<DistancexyConstraintIqcJqc>(p.con);
    EXPECT_NEAR(dxy->aG, 0.0, 1e-12);
    const double pXJ[] = {6, 8, 0};
    for (size_t k = 0; k < 3; k++) {
        EXPECT_NEAR(dxy->pGpXJ->at(k), pXJ[k], 1e-12);
        EXPECT_NEAR(dxy->pGpXI->at(k), -pXJ[k], 1e-12);
    }
}

// A zero gradient with a residual is not handed to the solver (where it would be dropped as
// redundant and the assembly would succeed without the equation); a zero gradient where the
// equation holds is.
TEST(DegeneratePoses, ZeroGradientWithAResidualStopsTheRun) {
    struct Degenerate {
        const char* what;
        Factory make;
        double constant;
        double z; // J at (0, 0, z)
        bool stops;
    };
    const Degenerate cases[] = {
        {"coincident origins",
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             return DistanceConstraintIJ::With(i, j);
         },
         1.0, 0.0, true},
        {"point on the axis",
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             return DistancexyConstraintIJ::With(i, j);
         },
         0.5, 2.0, true},
        {"point on the axis, zero distance",
         [](EndFramePtr i, EndFramePtr j) -> std::shared_ptr<Constraint> {
             return DistancexyConstraintIJ::With(i, j);
         },
         0.0, 2.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = planar(0.0, 0.0, c.z, 0.0);
        p.start([&](EndFramePtr i, EndFramePtr j) {
            auto con = c.make(i, j);
            con->setConstant(c.constant);
            return con;
        });
        p.con->useEquationNumbers();
        p.con->iG = 14;
        auto jac = std::make_shared<SparseMatrix<double>>(15, 15);
        if (c.stops) {
            try {
                p.con->fillPosICJacob(jac);
                ADD_FAILURE() << "no error";
            } catch (const SimulationStoppingError& e) {
                EXPECT_NE(std::string(e.what()).find(p.con->name), std::string::npos) << e.what();
            }
            EXPECT_THROW(p.con->fillPosKineJacob(jac), SimulationStoppingError);
        } else {
            EXPECT_EQ(p.con->aG, 0.0);
            EXPECT_NO_THROW(p.con->fillPosICJacob(jac));
        }
    }
}

// ---- The allowed z rotation -------------------------------------------------------------------

// The drive of frame I starts from the assembled pose: its theta angle is set to the z-x-z theta
// of J relative to I's marker, on either branch of psi.
TEST(AllowZRotation, ThetaStartsFromTheAssembledPose) {
    for (double psi : {0.2, 2.0}) {
        SCOPED_TRACE(psi);
        auto part = CREATE<Part>::With("Part");
        part->setqX(kinetest::column({0.1, 0.2, 0.3}));
        part->setaAap(kinetest::matrix(kinetest::mul(kinetest::rotZ(0.3), kinetest::rotX(0.4))));
        auto marker = CREATE<MarkerFrame>::With("Marker");
        part->partFrame->addMarkerFrame(marker);
        marker->setrpmp(kinetest::column({0.5, 0.0, 0.0}));
        marker->setaApm(kinetest::matrix(kinetest::rotZ(-0.7)));
        part->partFrame->calcPostDynCorrectorIteration();
        marker->calcPostDynCorrectorIteration();
        auto frmIqc = std::dynamic_pointer_cast<EndFrameqc>(marker->endFrames->at(0));
        frmIqc->initEndFrameqct();
        auto frmI = frmIqc->endFrameqct;
        frmI->phiThePsiBlks = std::make_shared<FullColumn<std::shared_ptr<Symbolic>>>(3);
        for (size_t k = 0; k < 3; k++) {
            frmI->phiThePsiBlks->at(k) = std::make_shared<Constant>(0.0);
        }
        frmI->initializeLocally();
        // J turned relative to I's marker by the z-x-z angles (0.6, 1.1, psi).
        PoseFrame J(Kind::qc);
        Mat3 aAOm{};
        for (size_t i = 0; i < 3; i++) {
            for (size_t j = 0; j < 3; j++) {
                aAOm[i][j] = marker->aAOm->at(i)->at(j);
            }
        }
        Mat3 rel =
            kinetest::mul(kinetest::mul(kinetest::rotZ(0.6), kinetest::rotX(1.1)), kinetest::rotZ(psi));
        J.X = {1.0, 1.0, 1.0};
        J.apply(0.0);
        J.frame->aAOe = kinetest::matrix(kinetest::mul(aAOm, rel));
        auto con = AllowZRotationConstraintIqctJqc::With(frmI, J.frame, 1, 0);
        con->initializeGlobally();
        con->postInput();
        EXPECT_NEAR(frmI->phiThePsiBlks->at(1)->getValue(), 1.1, 1e-12);
        EXPECT_EQ(con->lam, 0.0);
        try {
            con->postPosIC();
            ADD_FAILURE() << "no error";
        } catch (const SimulationStoppingError& e) {
            EXPECT_STREQ(e.what(), "To be implemented.");
        }
    }
}

} // namespace
