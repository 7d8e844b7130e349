// Joints used before connectsItoJ, or connected to empty handles: every call that needs the end
// frames says so instead of following an empty handle.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "joints/AtPointJoint.h"
#include "joints/CompoundJoint.h"
#include "joints/GearJoint.h"
#include "joints/PrescribedMotion.h"
#include "model/EndFrameqc.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"

using namespace Qor;

namespace {

struct Unconnected {
    const char* name;
    std::function<std::shared_ptr<Joint>()> make;
};

const Unconnected kJoints[] = {
    {"RevoluteJoint", [] { return std::static_pointer_cast<Joint>(CREATE<RevoluteJoint>::With("j")); }},
    {"SphSphJoint", [] { return std::static_pointer_cast<Joint>(CREATE<SphSphJoint>::With("j")); }},
    {"GearJoint", [] { return std::static_pointer_cast<Joint>(CREATE<GearJoint>::With("j")); }},
    {"ScrewJoint", [] { return std::static_pointer_cast<Joint>(CREATE<ScrewJoint>::With("j")); }},
    {"ZRotation", [] { return std::static_pointer_cast<Joint>(CREATE<ZRotation>::With("j")); }},
};

class UnconnectedJoint : public ::testing::TestWithParam<Unconnected> {};

TEST_P(UnconnectedJoint, SaysItIsNotConnected) {
    const std::string expected = std::string(GetParam().name) + " j is not connected to two end frames.";
    const std::function<void(Joint&)> uses[] = {
        [](Joint& j) { j.stateData(); },
        [](Joint& j) { j.aFIeJtIe(); },
        [](Joint& j) { j.aTIeJtIe(); },
        [](Joint& j) { j.initializeGlobally(); },
    };
    for (const auto& use : uses) {
        auto joint = GetParam().make();
        try {
            use(*joint);
            FAIL() << "no exception";
        } catch (const SimulationStoppingError& e) {
            EXPECT_EQ(e.what(), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Joints, UnconnectedJoint, ::testing::ValuesIn(kJoints),
                         [](const auto& info) { return std::string(info.param.name); });

// The joints that connect copies of the given frames need the frames themselves.
TEST(UnconnectedJoint, CopiesOfEmptyEndFramesAreRefused) {
    auto frame = CREATE<EndFrameqc>::With();
    for (auto joint : {std::static_pointer_cast<Joint>(CREATE<ScrewJoint>::With("s")),
                       std::static_pointer_cast<Joint>(CREATE<RackPinJoint>::With("s"))}) {
        try {
            joint->connectsItoJ(frame, nullptr);
            FAIL() << "connected";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), joint->classname() + " s: an end frame handle is empty.");
        }
    }
}

} // namespace
