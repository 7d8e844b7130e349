// The dragging demonstrations on the test models of testapp/: the dragging log they leave, the
// poses they drag to, the replay of the log, and how they fail on a model that lacks what they
// drag.
//
// The crank-slider: crank Part1 (radius 0.4, its frame at its centre, 0.2 from the bearing at the
// origin) at 60 degrees, rod Part2 (1.2), slider Part3 on global x. The rack and pinion: a pinion
// of pitch radius 0.5 turning about global z at the origin, the rack "rackPinion#Box" at
// (0, -0.6, 0) sliding along x; a rack travel d turns the pinion by d / 0.5.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "mechanisms/CaptureLog.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "textmodel/DemoRunFolder.h"
#include "textmodel/Demonstrations.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLItemIJ.h"
#include "textmodel/KRDLLimit.h"
#include "textmodel/KRDLSpatialItem.h"

namespace Qor::testing {
namespace {

using Vec3 = std::vector<double>;
using Mat3 = std::vector<Vec3>;

Mat3 rotz(double t) {
    return {{std::cos(t), -std::sin(t), 0.0}, {std::sin(t), std::cos(t), 0.0}, {0.0, 0.0, 1.0}};
}

Vec3 numbersOf(const std::string& line) {
    std::istringstream in(line);
    Vec3 values;
    double x;
    while (in >> x) {
        values.push_back(x);
    }
    return values;
}

void expectNear(const Vec3& a, const Vec3& b, double tol, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_NEAR(a[i], b[i], tol) << what << " [" << i << "]";
    }
}

void expectNear(const Mat3& a, const Mat3& b, double tol, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); i++) {
        expectNear(a[i], b[i], tol, what + " row " + std::to_string(i));
    }
}

// One "runDragStep" block of the dragging log: the dragged part's name and target pose.
struct DragStep {
    std::string name;
    Vec3 position;
    Mat3 rotation;
};

// The log of a drag of one part: "runPreDrag", then per step "runDragStep" and the part's name,
// position and rotation blocks at level 1, then "runPostDrag".
std::vector<DragStep> readDraggingLog(const fs::path& path) {
    auto lines = fileLines(path);
    std::vector<DragStep> steps;
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) {
        return steps;
    }
    EXPECT_EQ(lines.front(), "runPreDrag");
    EXPECT_EQ(lines.back(), "runPostDrag");
    size_t i = 1;
    while (i + 9 <= lines.size() - 1 && lines[i] == "runDragStep") {
        EXPECT_EQ(lines[i + 1], "\tName");
        EXPECT_EQ(lines[i + 3], "\tPosition3D");
        EXPECT_EQ(lines[i + 5], "\tRotationMatrix");
        EXPECT_EQ(lines[i + 2].rfind("\t\t", 0), 0u);
        DragStep step{lines[i + 2].substr(2), numbersOf(lines[i + 4]), {}};
        for (size_t k = 0; k < 3; k++) {
            step.rotation.push_back(numbersOf(lines[i + 6 + k]));
        }
        steps.push_back(step);
        i += 9;
    }
    EXPECT_EQ(i, lines.size() - 1) << "lines after the drag steps";
    return steps;
}

Vec3 positionOf(const KRDLSpatialItem& item) {
    return {item.position3D->at(0), item.position3D->at(1), item.position3D->at(2)};
}

Mat3 rotationOf(const KRDLSpatialItem& item) {
    Mat3 m(3, Vec3(3));
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            m[i][j] = item.rotationMatrix->at(i)->at(j);
        }
    }
    return m;
}

std::shared_ptr<KRDLAssembly> readModel(const std::string& path) {
    std::shared_ptr<KRDLAssembly> assembly;
    capturedLog([&] { assembly = KRDLAssembly::assemblyFromFile(path); });
    return assembly;
}

// ---- The crank-slider drags ----

struct CrankSliderCase {
    const char* label;
    void (*run)();
    bool limitsFromJoints;
};

// Test names and failure reports show the case by its label.
void PrintTo(const CrankSliderCase& c, std::ostream* os) {
    *os << c.label;
}

class DemoCrankSliderDrag : public DemoRunFolder, public ::testing::WithParamInterface<CrankSliderCase> {};

// The crank's centre starts at c0 = 0.2 (cos 60°, sin 60°, 0). The first target is c0 plus the
// first move. The crank can only turn about the bearing, so the first step leaves its centre c1
// on the circle of radius 0.2 in the plane z = 0, turned towards the target, and the second
// target is c1 plus the second move: the target minus that move lies on the circle, with the
// rotation Rz of its angle.
TEST_P(DemoCrankSliderDrag, LogHoldsBothStepsWithTheirTargets) {
    const CrankSliderCase& cc = GetParam();
    capturedLog([&] { cc.run(); });
    std::vector<std::string> expectedFiles = {"dragging.log", "runDragStep.krdl", "runPreDrag.krdl"};
    if (cc.limitsFromJoints) {
        expectedFiles.insert(expectedFiles.begin(), "assembly.krdl");
    }
    EXPECT_EQ(filesLeft(), expectedFiles);

    auto steps = readDraggingLog("dragging.log");
    ASSERT_EQ(steps.size(), 2u);
    const double th0 = std::numbers::pi / 3.0;
    const Vec3 c0 = {0.2 * std::cos(th0), 0.2 * std::sin(th0), 0.0};
    EXPECT_EQ(steps[0].name, "Part1");
    EXPECT_EQ(steps[1].name, "Part1");
    expectNear(steps[0].position, {c0[0] + 0.1, c0[1] + 0.2, c0[2] + 0.3}, 1e-9, "first target");
    expectNear(steps[0].rotation, rotz(th0), 1e-9, "first target rotation");

    Vec3 c1 = {steps[1].position[0] - 0.3, steps[1].position[1] - 0.2, steps[1].position[2] - 0.1};
    EXPECT_NEAR(c1[2], 0.0, 1e-9);
    EXPECT_NEAR(std::hypot(c1[0], c1[1]), 0.2, 1e-9);
    double th1 = std::atan2(c1[1], c1[0]);
    double thTarget = std::atan2(steps[0].position[1], steps[0].position[0]);
    EXPECT_GT(th1, th0 + 1e-4) << "the crank turned towards the target";
    EXPECT_LE(th1, thTarget + 1e-9);
    expectNear(steps[1].rotation, rotz(th1), 1e-9, "second target rotation");
}

// The snapshot holds the model with its limits: by markers, they keep the markers set on them;
// from joints, they take those of Joint1 and Joint4. The second demonstration also wrote the model
// with its limits to assembly.krdl before dragging.
TEST_P(DemoCrankSliderDrag, SnapshotHoldsTheLimitsWithTheirMarkers) {
    const CrankSliderCase& cc = GetParam();
    capturedLog([&] { cc.run(); });
    std::vector<std::string> snapshots = {"runPreDrag.krdl"};
    if (cc.limitsFromJoints) {
        snapshots.push_back("assembly.krdl");
    }
    for (const auto& file : snapshots) {
        SCOPED_TRACE(file);
        auto model = readModel(file);
        ASSERT_EQ(model->limits->size(), 2u);
        auto limit1 = model->limits->at(0);
        auto limit2 = model->limits->at(1);
        EXPECT_EQ(limit1->getName(), "Limit1");
        EXPECT_EQ(limit1->classname(), "KRDLRotationLimit");
        EXPECT_EQ(limit1->getMarkerI(), "/Assembly1/Marker2");
        EXPECT_EQ(limit1->getMarkerJ(), "/Assembly1/Part1/Marker1");
        EXPECT_EQ(limit1->type, "=>");
        EXPECT_EQ(limit1->limit, cc.limitsFromJoints ? "0.0*pi/180.0" : "30.0*pi/180.0");
        EXPECT_EQ(limit1->tol, "1.0e-9");
        EXPECT_EQ(limit2->getName(), "Limit2");
        EXPECT_EQ(limit2->classname(), "KRDLTranslationLimit");
        EXPECT_EQ(limit2->getMarkerI(), "/Assembly1/Part3/Marker2");
        EXPECT_EQ(limit2->getMarkerJ(), "/Assembly1/Marker1");
        EXPECT_EQ(limit2->type, "=<");
        EXPECT_EQ(limit2->limit, cc.limitsFromJoints ? "0.0" : "1.2");
        EXPECT_EQ(limit1->motionJoint, cc.limitsFromJoints ? "/Assembly1/Joint1" : "");
        EXPECT_EQ(limit2->motionJoint, cc.limitsFromJoints ? "/Assembly1/Joint4" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Demonstrations, DemoCrankSliderDrag,
    ::testing::Values(CrankSliderCase{"ByMarkers", &KRDLAssembly::runDraggingTest, false},
                      CrankSliderCase{"FromJoints", &KRDLAssembly::runDraggingTest2, true}),
    [](const ::testing::TestParamInfo<CrankSliderCase>& info) { return std::string(info.param.label); });

// ---- The rack and pinion ----

// The rack slides along x. The drag holds the dragged part strongly but not rigidly, so the first
// step leaves it at c1 on the slide just short of its target (0.5, -0.6, 0), the pinion lagging a
// little, and the second target is c1 plus the second move. Wherever the rack ends, the pinion
// stands turned by the rack's travel over the pitch radius 0.5.
TEST_F(DemoRunFolder, RackPinionDragFollowsTheSlideAndTurnsThePinion) {
    capturedLog([] { KRDLAssembly::runDraggingTest3(); });
    auto steps = readDraggingLog("dragging.log");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].name, "rackPinion#Box");
    EXPECT_EQ(steps[1].name, "rackPinion#Box");
    expectNear(steps[0].position, {0.5, -0.6, 0.0}, 1e-9, "first target");
    expectNear(steps[0].rotation, rotz(0.0), 1e-9, "first target rotation");
    Vec3 c1 = {steps[1].position[0] - 0.5, steps[1].position[1], steps[1].position[2]};
    EXPECT_GT(c1[0], 0.45);
    EXPECT_LE(c1[0], 0.5 + 1e-9);
    EXPECT_NEAR(c1[1], -0.6, 1e-9);
    EXPECT_NEAR(c1[2], 0.0, 1e-9);
    expectNear(steps[1].rotation, rotz(0.0), 1e-9, "second target rotation");

    std::shared_ptr<KRDLAssembly> assembly;
    capturedLog([&] { assembly = demonstrations::dragRackPinion(); });
    auto rack = assembly->partNamed("/BrisalAssembly/rackPinion#Box");
    auto pinion = assembly->partNamed("/BrisalAssembly/rackPinion#Pinion");
    ASSERT_TRUE(rack && pinion);
    Vec3 rackAt = positionOf(*rack);
    EXPECT_NEAR(rackAt[0], 1.0, 0.01);
    EXPECT_NEAR(rackAt[1], -0.6, 1e-9);
    EXPECT_NEAR(rackAt[2], 0.0, 1e-9);
    expectNear(rotationOf(*rack), rotz(0.0), 1e-9, "rack rotation");
    expectNear(rotationOf(*pinion), rotz(rackAt[0] / 0.5), 1e-9, "pinion");
    expectNear(positionOf(*pinion), {0.0, 0.0, 0.0}, 1e-9, "pinion centre");
}

// ---- Replaying the log ----

struct ReplayCase {
    const char* label;
    std::shared_ptr<KRDLAssembly> (*drag)();
    void (*logTest)();
};

// Test names and failure reports show the case by its label.
void PrintTo(const ReplayCase& c, std::ostream* os) {
    *os << c.label;
}

class DemoReplay : public DemoRunFolder, public ::testing::WithParamInterface<ReplayCase> {};

// The replay reads the snapshot into a second assembly (debug off) and replays the log: it writes
// no file and ends at the poses of the live drag. Running the whole replay demonstration once more
// overwrites the files with the same drag: the log holds that run alone.
TEST_P(DemoReplay, ReplayEndsAtTheLivePosesAndLeavesTheFiles) {
    const ReplayCase& rc = GetParam();
    std::shared_ptr<KRDLAssembly> live;
    capturedLog([&] { live = rc.drag(); });
    const std::vector<std::string> files = {"dragging.log", "runDragStep.krdl", "runPreDrag.krdl"};
    std::vector<std::string> before;
    for (const auto& f : files) {
        before.push_back(readFile(f));
    }
    auto listed = filesLeft();

    std::shared_ptr<KRDLAssembly> replay;
    capturedLog([&] { replay = demonstrations::replayDraggingLog(); });
    EXPECT_EQ(filesLeft(), listed);
    for (size_t i = 0; i < files.size(); i++) {
        EXPECT_EQ(readFile(files[i]), before[i]) << files[i];
    }
    ASSERT_EQ(replay->parts->size(), live->parts->size());
    for (const auto& part : *live->parts) {
        std::string full = part->fullName("");
        auto again = replay->partNamed(full);
        ASSERT_TRUE(again) << full;
        expectNear(positionOf(*again), positionOf(*part), 1e-9, full);
        expectNear(rotationOf(*again), rotationOf(*part), 1e-9, full);
    }

    capturedLog([&] { rc.logTest(); });
    auto log = fileLines("dragging.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), "runPreDrag"), 1);
    EXPECT_EQ(readFile("dragging.log"), before[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Demonstrations, DemoReplay,
    ::testing::Values(
        ReplayCase{"CrankSliderByMarkers", [] { return demonstrations::dragCrankSlider(false); },
                   &KRDLAssembly::runDraggingLogTest},
        ReplayCase{"CrankSliderFromJoints", [] { return demonstrations::dragCrankSlider(true); },
                   &KRDLAssembly::runDraggingLogTest2},
        ReplayCase{"RackPinion", &demonstrations::dragRackPinion, &KRDLAssembly::runDraggingLogTest3}),
    [](const ::testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.label); });

// ---- Models that lack what the demonstrations drag ----

// A run folder two levels below a scratch root whose testapp/ holds the given models.
class DemoWithOwnModels : public DemoRunFolder {
protected:
    void useRoot() {
        fs::create_directories(folder / "root" / "testapp");
        fs::create_directories(folder / "root" / "run" / "here");
        fs::current_path(folder / "root" / "run" / "here");
    }
    static void write(const std::shared_ptr<KRDLAssembly>& model, const std::string& file) {
        capturedLog([&] { model->outputFile("../../testapp/" + file); });
    }
    std::vector<std::string> runFolderFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(fs::current_path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(DemoWithOwnModels, MissingModelFileStopsBeforeAnythingIsWritten) {
    useRoot();
    for (auto run : {&KRDLAssembly::runDraggingTest, &KRDLAssembly::runDraggingTest2,
                     &KRDLAssembly::runDraggingTest3, &KRDLAssembly::runDraggingLogTest}) {
        try {
            capturedLog([&] { run(); });
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "File not found.");
        }
        EXPECT_TRUE(runFolderFiles().empty());
    }
}

// A crank-slider file with the markers and joints the limits name but no part: the access to the
// first part fails after the limits are added (and, taking them from joints, after the model was
// written), before the drag starts.
TEST_F(DemoWithOwnModels, ModelWithoutPartsFailsOnTheFirstPartBeforeTheDrag) {
    useRoot();
    auto model = KRDLAssembly::With();
    model->setName("Assembly1");
    for (const char* name : {"Marker1", "Marker2"}) {
        auto marker = KRDLMarker::With();
        marker->setName(name);
        model->addMarker(marker);
    }
    auto joint1 = KRDLRevoluteJoint::With();
    joint1->setName("Joint1");
    joint1->setMarkerI("/Assembly1/Marker2");
    joint1->setMarkerJ("/Assembly1/Marker1");
    model->addJoint(joint1);
    auto joint4 = KRDLTranslationalJoint::With();
    joint4->setName("Joint4");
    joint4->setMarkerI("/Assembly1/Marker1");
    joint4->setMarkerJ("/Assembly1/Marker2");
    model->addJoint(joint4);
    write(model, "dragCrankSlider.krdl");

    struct Case {
        void (*run)();
        std::vector<std::string> files;
    };
    for (const Case& c :
         {Case{&KRDLAssembly::runDraggingTest, {}}, Case{&KRDLAssembly::runDraggingTest2, {"assembly.krdl"}},
          Case{&KRDLAssembly::runDraggingLogTest, {}}}) {
        for (const auto& f : runFolderFiles()) {
            fs::remove(f);
        }
        try {
            capturedLog([&] { c.run(); });
            ADD_FAILURE() << "no error";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "invalid vector subscript");
        }
        EXPECT_EQ(runFolderFiles(), c.files);
    }
}

TEST_F(DemoWithOwnModels, RackPinionModelWithoutTheRackNamesTheMissingPart) {
    useRoot();
    auto model = KRDLAssembly::With();
    model->setName("BrisalAssembly");
    auto gear = KRDLPart::With();
    gear->setName("rackPinion#Gear");
    model->addPart(gear);
    write(model, "rackPinion3.krdl");
    for (auto run : {&KRDLAssembly::runDraggingTest3, &KRDLAssembly::runDraggingLogTest3}) {
        try {
            capturedLog([&] { run(); });
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("/BrisalAssembly/rackPinion#Box"), std::string::npos)
                << e.what();
        }
        EXPECT_TRUE(runFolderFiles().empty());
    }
}

} // namespace
} // namespace Qor::testing
