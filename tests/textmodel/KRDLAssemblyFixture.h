#pragma once

// Mechanisms built as text-model items in code, and a scratch working directory per test.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLItemIJ.h"
#include "textmodel/KRDLLimit.h"
#include "textmodel/KRDLMotion.h"
#include "textmodel/KRDLSettings.h"
#include "textmodel/KRDLSpatialItem.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"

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

} // namespace Qor::testing
