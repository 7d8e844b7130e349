#pragma once

// A scratch working directory for one demonstration test. The demonstrations read their models
// as "../../testapp/…", so a run folder sits two levels below the repository root: it is made
// under the source tree's build/ folder, named after the build tree that runs the test and the
// test itself, so that tests run in parallel (or from two build trees) never share the files a
// demonstration leaves. The folder is emptied when the test starts and kept afterwards for
// inspection; the previous working directory comes back when the test ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Qor::testing {

namespace fs = std::filesystem;

// The repository root: this header lives in <root>/tests/textmodel/.
inline fs::path repositoryRoot() {
    return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

// The leaf name of the build tree that holds the running test executable (<tree>/tests/<exe>).
inline std::string buildTreeName() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.parent_path().parent_path().filename().empty()) {
        return "tree";
    }
    return exe.parent_path().parent_path().filename().string();
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> fileLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

class DemoRunFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '-';
            }
        }
        folder = repositoryRoot() / "build" / ("demo-" + buildTreeName() + "-" + name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        previous = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override { fs::current_path(previous); }

    // Files the demonstration left in the run folder, sorted.
    std::vector<std::string> filesLeft() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
    fs::path previous;
};

} // namespace Qor::testing
