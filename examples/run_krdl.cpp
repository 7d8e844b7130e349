// brisal_run: reads a .krdl model, runs its kinematics and writes the motion as CSV.
//
//   brisal_run MODEL.krdl [-o FILE] [--write FILE] [--log FILE] [-v] [--tend T] [--hout H]
//                         [--velocities] [--accelerations]
//   brisal_run --help | --version
//
// The CSV goes to standard output (or the file of -o) and nothing else does: a header row, then
// one row per output as the series hold them (the input state, the initial conditions, then each
// output time), with the time, every part's position and Bryant angles, the reaction force and
// torque (about the global origin) of every joint and motion, the velocities and accelerations
// asked for, and last the phase of the row. The solver's log goes to the file of --log, and to
// standard error with -v; a run that succeeds writes nothing else. --write stores the model with
// its time series in the .krdl format. A model "-" is read from standard input, an output "-" is
// standard output. Every file written is an OutputFile: a link is followed, a regular file is
// replaced whole once the new text is complete, a device or FIFO is written in place; the outputs
// are completed first and renamed over their targets together, so that a failing one replaces
// none. SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the temporary files before the program ends of
// the signal. Any failure ends the program with one line on standard error and exit status 1.
//
// The environment variable BRISAL_RUN_PROGRESS_MS sets the interval of the progress line (for
// tests: 0 shows every time reached).

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <locale>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "BrisalSolver/version.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLLineReader.h"
#include "textmodel/OutputFile.h"

namespace {

using Qor::FullRow;
using Qor::KRDLAssembly;
using Qor::OutputFile;

const char* const kUsage = "usage: brisal_run MODEL.krdl [options]; brisal_run --help lists them";

const char* const kHelp = R"(usage: brisal_run MODEL.krdl [options]

Runs the kinematics of the .krdl model and writes its motion as CSV on standard output.
A model "-" is read from standard input.

Options:
  -o, --output FILE   write the CSV to FILE instead of standard output ("-": standard output)
      --write FILE    store the model, with the settings of this run and its time series,
                      as a .krdl file (it may be the model read)
      --log FILE      write the solver's log to FILE
  -v, --verbose       write the solver's log to standard error too
      --quiet         keep the solver's log off standard error (the default; overrides -v)
      --tend T        end the run at time T instead of the file's tend
      --hout H        output every H instead of the file's hout
      --velocities    add each part's velocity and angular velocity
      --accelerations add each part's acceleration and angular acceleration
  -h, --help          show this help and exit
      --version       show the version and exit
An option's value may also follow an equals sign (--tend=2); -- ends the options.

The CSV: a header row, then one row per output. Its columns: time; for each part P,
P.x P.y P.z (position of the part's frame) and P.bryantx P.bryanty P.bryantz (its Bryant
angles); for each joint and motion J, J.fx J.fy J.fz (reaction force) and J.tx J.ty J.tz
(reaction torque about the global origin); with --velocities P.vx P.vy P.vz P.omegax P.omegay
P.omegaz; with --accelerations P.ax P.ay P.az P.alphax P.alphay P.alphaz; and last phase:
"input" for the state as read, "initial" for the initial conditions solved at the start
time, "output" for each output time. Names are the items' full names (/Assembly1/Part1),
a backslash written \\ and a control character \xHH; two items of one name get columns
made unique, with a warning.

Units: every value is in the model's own units, the file's numbers unconverted (a model
is solved in a length unit of its own size and its results multiplied back, so a model in
millimetres runs as in metres): times and lengths as the file gives them, angles in radians,
velocities and accelerations in those units per time and per time squared, forces and
torques in the units that the file's masses, lengths and times make.

A run that succeeds writes nothing on standard error unless -v is given. A run that stops
(the solver cannot go on) leaves the rows it solved in the CSV and, with --write, the model
with its series up to the stop; it prints one line naming the cause on standard error and
exits with status 1. Any other failure (a file missing or malformed, a bad option, an output
that cannot be written) prints one line and exits with status 1, writes no CSV and replaces
no output file (but the log of --log, when the model failed). No output but --write may be
the model read. Interrupted (SIGINT, SIGTERM), the program removes its unfinished files,
leaves every output as it was and ends of the signal. While a run goes on, with standard
error a terminal and the log not on it, one line on standard error shows the time reached;
it is cleared at the end.
)";

struct Options {
    std::string model;
    std::string output;
    std::string write;
    std::string log;
    std::optional<double> tend;
    std::optional<double> hout;
    bool quiet = false;
    bool verbose = false;
    bool velocities = false;
    bool accelerations = false;
    bool help = false;
    bool version = false;
};

// The whole of text as a finite double, or nothing.
std::optional<double> numberIn(std::string_view text) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

Options parse(int argc, char** argv) {
    Options options;
    bool optionsEnded = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        std::optional<std::string> attached;
        if (!optionsEnded && arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
            attached = arg.substr(arg.find('=') + 1);
            arg.erase(arg.find('='));
        }
        auto value = [&](const char* what) {
            if (attached && !attached->empty()) {
                return *attached;
            }
            if (attached || i + 1 >= argc || argv[i + 1][0] == '\0') {
                throw std::invalid_argument(arg + " needs " + what + "; " + kUsage);
            }
            return std::string(argv[++i]);
        };
        auto number = [&]() {
            const std::string text = value("a number");
            const auto parsed = numberIn(text);
            if (!parsed) {
                throw std::invalid_argument(arg + " needs a finite number, found \"" + text + "\"");
            }
            return *parsed;
        };
        auto flag = [&](bool& set) {
            if (attached) {
                throw std::invalid_argument(arg + " takes no value; " + kUsage);
            }
            set = true;
        };
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            if (!options.model.empty()) {
                throw std::invalid_argument(std::string("more than one model given; ") + kUsage);
            }
            options.model = arg;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
            return options;
        } else if (arg == "--version") {
            options.version = true;
            return options;
        } else if (arg == "-o" || arg == "--output") {
            options.output = value("a file name");
        } else if (arg == "--write") {
            options.write = value("a file name");
        } else if (arg == "--log") {
            options.log = value("a file name");
        } else if (arg == "--tend") {
            options.tend = number();
        } else if (arg == "--hout") {
            options.hout = number();
        } else if (arg == "--quiet") {
            flag(options.quiet);
        } else if (arg == "-v" || arg == "--verbose") {
            flag(options.verbose);
        } else if (arg == "--velocities") {
            flag(options.velocities);
        } else if (arg == "--accelerations") {
            flag(options.accelerations);
        } else {
            throw std::invalid_argument("unknown option " + arg + "; " + kUsage);
        }
    }
    if (options.model.empty()) {
        throw std::invalid_argument(kUsage);
    }
    return options;
}

// The shortest text that reads back as the same double; a negative zero is written as 0.
std::string shortest(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value + 0.0).ptr;
    return std::string(text, end);
}

// ---- Outputs that are one file ----

// The name that stands for a standard stream, as a model or an output.
constexpr std::string_view kStandardStream = "-";

// What a file is, whatever its spelling: device and inode once it exists, else the absolute path
// with links and dot components resolved.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;

    bool operator==(const FileIdentity& other) const {
        return exists == other.exists &&
               (exists ? device == other.device && inode == other.inode : path == other.path);
    }
};

FileIdentity identityOfPath(const std::string& path) {
    const std::filesystem::path target = OutputFile::resolvedTarget(path);
    FileIdentity identity;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        identity.exists = true;
        identity.device = st.st_dev;
        identity.inode = st.st_ino;
        return identity;
    }
    std::error_code ec;
    identity.path = std::filesystem::weakly_canonical(std::filesystem::absolute(target, ec), ec).string();
    return identity;
}

// A standard stream counts as a file only when it is a regular file (a shell's redirection), not
// a terminal, pipe or device that any number of writers may share.
std::optional<FileIdentity> identityOfStream(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return FileIdentity{true, st.st_dev, st.st_ino, {}};
}

// Refuses a run in which two of its outputs would be one file (one would be lost under the
// other), or in which the CSV or the log would be written over the model read. --write may
// replace the model: it writes the model again, with its series.
void checkOutputsAreDistinct(const Options& options) {
    struct Output {
        std::string name;
        FileIdentity identity;
    };
    // Standard output as a file when it is one; otherwise one output however many name it.
    const FileIdentity standardOutput = identityOfStream(STDOUT_FILENO).value_or(FileIdentity{false, 0, 0, "-"});
    std::vector<Output> outputs;
    auto add = [&](const std::string& option, const std::string& path) {
        if (path == kStandardStream) {
            outputs.push_back({option + " -", standardOutput});
        } else if (!path.empty()) {
            outputs.push_back({option + " " + path, identityOfPath(path)});
        }
    };
    add("-o", options.output);
    add("--write", options.write);
    add("--log", options.log);
    if (options.output.empty()) {
        outputs.push_back({"the CSV on standard output", standardOutput});
    }
    for (size_t i = 0; i < outputs.size(); i++) {
        for (size_t j = i + 1; j < outputs.size(); j++) {
            if (outputs[i].identity == outputs[j].identity) {
                throw std::invalid_argument(outputs[i].name + " and " + outputs[j].name +
                                            " are the same file; give each output a file of its own");
            }
        }
    }
    const auto model = options.model == kStandardStream ? identityOfStream(STDIN_FILENO)
                                                        : std::optional<FileIdentity>(identityOfPath(options.model));
    if (!model || !model->exists) {
        return;
    }
    for (const auto& output : outputs) {
        if (output.identity == *model && output.name.rfind("--write", 0) != 0) {
            throw std::invalid_argument(output.name + " and the model " + options.model +
                                        " are the same file; an output may not replace the model it reads");
        }
    }
}

// ---- The log and the progress line ----

// One line on standard error, rewritten in place, with the time the run has reached; at most once
// an interval (a tenth of a second), and none in the first interval, so that a short run shows
// nothing. The environment variable BRISAL_RUN_PROGRESS_MS sets the interval in milliseconds, so
// that a test sees every line (0) or none (a large value) whatever the speed of the machine.
class Progress {
public:
    explicit Progress(bool enabled) : enabled(enabled), interval(intervalFromEnvironment()) {}

    // The run starts now and ends at time tend.
    void begin(double end) {
        tend = end;
        last = Clock::now();
    }

    void reached(double t) {
        if (!enabled) {
            return;
        }
        const auto now = Clock::now();
        if (now - last < interval) {
            return;
        }
        last = now;
        std::cerr << "\rbrisal_run: time " << t << " of " << tend << "\033[K" << std::flush;
        shown = true;
    }

    void clear() {
        if (shown) {
            std::cerr << "\r\033[K" << std::flush;
            shown = false;
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    static Clock::duration intervalFromEnvironment() {
        const char* given = std::getenv("BRISAL_RUN_PROGRESS_MS");
        const auto milliseconds = given != nullptr ? numberIn(given) : std::nullopt;
        if (!milliseconds || *milliseconds < 0.0 || *milliseconds > 1e12) {
            return std::chrono::milliseconds(100);
        }
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(*milliseconds));
    }

    bool enabled;
    Clock::duration interval;
    double tend = 0.0;
    Clock::time_point last = Clock::now();
    bool shown = false;
};

// Takes the solver's log a line at a time from the library's sink: passes each line, with a line
// end and a flush, to its targets (the file of --log, standard error with -v; none: dropped),
// remembers which of them ever failed to take it, and reads the "Time = t" lines for the progress
// line.
class LogLines {
public:
    LogLines(std::ostream* file, std::ostream* terminal, Progress& progress)
        : targets{Target{file}, Target{terminal}}, progress(progress) {}
    bool fileFailed() const { return targets[0].failed; }
    bool standardErrorFailed() const { return targets[1].failed; }

    void take(const std::string& line) {
        for (auto& target : targets) {
            if (target.stream != nullptr && !target.failed && !(*target.stream << line << '\n' << std::flush)) {
                target.failed = true;
            }
        }
        if (std::string_view(line).rfind(kTimeLine, 0) == 0) {
            if (auto t = numberIn(std::string_view(line).substr(kTimeLine.size()))) {
                progress.reached(*t);
            }
        }
    }

private:
    static constexpr std::string_view kTimeLine = "Time = ";

    struct Target {
        std::ostream* stream = nullptr;
        bool failed = false;
    };

    std::array<Target, 2> targets;
    Progress& progress;
};

// ---- The CSV ----

// A CSV field: quoted when it holds a comma, a quote or a line end (a quote doubled inside);
// any other control character written as \xHH, so that no reader meets a raw one, and a
// backslash as \\, so that two names stay two fields after escaping.
std::string field(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n' && c != '\r' && c != '\t') || u == 0x7f) {
            static const char digits[] = "0123456789ABCDEF";
            escaped += "\\x";
            escaped += digits[u >> 4];
            escaped += digits[u & 0xf];
        } else if (c == '\\') {
            escaped += "\\\\";
        } else {
            escaped += c;
        }
    }
    if (escaped.find_first_of(",\"\n\r") == std::string::npos) {
        return escaped;
    }
    std::string quoted = "\"";
    for (char c : escaped) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

struct Column {
    std::string name;
    std::shared_ptr<FullRow<double>> series;
};

// The name each item's columns carry: its full name, or, for a later item of a name already
// taken in its group, that name with "#2" (or the first free number) and one warning line.
std::vector<std::string> columnNames(const std::vector<std::pair<std::string, std::string>>& items,
                                     const std::string& program) {
    std::set<std::string> taken;
    for (const auto& item : items) {
        taken.insert(item.second);
    }
    std::map<std::string, std::string> firstOfName;
    std::vector<std::string> names;
    for (const auto& [label, name] : items) {
        auto [first, isFirst] = firstOfName.emplace(name, label);
        if (isFirst) {
            names.push_back(name);
            continue;
        }
        std::string unique;
        for (int k = 2;; k++) {
            unique = name + "#" + std::to_string(k);
            if (taken.insert(unique).second) {
                break;
            }
        }
        std::cerr << program << ": warning: " << label << " has the name of " << first->second << ", \""
                  << name << "\"; its columns are named \"" << unique << ".*\"" << std::endl;
        names.push_back(unique);
    }
    return names;
}

std::vector<Column> columnsOf(KRDLAssembly& assembly, const Options& options) {
    std::vector<std::pair<std::string, std::string>> partItems;
    for (size_t i = 0; i < assembly.parts->size(); i++) {
        partItems.emplace_back("part " + std::to_string(i + 1), (*assembly.parts)[i]->fullName(""));
    }
    std::vector<Qor::KRDLConstraintSet*> connectors;
    std::vector<std::pair<std::string, std::string>> connectorItems;
    for (size_t i = 0; i < assembly.joints->size(); i++) {
        connectors.push_back((*assembly.joints)[i].get());
        connectorItems.emplace_back("joint " + std::to_string(i + 1), connectors.back()->fullName(""));
    }
    for (size_t i = 0; i < assembly.motions->size(); i++) {
        connectors.push_back((*assembly.motions)[i].get());
        connectorItems.emplace_back("motion " + std::to_string(i + 1), connectors.back()->fullName(""));
    }
    const auto partNames = columnNames(partItems, "brisal_run");
    const auto connectorNames = columnNames(connectorItems, "brisal_run");

    using PartSeries = std::shared_ptr<FullRow<double>> Qor::KRDLPart::*;
    using ConnectorSeries = std::shared_ptr<FullRow<double>> Qor::KRDLConstraintSet::*;
    using Qor::KRDLPart;
    const std::pair<const char*, PartSeries> poses[] = {
        {".x", &KRDLPart::xs},          {".y", &KRDLPart::ys},          {".z", &KRDLPart::zs},
        {".bryantx", &KRDLPart::bryxs}, {".bryanty", &KRDLPart::bryys}, {".bryantz", &KRDLPart::bryzs}};
    const std::pair<const char*, ConnectorSeries> reactions[] = {
        {".fx", &Qor::KRDLConstraintSet::fxs}, {".fy", &Qor::KRDLConstraintSet::fys},
        {".fz", &Qor::KRDLConstraintSet::fzs}, {".tx", &Qor::KRDLConstraintSet::txs},
        {".ty", &Qor::KRDLConstraintSet::tys}, {".tz", &Qor::KRDLConstraintSet::tzs}};
    const std::pair<const char*, PartSeries> velocities[] = {
        {".vx", &KRDLPart::vxs},         {".vy", &KRDLPart::vys},         {".vz", &KRDLPart::vzs},
        {".omegax", &KRDLPart::omexs}, {".omegay", &KRDLPart::omeys}, {".omegaz", &KRDLPart::omezs}};
    const std::pair<const char*, PartSeries> accelerations[] = {
        {".ax", &KRDLPart::axs},         {".ay", &KRDLPart::ays},         {".az", &KRDLPart::azs},
        {".alphax", &KRDLPart::alpxs}, {".alphay", &KRDLPart::alpys}, {".alphaz", &KRDLPart::alpzs}};

    std::vector<Column> columns{{"time", assembly.times}};
    auto addPartColumns = [&](const auto& table) {
        for (size_t i = 0; i < partNames.size(); i++) {
            for (const auto& [suffix, series] : table) {
                columns.push_back({partNames[i] + suffix, (*assembly.parts)[i].get()->*series});
            }
        }
    };
    addPartColumns(poses);
    for (size_t i = 0; i < connectors.size(); i++) {
        for (const auto& [suffix, series] : reactions) {
            columns.push_back({connectorNames[i] + suffix, connectors[i]->*series});
        }
    }
    if (options.velocities) {
        addPartColumns(velocities);
    }
    if (options.accelerations) {
        addPartColumns(accelerations);
    }
    return columns;
}

// The phase of row i: the series hold the input state, then the initial conditions, then each
// output time.
const char* phaseOf(size_t row) {
    return row == 0 ? "input" : row == 1 ? "initial" : "output";
}

void writeCsv(std::ostream& csv, const std::vector<Column>& columns, size_t rows) {
    for (const auto& column : columns) {
        csv << field(column.name) << ',';
    }
    csv << "phase\n";
    char number[32];
    for (size_t i = 0; i < rows; i++) {
        for (const auto& column : columns) {
            const auto& series = column.series;
            if (series && i < series->size()) {
                const auto end = std::to_chars(number, number + sizeof number, (*series)[i] + 0.0).ptr;
                csv.write(number, end - number);
            }
            csv << ',';
        }
        csv << phaseOf(i) << '\n';
    }
    csv.flush();
}

// ---- Outputs and signals ----

// The temporary files of the outputs, for the signal handler: a slot holds the path of one while
// it may exist. A path is written only while its slot is empty, and a slot is set and cleared
// atomically (and set with the signals blocked), so that the handler reads whole paths only.
constexpr size_t kOutputSlots = 3;
std::array<std::string, kOutputSlots> temporaryNames;
std::array<std::atomic<const char*>, kOutputSlots> temporaries{};
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Removes the temporary files, then ends the program of the signal under its default action, so
// that the caller sees it (a shell: 130 for SIGINT, 143 for SIGTERM). Only unlink, sigaction and
// raise are called: each is async-signal-safe.
void onSignal(int signal) {
    for (auto& slot : temporaries) {
        if (const char* path = slot.load()) {
            ::unlink(path);
        }
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    // Delivered once the handler returns and the signal is unblocked.
    ::raise(signal);
}

sigset_t handledSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

// A signal that the program was started with ignored (nohup, a background job) stays ignored.
void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_mask = handledSignals();
    for (int signal : kSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
            ::sigaction(signal, &action, nullptr);
        }
    }
}

// Holds the handled signals back while it lives: they arrive once it ends.
class SignalsHeld {
public:
    SignalsHeld() {
        const sigset_t set = handledSignals();
        ::sigprocmask(SIG_BLOCK, &set, &saved);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved;
};

// One output of the run: standard output, or a file written as an OutputFile whose temporary
// file the signal handler knows while it exists. complete() finishes it (for standard output:
// checks it took everything); commit() puts the file in place.
class Output {
public:
    Output(const std::string& path, size_t slot) : slot(slot) {
        if (path == kStandardStream) {
            standard.emplace(std::cout.rdbuf());
            standard->imbue(std::locale::classic());
            return;
        }
        std::error_code ec;
        const auto status = std::filesystem::status(OutputFile::resolvedTarget(path), ec);
        // A device or FIFO is opened in place, and opening a FIFO waits for its reader: only a
        // file that gets a temporary is opened with the signals held.
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            file.emplace(path);
            return;
        }
        SignalsHeld held;
        file.emplace(path);
        if (!file->temporaryPath().empty()) {
            temporaryNames[slot] = file->temporaryPath().string();
            temporaries[slot].store(temporaryNames[slot].c_str());
        }
    }
    ~Output() { temporaries[slot].store(nullptr); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    bool isStandardOutput() const { return standard.has_value(); }
    std::ostream& stream() { return file ? file->stream() : *standard; }

    void complete() {
        if (file) {
            file->complete();
        } else if (!standard->flush()) {
            throw std::runtime_error("standard output cannot be written");
        }
    }

    // With the signals held by the caller, so that a signal finds every output or none in place.
    void commit() {
        if (file) {
            file->commit();
            temporaries[slot].store(nullptr);
        }
    }

private:
    size_t slot;
    std::optional<OutputFile> file;
    std::optional<std::ostream> standard;
};

// ---- Running ----

// The path the model is read from, and its name in messages.
std::string modelPath(const Options& options) {
    return options.model == kStandardStream ? "/dev/stdin" : options.model;
}

std::string modelName(const Options& options) {
    return options.model == kStandardStream ? "standard input" : options.model;
}

// "brisal_run: " + the model's name + the message, which may already start with the model's path.
std::string verdict(const Options& options, const std::string& message) {
    const std::string path = modelPath(options);
    if (message.compare(0, path.size(), path) == 0) {
        return "brisal_run: " + modelName(options) + message.substr(path.size());
    }
    return "brisal_run: " + modelName(options) + ": " + message;
}

// The file's settings with this run's overrides, checked as the reader checks the file's.
void applyOverrides(KRDLAssembly& assembly, const Options& options) {
    auto& parameters = *assembly.simulationParameters;
    std::string given;
    if (options.tend) {
        parameters.settend(*options.tend);
        given += " --tend " + shortest(*options.tend);
    }
    if (options.hout) {
        parameters.sethout(*options.hout);
        given += " --hout " + shortest(*options.hout);
    }
    if (given.empty()) {
        return;
    }
    const auto [setting, message] = parameters.invalidSetting();
    if (!setting.empty()) {
        throw std::invalid_argument("with" + given + ": " + message);
    }
}

struct RunResult {
    // Null when the model could not be read.
    std::shared_ptr<KRDLAssembly> assembly;
    // The one line of a failure or a stop; empty when the run went to its end.
    std::string failure;
    // Whether the run stopped: its results so far are written as a finished run's.
    bool stopped = false;
};

// Reads the model and runs it.
RunResult readAndRun(const Options& options, Progress& progress, const Qor::LogSink& log) {
    RunResult result;
    try {
        if (options.model == kStandardStream && ::isatty(STDIN_FILENO) == 1) {
            throw std::invalid_argument("is a terminal; give a model file, or send one to standard input");
        }
        result.assembly = KRDLAssembly::assemblyFromFile(modelPath(options), log);
        applyOverrides(*result.assembly, options);
        progress.begin(result.assembly->simulationParameters->tend);
        result.assembly->runKINEMATIC();
        progress.clear();
        if (result.assembly->lastRunStopped()) {
            result.stopped = true;
            result.failure = verdict(options, "the run stopped: " + result.assembly->lastRunReport());
        }
    } catch (const std::bad_alloc&) {
        result.failure = verdict(options, result.assembly ? "not enough memory for the run"
                                                          : "not enough memory to read the file");
        result.assembly.reset();
    } catch (const std::exception& e) {
        // A stop of the reader carries its place and cause, which the log (perhaps dropped) shows.
        const auto* stop = dynamic_cast<const Qor::KRDLFormatStop*>(&e);
        // An error that ended the run comes with the run's report of where and why.
        if (result.assembly && result.assembly->lastRunFailed()) {
            result.failure = verdict(options, result.assembly->lastRunReport());
        } else {
            result.failure = verdict(options, stop != nullptr ? stop->detail() : std::string(e.what()));
        }
        result.assembly.reset();
    } catch (...) {
        result.failure = verdict(options, "the run failed for an unknown reason");
        result.assembly.reset();
    }
    progress.clear();
    return result;
}

int fail(const std::string& line) {
    std::cerr << line << std::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::cout.imbue(std::locale::classic());
    std::cerr.imbue(std::locale::classic());
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const std::exception& e) {
        return fail(std::string("brisal_run: ") + e.what());
    }
    if (options.help || options.version) {
        if (options.help) {
            std::cout << kHelp;
        } else {
            std::cout << "brisal_run (BrisalSolver) " << Qor::versionString << '\n';
        }
        std::cout.flush();
        return std::cout ? 0 : fail("brisal_run: standard output cannot be written");
    }

    installSignalHandlers();
    // Every output is opened before the model is read, so that one that cannot be opened costs
    // no run; each slot of the signal handler belongs to one of them.
    std::optional<Output> log;
    std::optional<Output> csv;
    std::optional<Output> written;
    try {
        checkOutputsAreDistinct(options);
        if (!options.log.empty()) {
            log.emplace(options.log, 0);
        }
        csv.emplace(options.output.empty() ? std::string(kStandardStream) : options.output, 1);
        if (!options.write.empty()) {
            written.emplace(options.write, 2);
        }
    } catch (const std::exception& e) {
        return fail(std::string("brisal_run: ") + e.what());
    }

    const bool verbose = options.verbose && !options.quiet;
    Progress progress(::isatty(STDERR_FILENO) == 1 && !verbose);
    LogLines logLines(log ? &log->stream() : nullptr, verbose ? &std::cerr : nullptr, progress);
    // The library writes every line of the run's log to its sink.
    const Qor::LogSink logSink([&logLines](const std::string& line) { logLines.take(line); });
    // The log is complete once the library's last line has reached it.
    const auto completeLog = [&] {
        if (log) {
            if (logLines.fileFailed()) {
                throw std::runtime_error("Cannot write " + options.log + ": writing failed");
            }
            log->complete();
        }
    };
    std::string failure;
    {
        RunResult result = readAndRun(options, progress, logSink);
        failure = result.failure;
        try {
            if (result.assembly) {
                // Taken after the run: a run may give the assembly new series to fill.
                const auto columns = columnsOf(*result.assembly, options);
                const size_t rows = result.assembly->times->size();
                struct Product {
                    Output* output;
                    std::function<void(std::ostream&)> write;
                };
                std::vector<Product> products;
                if (written) {
                    products.push_back({&*written, [&](std::ostream& os) { result.assembly->storeOn(os); }});
                }
                products.push_back({&*csv, [&](std::ostream& os) { writeCsv(os, columns, rows); }});
                // The outputs are completed first, those on standard output last, and then renamed
                // over their targets together, so that a failing one leaves every file as it was.
                completeLog();
                for (const bool standardOutput : {false, true}) {
                    for (const auto& product : products) {
                        if (product.output->isStandardOutput() == standardOutput) {
                            product.write(product.output->stream());
                            product.output->complete();
                        }
                    }
                }
                SignalsHeld held;
                for (Output* output : {log ? &*log : nullptr, written ? &*written : nullptr, &*csv}) {
                    if (output != nullptr) {
                        output->commit();
                    }
                }
            } else if (log) {
                // A model that fails to read or run leaves no CSV and no model written, but its log
                // says why.
                completeLog();
                SignalsHeld held;
                log->commit();
            }
        } catch (const std::exception& e) {
            failure = verdict(options, e.what());
        }
        std::cout.flush();
    }
    if (logLines.standardErrorFailed() && failure.empty()) {
        failure = "brisal_run: the log cannot be written to standard error";
    }
    if (!failure.empty()) {
        return fail(failure);
    }
    return 0;
}
