// The pendulum demonstrations built in code: each runs to its initial conditions, prints what the
// run prints and leaves no file, and assembles to the pose its geometry implies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "mechanisms/CaptureLog.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "textmodel/DemoRunFolder.h"
#include "textmodel/Demonstrations.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLItemIJ.h"
#include "textmodel/KRDLMotion.h"
#include "textmodel/KRDLSpatialItem.h"

namespace Qor::testing {
namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

size_t countStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    size_t n = 0;
    for (const auto& line : lines) {
        n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
}

std::shared_ptr<KRDLPart> partNamed(KRDLAssembly& assembly, const std::string& name) {
    for (const auto& part : *assembly.parts) {
        if (part->getName() == name) {
            return part;
        }
    }
    ADD_FAILURE() << "no part " << name;
    return nullptr;
}

// The global position of a point p given in the part's axes: position3D + rotationMatrix · p.
std::vector<double> globalPoint(const KRDLPart& part, const std::vector<double>& p) {
    std::vector<double> r(3);
    for (size_t i = 0; i < 3; i++) {
        r[i] = part.position3D->at(i);
        for (size_t k = 0; k < 3; k++) {
            r[i] += part.rotationMatrix->at(i)->at(k) * p[k];
        }
    }
    return r;
}

void expectPose(const KRDLPart& part, const std::vector<double>& position, double tol) {
    for (size_t i = 0; i < 3; i++) {
        EXPECT_NEAR(part.position3D->at(i), position[i], tol) << part.getName() << " position " << i;
        for (size_t j = 0; j < 3; j++) {
            EXPECT_NEAR(part.rotationMatrix->at(i)->at(j), i == j ? 1.0 : 0.0, tol)
                << part.getName() << " rotation " << i << j;
        }
    }
}

struct PendulumCase {
    const char* label;
    void (*run)();
    std::shared_ptr<KRDLAssembly> (*build)();
    bool hasMotion;
};

// Test names and failure reports show the case by its label.
void PrintTo(const PendulumCase& c, std::ostream* os) {
    *os << c.label;
}

const PendulumCase kPendulums[] = {
    {"SinglePendulum", &KRDLAssembly::runSinglePendulum, &demonstrations::singlePendulum, true},
    {"Simplified", &KRDLAssembly::runSinglePendulumSimplified, &demonstrations::singlePendulumSimplified,
     true},
    {"SuperSimplified", &KRDLAssembly::runSinglePendulumSuperSimplified,
     &demonstrations::singlePendulumSuperSimplified, false},
    {"SuperSimplified2", &KRDLAssembly::runSinglePendulumSuperSimplified2,
     &demonstrations::singlePendulumSuperSimplified2, false},
};

class DemoPendulum : public DemoRunFolder, public ::testing::WithParamInterface<PendulumCase> {};

// With tstart = tend only the input state and the initial conditions are recorded: two "Time = "
// lines. A motion's expression, the constant 0.0, is printed once, when the solver model is built.
TEST_P(DemoPendulum, RunsToItsInitialConditionsAndLeavesNoFile) {
    const PendulumCase& pc = GetParam();
    auto lines = splitLines(capturedLog([&] { pc.run(); }));
    EXPECT_EQ(countStartingWith(lines, "Time = "), 2u);
    if (pc.hasMotion) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "0"), 1) << "the motion's expression";
    }
    EXPECT_TRUE(filesLeft().empty());

    auto assembly = pc.build();
    capturedLog([&] { assembly->runKINEMATIC(); });
    EXPECT_FALSE(assembly->lastRunStopped()) << assembly->lastRunMessage();
    EXPECT_EQ(assembly->numberOfFrames(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Demonstrations, DemoPendulum, ::testing::ValuesIn(kPendulums),
                         [](const ::testing::TestParamInfo<PendulumCase>& info) {
                             return std::string(info.param.label);
                         });

// The bar of the first three pendulums is placed with its marker on the ground's marker at the
// origin; a revolute joint held at 0.0 or a fixed joint keeps it at its input pose.
TEST(DemoPendulumPose, BarStaysAtItsInputPose) {
    for (auto build : {&demonstrations::singlePendulum, &demonstrations::singlePendulumSimplified,
                       &demonstrations::singlePendulumSuperSimplified}) {
        auto assembly = build();
        capturedLog([&] { assembly->runKINEMATIC(); });
        ASSERT_EQ(assembly->parts->size(), 1u);
        auto bar = partNamed(*assembly, "Part1");
        expectPose(*bar, {-0.1, -0.1, -0.1}, 1e-9);
        auto pivot = globalPoint(*bar, {0.1, 0.1, 0.1});
        for (double c : pivot) {
            EXPECT_NEAR(c, 0.0, 1e-9);
        }
    }
}

// The motion of the full pendulums takes its markers from the joint when it is added, and the two
// ways of setting the values (columns and matrices, or scalars) give the same model, written out
// byte for byte.
TEST_F(DemoRunFolder, FullPendulumsBuildTheSameModelAndTheMotionTakesTheJointsMarkers) {
    auto byColumns = demonstrations::singlePendulum();
    auto byScalars = demonstrations::singlePendulumSimplified();
    for (const auto& assembly : {byColumns, byScalars}) {
        ASSERT_EQ(assembly->motions->size(), 1u);
        auto motion = assembly->motions->front();
        EXPECT_EQ(motion->getMarkerI(), "/Assembly1/Marker1");
        EXPECT_EQ(motion->getMarkerJ(), "/Assembly1/Part1/Marker1");
        auto part = assembly->parts->front();
        EXPECT_DOUBLE_EQ(part->principalMassMarker->mass, 0.2);
        EXPECT_DOUBLE_EQ(part->principalMassMarker->density, 10.0);
        EXPECT_DOUBLE_EQ(part->principalMassMarker->momentOfInertias->at(1), 0.016833333333333);
        EXPECT_DOUBLE_EQ(part->principalMassMarker->position3D->at(0), 0.5);
        EXPECT_DOUBLE_EQ(assembly->principalMassMarker->mass, 0.0);
        EXPECT_EQ(assembly->notes, "");
    }
    capturedLog([&] {
        byColumns->outputFile("byColumns.krdl");
        byScalars->outputFile("byScalars.krdl");
    });
    std::string columns = readFile("byColumns.krdl");
    EXPECT_FALSE(columns.empty());
    EXPECT_EQ(columns, readFile("byScalars.krdl"));
}

// part2 hangs on a revolute joint about z at part1's marker2, (20, 10, 0), but its own marker2
// is placed 50 and 10 away from its frame at (20, 10, 0): the assembly brings that marker onto
// the joint, turning part2 about z at most, while part1 stays welded at the origin.
TEST(DemoPendulumPose, SecondPartIsBroughtOntoItsRevoluteJoint) {
    auto assembly = demonstrations::singlePendulumSuperSimplified2();
    capturedLog([&] { assembly->runKINEMATIC(); });
    EXPECT_FALSE(assembly->lastRunStopped()) << assembly->lastRunMessage();
    auto part1 = partNamed(*assembly, "part1");
    auto part2 = partNamed(*assembly, "part2");
    expectPose(*part1, {0.0, 0.0, 0.0}, 1e-9);
    auto joint = globalPoint(*part2, {50.0, 10.0, 0.0});
    EXPECT_NEAR(joint[0], 20.0, 1e-7);
    EXPECT_NEAR(joint[1], 10.0, 1e-7);
    EXPECT_NEAR(joint[2], 0.0, 1e-7);
    // Its z axis stays along global z.
    EXPECT_NEAR(part2->rotationMatrix->at(2)->at(2), 1.0, 1e-9);
    EXPECT_NEAR(part2->position3D->at(2), 0.0, 1e-7);
}

} // namespace
} // namespace Qor::testing
