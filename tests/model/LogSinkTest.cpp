// The log sink a host gives: a function takes each line as it is logged, a stream takes each line
// with a line end, copies share one function, and the default writes to standard output.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/LogSink.h"
#include "model/System.h"

namespace Qor {
namespace {

TEST(LogSink, WritesEachLineWhereTheHostSaid) {
    std::ostringstream stream;
    const LogSink toStream(stream);
    toStream.write("first");
    toStream.write("two\nlines");
    EXPECT_EQ(stream.str(), "first\ntwo\nlines\n");

    ::testing::internal::CaptureStdout();
    LogSink().write("plain");
    LogSink(LogSink::LineFunction()).write("empty function");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "plain\nempty function\n");
    EXPECT_TRUE(LogSink().isStandardOutput());
    EXPECT_FALSE(toStream.isStandardOutput());
}

// A function with state of its own, copied into the system, is still the one function: every copy
// of the sink adds to the same lines.
TEST(LogSink, CopiesShareTheOneFunction) {
    std::vector<std::string> seen;
    const LogSink sink([count = 0, &seen](const std::string& line) mutable {
        seen.push_back(std::to_string(++count) + " " + line);
    });
    auto system = std::make_shared<System>("S");
    system->setLogSink(sink);
    sink.write("a");
    system->logString("b");
    LogSink copy = system->logSink();
    copy.write("c");
    EXPECT_EQ(seen, (std::vector<std::string>{"1 a", "2 b", "3 c"}));
}

} // namespace
} // namespace Qor
