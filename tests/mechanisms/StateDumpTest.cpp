// Writes the state records of the small fixtures and of the shipped example models to the file
// named by BRISAL_STATE_DUMP, so that two builds can be compared bit for bit (diff the files).
// Without the variable the test is skipped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "mechanisms/StateDump.h"
#include "textmodel/KRDLAssembly.h"

namespace Qor::testing {
namespace {

namespace fs = std::filesystem;

const fs::path examplesDir = fs::path(__FILE__).parent_path().parent_path().parent_path() / "examples" / "models";

// The log of a shipped model's run and the file written after it (its series at 17 digits).
std::string modelRecord(const fs::path& file, const fs::path& scratch) {
    std::string out = "model " + file.filename().string() + "\n";
    out += capturedLog([&] {
        auto assembly = KRDLAssembly::assemblyFromFile(file.string());
        assembly->runKINEMATIC();
        assembly->outputFile(scratch.string());
    });
    std::ifstream written(scratch);
    std::ostringstream text;
    text << written.rdbuf();
    return out + text.str();
}

TEST(StateDump, WritesTheRecordsWhenAsked) {
    const char* target = std::getenv("BRISAL_STATE_DUMP");
    if (target == nullptr) {
        GTEST_SKIP() << "BRISAL_STATE_DUMP names no file";
    }
    const dump::Preparation asItIs = [](SystemSolver&) {};
    std::ofstream out(target);
    for (int n : {1, 4, 12}) {
        auto model = dump::chain(n);
        out << "== chain " << n << "\n" << dump::runRecord(model, 30, 0.02, asItIs);
    }
    for (int n : {1, 3, 8}) {
        auto model = dump::ladder(n, true);
        out << "== ladder " << n << "\n" << dump::runRecord(model, 30, 0.02, asItIs);
    }
    out << "== re-choice\n" << dump::rechoiceRecord(asItIs);
    out << "== drag ladder 5\n" << dump::dragRecord(5, 30, [](int) { return size_t(0); }, asItIs);
    out << "== drag ladder 3, alternating\n"
        << dump::dragRecord(3, 20, [](int k) { return size_t(k % 2 == 0 ? 0 : 5); }, asItIs);
    out << "== drag with limit\n" << dump::limitDragRecord(asItIs);
    out << "== quasi-kinematic\n" << dump::quasiKinematicRecord(asItIs);
    out << "== changed settings\n" << dump::changedSettingsRecord(asItIs);
    const fs::path scratch = fs::path(target).parent_path() / "state-dump-model.krdl";
    for (const char* name : {"four-bar.krdl", "gear-pair.krdl", "pendulum.krdl", "slider-crank.krdl"}) {
        out << "== " << name << "\n" << modelRecord(examplesDir / name, scratch);
    }
    ASSERT_TRUE(out.good());
}

} // namespace
} // namespace Qor::testing
