#pragma once

// LogSink: where the log lines of one System, or of one KRDLAssembly with its items, its reader,
// its parsers and the Systems it runs, are written. A host that shows the log in its own window
// gives each assembly or system a sink of its own; without one every line goes to standard output
// followed by a line end and a flush, as the host channel writes it.
//
// A sink is a value: copies share the one function they were made with (held once, never copied),
// so a function with state of its own sees every line of the assembly and of each System that the
// assembly makes and hands the sink to. The function is called on the thread that runs the
// assembly or system, once per line, with the line exactly as logString received it (no line end
// added; a line that itself holds a line end, such as "FileName = path\n", is passed as it is).
// Separate sinks share nothing, so separate assemblies may log on separate threads at once.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace Qor {

class LogSink {
public:
    using LineFunction = std::function<void(const std::string& line)>;

    // Standard output.
    LogSink() = default;
    // Each line goes to the function; an empty function means standard output. What the function
    // raises passes to the code that logged the line.
    explicit LogSink(LineFunction function);
    // Each line, a line end and a flush go to the stream, which must outlive every copy of the
    // sink.
    explicit LogSink(std::ostream& stream);

    // Hands one line to the sink.
    void write(const std::string& line) const;
    // True when the lines go to standard output.
    bool isStandardOutput() const { return !function_; }

    // What a sink of standard output does with a line: the text, a line end, a flush. Used for the
    // lines of items that belong to no assembly or system.
    static void writeStandardOutput(const std::string& line);

private:
    std::shared_ptr<const LineFunction> function_;
};

} // namespace Qor
