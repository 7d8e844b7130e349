// Model objects used before the protocol step that builds what a call needs: each call raises
// std::invalid_argument naming the operation and the missing step instead of following an empty
// handle (the suite also runs under the address and undefined-behaviour sanitizers).

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "model/EndFrameqc.h"
#include "model/MarkerFrame.h"
#include "model/Part.h"
#include "model/PartFrame.h"
#include "numerics/CREATE.h"
#include "numerics/FullColumn.h"
#include "numerics/SparseMatrix.h"

using namespace Qor;

namespace {

// A part with one marker, made through the factory and given nothing more.
struct Fresh {
    std::shared_ptr<Part> part = CREATE<Part>::With("P");
    std::shared_ptr<MarkerFrame> marker = CREATE<MarkerFrame>::With("m");
    std::shared_ptr<EndFrameqc> frame;
    Fresh() {
        part->partFrame->addMarkerFrame(marker);
        frame = std::dynamic_pointer_cast<EndFrameqc>(marker->endFrames->at(0));
    }
};

struct Misuse {
    const char* name;
    std::function<void(Fresh&)> call;
    const char* message;
};

const Misuse kMisuses[] = {
    {"SecondPartialsOfPositionBeforeGlobalInit", [](Fresh& f) { f.frame->ppriOeOpEpE(0); },
     "EndFrameqc::ppriOeOpEpE needs the frame initialised globally."},
    {"SecondPartialsOfAxisBeforeGlobalInit", [](Fresh& f) { f.frame->ppAjOepEpE(1); },
     "EndFrameqc::ppAjOepEpE needs the frame initialised globally."},
    {"AxisPartialsBeforeAPoseUpdate",
     [](Fresh& f) {
         f.part->initializeLocally();
         f.part->initializeGlobally();
         f.frame->pAjOepET(2);
     },
     "EndFrameqc::pAjOepET needs a pose update first."},
    {"AccelerationErrorBeforeLocalInit",
     [](Fresh& f) { f.part->fillAccICIterError(std::make_shared<FullColumn<double>>(7)); },
     "Part P: fillAccICIterError needs the part initialised and its velocities solved."},
    {"AccelerationJacobianBeforeLocalInit",
     [](Fresh& f) { f.part->fillAccICIterJacob(std::make_shared<SparseMatrix<double>>(7, 7)); },
     "Part P: fillAccICIterJacob needs the part initialised and its positions solved."},
    {"MomentaBeforeLocalInit", [](Fresh& f) { f.part->calcp(); },
     "Part P: calcp needs the part initialised and its positions solved."},
};

class ModelMisuse : public ::testing::TestWithParam<Misuse> {};

TEST_P(ModelMisuse, RaisesNamingTheOperation) {
    Fresh fresh;
    try {
        GetParam().call(fresh);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Model, ModelMisuse, ::testing::ValuesIn(kMisuses),
                         [](const auto& info) { return std::string(info.param.name); });

// In the right order the same calls give their results.
TEST(ModelMisuse, TheSameCallsInProtocolOrderWork) {
    Fresh f;
    f.part->initializeLocally();
    f.part->initializeGlobally();
    f.part->partFrame->iqX = 0;
    f.part->partFrame->iqE = 3;
    f.part->postInput();
    EXPECT_EQ(f.frame->ppriOeOpEpE(0)->size(), 4u);
    EXPECT_EQ(f.frame->ppAjOepEpE(1)->size(), 4u);
    EXPECT_EQ(f.frame->pAjOepET(2)->size(), 4u);
    f.part->postPosIC();
    EXPECT_NO_THROW(f.part->postVelIC());
}

} // namespace
