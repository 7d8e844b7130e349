// An example host that builds its mechanism in code, runs it and drags a part, as a CAD program
// does when a user assembles parts on screen, presses "run" and then pulls a part with the mouse.
//
// The mechanism is a slider-crank in the global xy plane: the crank (length r) turns about the
// origin, the coupler (length l) joins the crank pin to the slider, and the slider moves along
// global x. With the crank at angle θ, s = sin θ and c = cos θ, the slider stands at
//   x(θ) = r c + √(l² − r² s²).
// A rotational motion turns the crank at ω from θ0 during the run. Then the drive is taken out and
// the user drags the crank further round by steps: the solver re-assembles the coupler and the
// slider around it. Each printed slider position is checked against x(θ); the program exits 1 if
// one is off.
//
// The solver's log goes to the host's own sink, here standard error with a prefix; the results
// go to standard output.

#include <cmath>
#include <iostream>
#include <memory>
#include <numbers>
#include <string>

#include "model/LogSink.h"
#include "numerics/FullMatrix.h"
#include "textmodel/KRDLAssembly.h"

namespace {

using Qor::FullMatrix;
using Qor::KRDLAssembly;
using Qor::KRDLMarker;
using Qor::KRDLPart;

constexpr double r = 1.0, l = 3.0;
constexpr double theta0 = 0.3, omega = 1.0, tend = 1.0, hout = 0.25;

double sliderX(double theta) {
    const double s = std::sin(theta), c = std::cos(theta);
    return r * c + std::sqrt(l * l - r * r * s * s);
}

std::shared_ptr<KRDLMarker> marker(const std::string& name, double x, double y) {
    auto m = KRDLMarker::With();
    m->setName(name);
    m->setPosition3D(x, y, 0.0);
    return m;
}

std::shared_ptr<KRDLPart> part(const std::string& name, double x, double y, double angle) {
    auto p = KRDLPart::With();
    p->setName(name);
    p->setPosition3D(x, y, 0.0);
    p->setRotationMatrix(FullMatrix<double>::rotatez(angle));
    return p;
}

template <typename Joint>
void connect(KRDLAssembly& assembly, const std::string& name, const std::string& markerI,
             const std::string& markerJ) {
    auto joint = Joint::With();
    joint->setName(name);
    joint->setMarkerI(markerI);
    joint->setMarkerJ(markerJ);
    assembly.addJoint(joint);
}

struct SliderCrank {
    std::shared_ptr<KRDLAssembly> assembly;
    std::shared_ptr<KRDLPart> crank, coupler, slider;

    // The crank's pose at angle theta: its centre half way along it.
    void placeCrank(double theta) const {
        crank->setPosition3D(0.5 * r * std::cos(theta), 0.5 * r * std::sin(theta), 0.0);
        crank->setRotationMatrix(FullMatrix<double>::rotatez(theta));
    }
    double crankAngle() const {
        const auto& p = *crank->getPosition3D();
        return std::atan2(p[1], p[0]);
    }
    double sliderPosition() const { return (*slider->getPosition3D())[0]; }
};

SliderCrank build() {
    SliderCrank m;
    m.assembly = KRDLAssembly::With();
    m.assembly->setName("Assembly1");
    m.assembly->addMarker(marker("O", 0.0, 0.0));
    // The slide's axis is the z axis of its markers: turned onto global x.
    auto guide = marker("Guide", 0.0, 0.0);
    guide->setRotationMatrix(FullMatrix<double>::rotatey(std::numbers::pi / 2.0));
    m.assembly->addMarker(guide);

    const double s = std::sin(theta0), c = std::cos(theta0), x = sliderX(theta0);
    const double beta = std::atan2(-r * s, x - r * c);
    m.crank = part("Crank", 0.5 * r * c, 0.5 * r * s, theta0);
    m.crank->addMarker(marker("A", -0.5 * r, 0.0));
    m.crank->addMarker(marker("B", 0.5 * r, 0.0));
    m.coupler = part("Coupler", 0.5 * (r * c + x), 0.5 * r * s, beta);
    m.coupler->addMarker(marker("B", -0.5 * l, 0.0));
    m.coupler->addMarker(marker("C", 0.5 * l, 0.0));
    m.slider = part("Slider", x, 0.0, 0.0);
    m.slider->addMarker(marker("C", 0.0, 0.0));
    auto slide = marker("Guide", 0.0, 0.0);
    slide->setRotationMatrix(FullMatrix<double>::rotatey(std::numbers::pi / 2.0));
    m.slider->addMarker(slide);
    for (const auto& p : {m.crank, m.coupler, m.slider}) {
        m.assembly->addPart(p);
    }

    connect<Qor::KRDLRevoluteJoint>(*m.assembly, "Crankshaft", "/Assembly1/Crank/A", "/Assembly1/O");
    connect<Qor::KRDLRevoluteJoint>(*m.assembly, "CrankPin", "/Assembly1/Coupler/B", "/Assembly1/Crank/B");
    connect<Qor::KRDLRevoluteJoint>(*m.assembly, "WristPin", "/Assembly1/Coupler/C", "/Assembly1/Slider/C");
    connect<Qor::KRDLTranslationalJoint>(*m.assembly, "Slide", "/Assembly1/Guide", "/Assembly1/Slider/Guide");

    // The motion acts between the crankshaft's markers: frame I on the crank turned against frame
    // J on the ground by RotationZ, so the crank turns by θ0 + ω t when RotationZ = −θ0 − ω t.
    auto drive = Qor::KRDLRotationalMotion::With();
    drive->setName("Drive");
    drive->setMotionJoint("/Assembly1/Crankshaft");
    drive->setRotationZ("-0.3 - 1.0*time");
    static_assert(theta0 == 0.3 && omega == 1.0, "the drive's text holds theta0 and omega");
    m.assembly->addMotion(drive);

    // From 0 to tend, an output every hout, steps no longer than an output.
    auto settings = Qor::KRDLSimulationParameters::With();
    settings->settend(tend);
    settings->sethmax(hout);
    settings->sethout(hout);
    m.assembly->setSimulationParameters(settings);
    return m;
}

// Prints one row and answers whether the slider stands where x(θ) says.
bool report(const char* what, double t, double theta, double x) {
    const double expected = sliderX(theta);
    const bool ok = std::abs(x - expected) <= 1e-8;
    std::cout << what << " t=" << t << " crank=" << theta << " slider=" << x << " expected=" << expected
              << (ok ? "" : "  WRONG") << '\n';
    return ok;
}

} // namespace

int main() {
    std::cout.precision(10);
    bool ok = true;
    try {
        SliderCrank m = build();
        // Every line of this assembly, of its reader and parsers and of the solver systems it makes
        // goes through the host's sink; another assembly may have a sink of its own on another
        // thread.
        m.assembly->setLogSink(Qor::LogSink([](const std::string& line) { std::cerr << "solver| " << line << '\n'; }));

        m.assembly->runKINEMATIC();
        if (m.assembly->lastRunStopped()) {
            std::cerr << "drag_in_code: the run stopped: " << m.assembly->lastRunReport() << '\n';
            return 1;
        }
        // One entry per output: the input state, the initial conditions, then each output time.
        const auto& times = *m.assembly->times;
        for (size_t i = 0; i < times.size(); i++) {
            ok &= report("run", times[i], (*m.crank->bryzs)[i], (*m.slider->xs)[i]);
        }

        // The user drags the crank round by 15° at a time; the drive would hold it, so it goes.
        m.assembly->motions->clear();
        m.assembly->runPreDrag();
        double theta = m.crankAngle();
        for (int step = 1; step <= 4; step++) {
            theta += 15.0 * std::numbers::pi / 180.0;
            m.placeCrank(theta);
            m.assembly->runDragStep(std::make_shared<KRDLAssembly::PartList>(1, m.crank));
            ok &= report("drag", 0.0, m.crankAngle(), m.sliderPosition());
        }
        m.assembly->runPostDrag();
        ok &= report("released", 0.0, m.crankAngle(), m.sliderPosition());
    } catch (const std::exception& e) {
        std::cerr << "drag_in_code: " << e.what() << '\n';
        return 1;
    }
    if (!ok) {
        std::cerr << "drag_in_code: a slider position differs from the closed form\n";
        return 1;
    }
    return 0;
}
