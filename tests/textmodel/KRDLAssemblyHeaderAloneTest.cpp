// What a host reads from a run needs KRDLAssembly.h alone: the output times, every part's and
// connector's series. This file includes nothing else of the library on purpose.

#include "textmodel/KRDLAssembly.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#if defined(BRISAL_MODELS_DIR)

namespace {

TEST(KRDLAssemblyHeaderAlone, ReadsEverySeriesOfARun) {
    std::ostringstream log;
    auto assembly = Qor::KRDLAssembly::assemblyFromFile(BRISAL_MODELS_DIR "/slider-crank.krdl", Qor::LogSink(log));
    assembly->runKINEMATIC();
    EXPECT_NE(log.str().find("Time = "), std::string::npos);
    ASSERT_FALSE(assembly->lastRunStopped()) << assembly->lastRunMessage();

    const size_t n = assembly->times->size();
    const double tend = assembly->simulationParameters->tend;
    EXPECT_DOUBLE_EQ(assembly->times->back(), tend);
    ASSERT_FALSE(assembly->parts->empty());
    for (const auto& part : *assembly->parts) {
        EXPECT_EQ(part->xs->size(), n);
        EXPECT_EQ(part->vxs->size(), n);
        EXPECT_EQ(part->alpzs->size(), n);
    }
    ASSERT_FALSE(assembly->joints->empty());
    for (const auto& joint : *assembly->joints) {
        EXPECT_EQ(joint->fxs->size(), n);
        EXPECT_EQ(joint->tzs->size(), n);
    }
    ASSERT_FALSE(assembly->motions->empty());
    for (const auto& motion : *assembly->motions) {
        EXPECT_EQ(motion->tzs->size(), n);
    }
}

} // namespace

#endif
