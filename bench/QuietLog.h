#pragma once

// Swallows the solver's log lines on standard output while a benchmark runs: a buffer that drops
// every character, so that the log neither costs the time of formatting into a growing string nor
// allocates (the step benchmarks count allocations).

#include <iostream>
#include <streambuf>

namespace Qor::bench {

class QuietLog {
public:
    QuietLog() : saved(std::cout.rdbuf(&sink)) {}
    ~QuietLog() { std::cout.rdbuf(saved); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    class NullBuffer : public std::streambuf {
    protected:
        int overflow(int c) override { return c; }
    };
    NullBuffer sink;
    std::streambuf* saved;
};

} // namespace Qor::bench
