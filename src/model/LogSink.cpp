/*
 * Passes each log line to one shared callable, or to standard output when there is none.
 */
#include "model/LogSink.h"

#include <iostream>
#include <utility>

namespace Qor {

LogSink::LogSink(LineFunction function) {
    // An empty function leaves function_ null for write to test; wrapped, it would raise
    // std::bad_function_call when called.
    if (function) {
        function_ = std::make_shared<const LineFunction>(std::move(function));
    }
}

LogSink::LogSink(std::ostream& stream)
    : function_(std::make_shared<const LineFunction>(
          [target = &stream](const std::string& line) { *target << line << std::endl; })) {}

void LogSink::write(const std::string& line) const {
    if (function_) {
        (*function_)(line);
    } else {
        writeStandardOutput(line);
    }
}

void LogSink::writeStandardOutput(const std::string& line) {
    std::cout << line << std::endl;
}

} // namespace Qor
