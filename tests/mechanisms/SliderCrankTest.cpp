// A slider-crank built from three-dimensional joints: crank on a revolute driven at constant rate,
// coupler with revolutes at both ends, slider on a translational joint. The planar loop closes
// with three more constraints than it has freedoms; the assembly removes and reports them.
//
// With crank r, coupler l, θ = θ0 + ω·t, s = sin θ, c = cos θ and D = √(l² - r² s²), the slider
// sits at x = r c + D, and
//   dx/dθ   = -r s - r² s c / D,
//   d²x/dθ² = -r c - r² (c² - s²) / D - r⁴ s² c² / D³,
// so v = ω dx/dθ and a = ω² d²x/dθ².

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "joints/AtPointJoint.h"
#include "joints/InLineJoint.h"
#include "mechanisms/CaptureLog.h"
#include "mechanisms/MechanismFixture.h"

namespace Qor::testing {
namespace {

struct SliderCrank {
    static constexpr double r = 1.0, l = 3.0, th0 = 0.2, w = 2.0 * std::numbers::pi;
    Mechanism mech;
    std::shared_ptr<Part> crank, coupler, slider;
    std::vector<std::shared_ptr<Joint>> joints;

    static double sliderX(double th) {
        double s = std::sin(th), c = std::cos(th);
        return r * c + std::sqrt(l * l - r * r * s * s);
    }

    SliderCrank() {
        double c = std::cos(th0), s = std::sin(th0), x = sliderX(th0);
        double beta = std::atan2(-r * s, x - r * c);
        crank = mech.addPart("Crank", col3(0.5 * r * c, 0.5 * r * s, 0), FullMatrix<double>::rotatez(th0));
        coupler = mech.addPart("Coupler", col3(0.5 * (r * c + x), 0.5 * r * s, 0),
                               FullMatrix<double>::rotatez(beta));
        slider = mech.addPart("Slider", col3(x, 0, 0), FullMatrix<double>::identitysptr(3));
        auto frmO = mech.addMarker(mech.ground, "O", col3(0, 0, 0));
        // The slide runs along global x: the translational joint's z axes point along x.
        auto alongX = FullMatrix<double>::rotatey(std::numbers::pi / 2);
        auto frmGuide = mech.addMarker(mech.ground, "Guide", col3(0, 0, 0), alongX);
        auto frmCrankA = mech.addMarker(crank, "A", col3(-0.5 * r, 0, 0));
        auto frmCrankB = mech.addMarker(crank, "B", col3(0.5 * r, 0, 0));
        auto frmCouplerB = mech.addMarker(coupler, "B", col3(-0.5 * l, 0, 0));
        auto frmCouplerC = mech.addMarker(coupler, "C", col3(0.5 * l, 0, 0));
        auto frmSliderC = mech.addMarker(slider, "C", col3(0, 0, 0));
        auto frmSliderGuide = mech.addMarker(slider, "Guide", col3(0, 0, 0), alongX);

        joints.push_back(mech.addJoint<RevoluteJoint>("Crankshaft", frmCrankA, frmO));
        joints.push_back(mech.addJoint<RevoluteJoint>("CrankPin", frmCouplerB, frmCrankB));
        joints.push_back(mech.addJoint<RevoluteJoint>("WristPin", frmCouplerC, frmSliderC));
        joints.push_back(mech.addJoint<TranslationalJoint>("Slide", frmGuide, frmSliderGuide));
        auto drive = mech.addJoint<ZRotation>("Drive", frmCrankA, frmO);
        drive->phiBlk = mech.linearInTime(-th0, -w);
    }
};

TEST(SliderCrankTest, SliderFollowsTheClosedFormOverATurn) {
    SliderCrank sc;
    struct Sample {
        double t, x, v, a, crankAngle;
    };
    std::vector<Sample> samples;
    sc.mech.addProbe([&] {
        samples.push_back({sc.mech.system->qorTimeValue(), sc.slider->qX()->at(0), sc.slider->qXdot()->at(0),
                           sc.slider->qXddot()->at(0), angleAboutZ(sc.crank)});
    });
    setRun(sc.mech.solver(), 1.0, 0.025);
    auto lines = linesOf(capturedLog([&] { sc.mech.system->runKINEMATIC(sc.mech.system); }));

    ASSERT_GE(samples.size(), 41u);
    const double r = SliderCrank::r, l = SliderCrank::l, w = SliderCrank::w;
    for (const auto& s : samples) {
        double th = SliderCrank::th0 + w * s.t, sn = std::sin(th), c = std::cos(th);
        double D = std::sqrt(l * l - r * r * sn * sn);
        double dx = -r * sn - r * r * sn * c / D;
        double ddx =
            -r * c - r * r * (c * c - sn * sn) / D - std::pow(r, 4) * sn * sn * c * c / std::pow(D, 3);
        SCOPED_TRACE(::testing::Message() << "t = " << s.t);
        EXPECT_NEAR(std::remainder(s.crankAngle - th, 2 * std::numbers::pi), 0.0, 1e-8);
        EXPECT_NEAR(s.x, SliderCrank::sliderX(th), 1e-8);
        EXPECT_NEAR(s.v, w * dx, 1e-6);
        EXPECT_NEAR(s.a, w * w * ddx, 1e-5);
    }

    // The loop's three surplus constraints are out-of-plane ones: the search takes the
    // perpendicular (orientation) equations last, and the driven crankshaft's equations, on the
    // time-driven frame, are essential and kept. The assembly is repeated with every constraint
    // restored until the removal repeats itself, so three reports appear; each joint names its own.
    std::vector<std::string> report;
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i].find("has the following constraint(s) removed: ") != std::string::npos) {
            report.push_back(lines[i]);
            for (size_t k = i + 1; k < lines.size() && lines[k].rfind("Qor:     ", 0) == 0; k++) {
                report.push_back(lines[k]);
            }
        }
    }
    const std::string crankPin = "Qor: RevoluteJoint CrankPin has the following constraint(s) removed: ";
    const std::string wristPin = "Qor: RevoluteJoint WristPin has the following constraint(s) removed: ";
    const std::string zx = "Qor:     RedundantConstraintDirectionCosineConstraintIzJx";
    const std::string zy = "Qor:     RedundantConstraintDirectionCosineConstraintIzJy";
    std::vector<std::string> expected = {
        crankPin, zx,
        zy,       "Qor: TranslationalJoint Slide has the following constraint(s) removed: ",
        zx,       crankPin,
        zx,       zy,
        wristPin, zx,
        crankPin, zx,
        zy,       wristPin,
        zx,
    };
    EXPECT_EQ(report, expected);
    size_t removed = 0;
    for (const auto& j : sc.joints) {
        auto redundant = std::make_shared<Item::ConstraintList>();
        j->fillRedundantConstraints(redundant);
        removed += redundant->size();
    }
    EXPECT_EQ(removed, 3u);
}

} // namespace
} // namespace Qor::testing
