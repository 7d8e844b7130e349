#pragma once

// Runs a function with standard output captured and returns the text; the capture ends even when
// the function throws, so that a failing run does not swallow the report of later tests.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Qor::testing {

template <typename F> std::string capturedLog(F&& f) {
    ::testing::internal::CaptureStdout();
    try {
        std::forward<F>(f)();
    } catch (...) {
        ::testing::internal::GetCapturedStdout();
        throw;
    }
    return ::testing::internal::GetCapturedStdout();
}

// Lines of captured standard output, without their line ends; a last line without one is kept.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace Qor::testing
