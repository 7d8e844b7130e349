#pragma once

// Runs a function with standard output captured and returns the text; the capture ends even when
// the function throws, so that a failing run does not swallow the report of later tests.

#include <gtest/gtest.h>

#include <string>
#include <utility>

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

} // namespace Qor::testing
