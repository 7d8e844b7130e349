// A crank-rocker four-bar linkage of revolute joints against the Freudenstein equation.
//
// Ground pivots A = (0, 0) and D = (d, 0), crank a at A, coupler b, rocker c at D; crank angle θ2,
// rocker angle θ4. Closing the loop B + b·u = D + c·(cos θ4, sin θ4) gives
//   K1 cos θ4 - K2 cos θ2 + K3 = cos(θ2 - θ4),  K1 = d/a, K2 = d/c, K3 = (a² - b² + c² + d²)/(2ac),
// whose solution in θ4 is 2·atan((-B ± √(B² - 4AC)) / (2A)) with A = cos θ2 - K1 - K2 cos θ2 + K3,
// B = -2 sin θ2, C = K1 - (K2 + 1) cos θ2 + K3; the minus sign is the open assembly.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "joints/AtPointJoint.h"
#include "mechanisms/CaptureLog.h"
#include "mechanisms/MechanismFixture.h"
#include "model/Units.h"

namespace Qor::testing {
namespace {

constexpr double a = 1.0, b = 3.0, c = 2.5, d = 3.0;

double rockerAngle(double th2) {
    double K1 = d / a, K2 = d / c, K3 = (a * a - b * b + c * c + d * d) / (2 * a * c);
    double A = std::cos(th2) - K1 - K2 * std::cos(th2) + K3;
    double B = -2 * std::sin(th2);
    double C = K1 - (K2 + 1) * std::cos(th2) + K3;
    return 2 * std::atan((-B - std::sqrt(B * B - 4 * A * C)) / (2 * A));
}

double freudensteinResidual(double th2, double th4) {
    double K1 = d / a, K2 = d / c, K3 = (a * a - b * b + c * c + d * d) / (2 * a * c);
    return K1 * std::cos(th4) - K2 * std::cos(th2) + K3 - std::cos(th2 - th4);
}

struct Sample {
    double t, th2, th4, rockerX, rockerY;
};

// The linkage with every length × k (masses 1, moments k²), driven from th0 at w; the rocker's
// angle and centre at every accelerated step.
std::vector<Sample> runFourBar(double k, double th0, double w, double tend, double hout) {
    double th4 = rockerAngle(th0);
    double Bx = a * std::cos(th0), By = a * std::sin(th0);
    double Cx = d + c * std::cos(th4), Cy = c * std::sin(th4);

    Mechanism mech;
    auto crank = mech.addPart("Crank", col3(k * Bx / 2, k * By / 2, 0), FullMatrix<double>::rotatez(th0), 1.0, k * k);
    auto coupler = mech.addPart("Coupler", col3(k * (Bx + Cx) / 2, k * (By + Cy) / 2, 0),
                                FullMatrix<double>::rotatez(std::atan2(Cy - By, Cx - Bx)), 1.0, k * k);
    auto rocker = mech.addPart("Rocker", col3(k * (d + Cx) / 2, k * Cy / 2, 0), FullMatrix<double>::rotatez(th4), 1.0,
                               k * k);
    auto frmA = mech.addMarker(mech.ground, "A", col3(0, 0, 0));
    auto frmD = mech.addMarker(mech.ground, "D", col3(k * d, 0, 0));
    auto crankA = mech.addMarker(crank, "A", col3(-k * a / 2, 0, 0));
    mech.addJoint<RevoluteJoint>("RevA", crankA, frmA);
    mech.addJoint<RevoluteJoint>("RevB", mech.addMarker(coupler, "B", col3(-k * b / 2, 0, 0)),
                                 mech.addMarker(crank, "B", col3(k * a / 2, 0, 0)));
    mech.addJoint<RevoluteJoint>("RevC", mech.addMarker(coupler, "C", col3(k * b / 2, 0, 0)),
                                 mech.addMarker(rocker, "C", col3(k * c / 2, 0, 0)));
    mech.addJoint<RevoluteJoint>("RevD", mech.addMarker(rocker, "D", col3(-k * c / 2, 0, 0)), frmD);
    auto drive = mech.addJoint<ZRotation>("Drive", crankA, frmA);
    drive->phiBlk = mech.linearInTime(-th0, -w);

    std::vector<Sample> samples;
    mech.addProbe([&] {
        samples.push_back({mech.system->qorTimeValue(), angleAboutZ(crank), angleAboutZ(rocker),
                           rocker->getqX()->at(0), rocker->getqX()->at(1)});
    });
    setRun(mech.solver(), tend, hout);
    capturedLog([&] { mech.system->runKINEMATIC(mech.system); });
    return samples;
}

TEST(FourBar, RockerFollowsFreudensteinOverATurn) {
    const double th0 = 0.4, w = 2 * std::numbers::pi;
    double th4 = rockerAngle(th0);
    double Bx = a * std::cos(th0), By = a * std::sin(th0);
    double Cx = d + c * std::cos(th4), Cy = c * std::sin(th4);
    ASSERT_NEAR(std::hypot(Cx - Bx, Cy - By), b, 1e-12);

    const auto samples = runFourBar(1.0, th0, w, 1.0, 0.02);
    ASSERT_GE(samples.size(), 51u);
    for (const auto& s : samples) {
        double th2 = th0 + w * s.t;
        SCOPED_TRACE(::testing::Message() << "t = " << s.t);
        EXPECT_NEAR(std::remainder(s.th2 - th2, 2 * std::numbers::pi), 0.0, 1e-8);
        EXPECT_NEAR(freudensteinResidual(th2, s.th4), 0.0, 1e-8);
        EXPECT_NEAR(std::remainder(s.th4 - rockerAngle(th2), 2 * std::numbers::pi), 0.0, 1e-8);
    }
}

// A host that builds the linkage in millimetres hands the solver every length divided by the
// length unit of the model's size, as the text model does, and multiplies the results back: the
// solver then meets the linkage at the size of the metre model, and the motion is the same.
TEST(FourBar, InMillimetresDividedByItsLengthUnitMovesAsInMetres) {
    const double th0 = 0.4, w = 2 * std::numbers::pi;
    // The size: the root mean square of the joints' marker offsets on the parts, a/2, b/2 and c/2
    // twice each.
    const double size = 1000.0 * std::sqrt((a * a + b * b + c * c) / 12.0);
    const double unit = Units::lengthUnitFor(size);
    ASSERT_EQ(unit, 1024.0);
    const auto metres = runFourBar(1.0, th0, w, 0.2, 0.02);
    const auto millimetres = runFourBar(1000.0 / unit, th0, w, 0.2, 0.02);
    ASSERT_EQ(millimetres.size(), metres.size());
    for (size_t i = 0; i < metres.size(); i++) {
        SCOPED_TRACE(::testing::Message() << "t = " << metres[i].t);
        EXPECT_EQ(millimetres[i].t, metres[i].t);
        EXPECT_NEAR(millimetres[i].th4, metres[i].th4, 1e-12);
        EXPECT_NEAR(millimetres[i].rockerX * unit, 1000.0 * metres[i].rockerX, 1e-12 * 1000.0);
        EXPECT_NEAR(millimetres[i].rockerY * unit, 1000.0 * metres[i].rockerY, 1e-12 * 1000.0);
    }
}

} // namespace
} // namespace Qor::testing
