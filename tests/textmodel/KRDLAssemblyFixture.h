#pragma once

// Mechanisms built as text-model items in code, and a scratch working directory per test.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLItemIJ.h"
#include "textmodel/KRDLLimit.h"
#include "textmodel/KRDLMotion.h"
#include "textmodel/KRDLSettings.h"
#include "textmodel/KRDLSpatialItem.h"

namespace Qor::testing {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

// A fresh, empty folder for the running test (beside the test executable, named after the test),
// made the working directory while the object lives; the previous one comes back afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        previous = fs::current_path();
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        fs::path base = ec ? fs::temp_directory_path() : exe.parent_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : leaf) {
            if (c == '/') {
                c = '_';
            }
        }
        folder = base / "scratch-textmodel" / leaf;
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::current_path(previous, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    fs::path folder;

private:
    fs::path previous;
};

inline std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::shared_ptr<KRDLMarker> newMarker(const std::string& name, double x, double y, double z) {
    auto marker = KRDLMarker::With();
    marker->setName(name);
    marker->setPosition3D(x, y, z);
    return marker;
}

// A part "name" at (x, y, z) with unit mass at its origin and moments (1, 2, 3).
inline std::shared_ptr<KRDLPart> newPart(const std::string& name, double x, double y, double z) {
    auto part = KRDLPart::With();
    part->setName(name);
    part->setPosition3D(x, y, z);
    return part;
}

// The rotation by angle about z, as the rows of a matrix.
inline std::shared_ptr<FullMatrix<double>> rotationZ(double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    return std::make_shared<FullMatrix<double>>(
        std::initializer_list<std::initializer_list<double>>{{c, -s, 0.0}, {s, c, 0.0}, {0.0, 0.0, 1.0}});
}

// A pendulum of length 1 turning at omega about a pivot at (px, py, 0), under gravity (0, -g, 0):
// "/Assembly1/Part1", a bob of mass m at the part's origin, starts at the pivot + (1, 0, 0). The
// revolute joint "Joint1" has I on the part (its marker at the pivot, (-1, 0, 0) in part axes) and
// J on the ground; the motion "Motion1" drives it through the joint's markers.
struct Pendulum {
    Pendulum(double px, double py, double omega, double g, double m, double tend, double hout) {
        assembly = KRDLAssembly::With();
        assembly->setName("Assembly1");
        assembly->addMarker(newMarker("Marker1", px, py, 0.0));
        part = newPart("Part1", px + 1.0, py, 0.0);
        part->principalMassMarker->setMass(m);
        part->addMarker(newMarker("Marker1", -1.0, 0.0, 0.0));
        assembly->addPart(part);
        joint = KRDLRevoluteJoint::With();
        joint->setName("Joint1");
        joint->setMarkerI("/Assembly1/Part1/Marker1");
        joint->setMarkerJ("/Assembly1/Marker1");
        assembly->addJoint(joint);
        motion = KRDLRotationalMotion::With();
        motion->setName("Motion1");
        motion->setMotionJoint("/Assembly1/Joint1");
        std::ostringstream rotation;
        rotation.precision(17);
        rotation << omega << "*time";
        motion->setRotationZ(rotation.str());
        assembly->addMotion(motion);
        auto gravity = KRDLConstantGravity::With();
        gravity->setg(0.0, -g, 0.0);
        assembly->setConstantGravity(gravity);
        auto parameters = KRDLSimulationParameters::With();
        parameters->settend(tend);
        parameters->sethout(hout);
        parameters->sethmax(hout);
        assembly->setSimulationParameters(parameters);
    }

    std::shared_ptr<KRDLAssembly> assembly;
    std::shared_ptr<KRDLPart> part;
    std::shared_ptr<KRDLRevoluteJoint> joint;
    std::shared_ptr<KRDLRotationalMotion> motion;
};

// A slider-crank: crank r = 1 about the origin, driven at omega from theta0, coupler l = 3, slider
// on a guide along global x. Each part's origin is its centre, with the mass marker there.
// With s = sin θ, c = cos θ, D = √(l² - r² s²): the slider sits at x = r c + D, and
//   dx/dθ = -r s - r² s c / D,   d²x/dθ² = -r c - r² (c² - s²) / D - r⁴ s² c² / D³.
struct SliderCrank {
    static constexpr double r = 1.0;
    double l = 3.0;

    double sliderX(double th) const {
        double s = std::sin(th), c = std::cos(th);
        return r * c + std::sqrt(l * l - r * r * s * s);
    }

    SliderCrank(double theta0, double omega, double tend, double hout, double couplerLength = 3.0)
        : l(couplerLength) {
        double c = std::cos(theta0), s = std::sin(theta0), x = sliderX(theta0);
        double beta = std::atan2(-r * s, x - r * c);
        assembly = KRDLAssembly::With();
        assembly->setName("Assembly1");
        assembly->addMarker(newMarker("O", 0, 0, 0));
        auto guide = newMarker("Guide", 0, 0, 0);
        guide->setRotationMatrix(FullMatrix<double>::rotatey(kPi / 2));
        assembly->addMarker(guide);

        crank = newPart("Crank", 0.5 * r * c, 0.5 * r * s, 0);
        crank->setRotationMatrix(rotationZ(theta0));
        crank->addMarker(newMarker("A", -0.5 * r, 0, 0));
        crank->addMarker(newMarker("B", 0.5 * r, 0, 0));
        coupler = newPart("Coupler", 0.5 * (r * c + x), 0.5 * r * s, 0);
        coupler->setRotationMatrix(rotationZ(beta));
        coupler->addMarker(newMarker("B", -0.5 * l, 0, 0));
        coupler->addMarker(newMarker("C", 0.5 * l, 0, 0));
        slider = newPart("Slider", x, 0, 0);
        slider->addMarker(newMarker("C", 0, 0, 0));
        auto sliderGuide = newMarker("Guide", 0, 0, 0);
        sliderGuide->setRotationMatrix(FullMatrix<double>::rotatey(kPi / 2));
        slider->addMarker(sliderGuide);
        for (const auto& part : {crank, coupler, slider}) {
            assembly->addPart(part);
        }
        addJoint(KRDLRevoluteJoint::With(), "Crankshaft", "/Assembly1/Crank/A", "/Assembly1/O");
        addJoint(KRDLRevoluteJoint::With(), "CrankPin", "/Assembly1/Coupler/B", "/Assembly1/Crank/B");
        addJoint(KRDLRevoluteJoint::With(), "WristPin", "/Assembly1/Coupler/C", "/Assembly1/Slider/C");
        addJoint(KRDLTranslationalJoint::With(), "Slide", "/Assembly1/Guide", "/Assembly1/Slider/Guide");
        drive = KRDLRotationalMotion::With();
        drive->setName("Drive");
        drive->setMotionJoint("/Assembly1/Crankshaft");
        std::ostringstream rotation;
        rotation.precision(17);
        rotation << -theta0 << "-" << omega << "*time";
        drive->setRotationZ(rotation.str());
        assembly->addMotion(drive);
        auto parameters = KRDLSimulationParameters::With();
        parameters->settend(tend);
        parameters->sethout(hout);
        parameters->sethmax(hout);
        assembly->setSimulationParameters(parameters);
    }

    void addJoint(std::shared_ptr<KRDLJoint> joint, const std::string& name, const std::string& markerI,
                  const std::string& markerJ) {
        joint->setName(name);
        joint->setMarkerI(markerI);
        joint->setMarkerJ(markerJ);
        assembly->addJoint(joint);
    }

    std::shared_ptr<KRDLAssembly> assembly;
    std::shared_ptr<KRDLPart> crank, coupler, slider;
    std::shared_ptr<KRDLRotationalMotion> drive;
};

} // namespace Qor::testing
