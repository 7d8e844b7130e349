// The models of testapp/ that the dragging demonstrations read: each is what the writer writes
// (read and written back it is the same file, byte for byte), and each is assembled as it stands,
// so a run keeps every part at its stored pose.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "mechanisms/CaptureLog.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "textmodel/DemoRunFolder.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLItemIJ.h"
#include "textmodel/KRDLSpatialItem.h"

namespace Qor::testing {
namespace {

struct ModelCase {
    const char* label;
    const char* file;
    size_t parts, joints;
};

// Test names and failure reports show the case by its label.
void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << c.label;
}

class DemoModel : public DemoRunFolder, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(DemoModel, ReadsBackAsWrittenAndRunsAtItsStoredPose) {
    const ModelCase& mc = GetParam();
    const fs::path source = repositoryRoot() / "testapp" / mc.file;
    std::shared_ptr<KRDLAssembly> model;
    capturedLog([&] {
        model = KRDLAssembly::assemblyFromFile(source.string());
        model->outputFile("written.krdl");
    });
    ASSERT_EQ(model->parts->size(), mc.parts);
    ASSERT_EQ(model->joints->size(), mc.joints);
    EXPECT_EQ(readFile("written.krdl"), readFile(source));

    struct Pose {
        double p[3];
        double r[3][3];
    };
    // By name: a run leaves the parts sorted by name.
    std::map<std::string, Pose> stored;
    for (const auto& part : *model->parts) {
        Pose pose{};
        for (size_t i = 0; i < 3; i++) {
            pose.p[i] = part->position3D->at(i);
            for (size_t j = 0; j < 3; j++) {
                pose.r[i][j] = part->rotationMatrix->at(i)->at(j);
            }
        }
        stored[part->getName()] = pose;
    }
    capturedLog([&] { model->runKINEMATIC(); });
    EXPECT_FALSE(model->lastRunStopped()) << model->lastRunMessage();
    EXPECT_GT(model->numberOfFrames(), 2u);
    ASSERT_EQ(model->parts->size(), stored.size());
    for (const auto& part : *model->parts) {
        ASSERT_EQ(stored.count(part->getName()), 1u) << part->getName();
        const Pose& pose = stored[part->getName()];
        for (size_t i = 0; i < 3; i++) {
            EXPECT_NEAR(part->position3D->at(i), pose.p[i], 1e-9) << part->getName();
            for (size_t j = 0; j < 3; j++) {
                EXPECT_NEAR(part->rotationMatrix->at(i)->at(j), pose.r[i][j], 1e-9) << part->getName();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Testapp, DemoModel,
                         ::testing::Values(ModelCase{"CrankSlider", "dragCrankSlider.krdl", 3, 4},
                                           ModelCase{"RackPinion", "rackPinion3.krdl", 2, 3}),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                             return std::string(info.param.label);
                         });

} // namespace
} // namespace Qor::testing
