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

TEST(FourBar, RockerFollowsFreudensteinOverATurn) {
    const double th0 = 0.4, w = 2 * std::numbers::pi;
    double th4 = rockerAngle(th0);
    double Bx = a * std::cos(th0), By = a * std::sin(th0);
    double Cx = d + c * std::cos(th4), Cy = c * std::sin(th4);
    ASSERT_NEAR(std::hypot(Cx - Bx, Cy - By), b, 1e-12);

    Mechanism mech;
    auto crank = mech.addPart("Crank", col3(Bx / 2, By / 2, 0), FullMatrix<double>::rotatez(th0));
    auto coupler = mech.addPart("Coupler", col3((Bx + Cx) / 2, (By + Cy) / 2, 0),
                                FullMatrix<double>::rotatez(std::atan2(Cy - By, Cx - Bx)));
    auto rocker = mech.addPart("Rocker", col3((d + Cx) / 2, Cy / 2, 0), FullMatrix<double>::rotatez(th4));
    auto frmA = mech.addMarker(mech.ground, "A", col3(0, 0, 0));
    auto frmD = mech.addMarker(mech.ground, "D", col3(d, 0, 0));
    auto crankA = mech.addMarker(crank, "A", col3(-a / 2, 0, 0));
    mech.addJoint<RevoluteJoint>("RevA", crankA, frmA);
    mech.addJoint<RevoluteJoint>("RevB", mech.addMarker(coupler, "B", col3(-b / 2, 0, 0)),
                                 mech.addMarker(crank, "B", col3(a / 2, 0, 0)));
    mech.addJoint<RevoluteJoint>("RevC", mech.addMarker(coupler, "C", col3(b / 2, 0, 0)),
                                 mech.addMarker(rocker, "C", col3(c / 2, 0, 0)));
    mech.addJoint<RevoluteJoint>("RevD", mech.addMarker(rocker, "D", col3(-c / 2, 0, 0)), frmD);
    auto drive = mech.addJoint<ZRotation>("Drive", crankA, frmA);
    drive->phiBlk = mech.linearInTime(-th0, -w);

    struct Sample {
        double t, th2, th4;
    };
    std::vector<Sample> samples;
    mech.addProbe([&] {
        samples.push_back({mech.system->qorTimeValue(), angleAboutZ(crank), angleAboutZ(rocker)});
    });
    setRun(mech.solver(), 1.0, 0.02);
    capturedLog([&] { mech.system->runKINEMATIC(mech.system); });

    ASSERT_GE(samples.size(), 51u);
    for (const auto& s : samples) {
        double th2 = th0 + w * s.t;
        SCOPED_TRACE(::testing::Message() << "t = " << s.t);
        EXPECT_NEAR(std::remainder(s.th2 - th2, 2 * std::numbers::pi), 0.0, 1e-8);
        EXPECT_NEAR(freudensteinResidual(th2, s.th4), 0.0, 1e-8);
        EXPECT_NEAR(std::remainder(s.th4 - rockerAngle(th2), 2 * std::numbers::pi), 0.0, 1e-8);
    }
}

} // namespace
} // namespace Qor::testing
