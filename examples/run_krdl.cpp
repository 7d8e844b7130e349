// brisal_run: reads a .krdl model, runs its kinematics and writes the motion as CSV.
//
//   brisal_run MODEL.krdl [-o FILE] [--write FILE] [--log FILE] [--quiet] [--tend T] [--hout H]
//                         [--velocities] [--accelerations]
//   brisal_run --help | --version
//
// The CSV goes to standard output (or the file of -o) and nothing else does: a header row, then
// one row per output as the series hold them (the input state, the initial conditions, then each
// output time), with the time, every part's position and Bryant angles, the reaction force and
// torque (about the global origin) of every joint and motion, the velocities and accelerations
// asked for, and last the phase of the row. The solver's log goes to standard error, or to the
// file of --log; --quiet keeps it off standard error. --write stores the model with its time
// series in the .krdl format. Every file written is an OutputFile: a link is followed, a regular
// file is replaced whole once the new text is complete, a device or FIFO is written in place.
// Any failure ends the program with one line on standard error and exit status 1.

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <locale>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <streambuf>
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

Options:
  -o, --output FILE   write the CSV to FILE instead of standard output
      --write FILE    store the model, with the settings of this run and its time series,
                      as a .krdl file
      --log FILE      write the solver's log to FILE (whether or not --quiet is given)
      --quiet         keep the solver's log off standard error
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
time, "output" for each output time. Names are the items' full names (/Assembly1/Part1);
two items of one name get columns made unique, with a warning.

Units: every value is in the model's own units, the file's numbers unconverted (a model
is solved in a length unit of its own size and its results multiplied back, so a model in
millimetres runs as in metres): times and lengths as the file gives them, angles in radians,
velocities and accelerations in those units per time and per time squared, forces and
torques in the units that the file's masses, lengths and times make.

A run that stops (the solver cannot go on) leaves the rows it solved in the CSV and, with
--write, the model with its series up to the stop; it prints one line naming the cause on
standard error and exits with status 1. Any other failure (a file missing or malformed, a
bad option, a file that cannot be written) prints one line and exits with status 1, and
writes no CSV. While a run goes on, with standard error a terminal and the log elsewhere,
one line on standard error shows the time reached; it is cleared at the end.
)";

struct Options {
    std::string model;
    std::string output;
    std::string write;
    std::string log;
    std::optional<double> tend;
    std::optional<double> hout;
    bool quiet = false;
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

// Standard output or error counts as an output file only when it is a regular file (a shell's
// redirection), not a terminal, pipe or device that any number of writers may share.
std::optional<FileIdentity> identityOfStream(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return FileIdentity{true, st.st_dev, st.st_ino, {}};
}

// Refuses a run in which two of its outputs would be one file: one would be lost under the other.
// The model read is not an output, so --write may replace it.
void checkOutputsAreDistinct(const Options& options) {
    struct Output {
        std::string name;
        FileIdentity identity;
    };
    std::vector<Output> outputs;
    auto add = [&](const std::string& option, const std::string& path) {
        if (!path.empty()) {
            outputs.push_back({option + " " + path, identityOfPath(path)});
        }
    };
    add(options.output.empty() ? "" : "-o", options.output);
    add("--write", options.write);
    add("--log", options.log);
    if (options.output.empty()) {
        if (auto out = identityOfStream(STDOUT_FILENO)) {
            outputs.push_back({"the CSV on standard output", *out});
        }
    }
    for (size_t i = 0; i < outputs.size(); i++) {
        for (size_t j = i + 1; j < outputs.size(); j++) {
            if (outputs[i].identity == outputs[j].identity) {
                throw std::invalid_argument(outputs[i].name + " and " + outputs[j].name +
                                            " are the same file; give each output a file of its own");
            }
        }
    }
}

// ---- The log and the progress line ----

// One line on standard error, rewritten in place, with the time the run has reached; at most ten
// times a second, and none in the first tenth of a second, so that a short run shows nothing.
class Progress {
public:
    explicit Progress(bool enabled) : enabled(enabled) {}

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
        if (now - last < std::chrono::milliseconds(100)) {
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
    bool enabled;
    double tend = 0.0;
    Clock::time_point last = Clock::now();
    bool shown = false;
};

// The stream buffer that the solver's log is written through (the library logs to std::cout).
// It passes the text on to its target (none: dropped), remembers whether the target ever failed
// to take it, and reads the "Time = t" lines for the progress line.
class LogBuffer : public std::streambuf {
public:
    LogBuffer(std::streambuf* target, Progress& progress) : target(target), progress(progress) {}
    bool failed() const { return targetFailed; }

protected:
    int overflow(int c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        const char ch = traits_type::to_char_type(c);
        xsputn(&ch, 1);
        return c;
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (target != nullptr && !targetFailed && target->sputn(s, n) != n) {
            targetFailed = true;
        }
        scan(std::string_view(s, static_cast<size_t>(n)));
        return n;
    }

    int sync() override {
        if (target != nullptr && !targetFailed && target->pubsync() == -1) {
            targetFailed = true;
        }
        return 0;
    }

private:
    static constexpr std::string_view kTimeLine = "Time = ";

    // Keeps the start of the current line, enough for a "Time = " line's number.
    void scan(std::string_view text) {
        for (char c : text) {
            if (c == '\n') {
                if (std::string_view(line).rfind(kTimeLine, 0) == 0) {
                    if (auto t = numberIn(std::string_view(line).substr(kTimeLine.size()))) {
                        progress.reached(*t);
                    }
                }
                line.clear();
            } else if (line.size() < 64) {
                line += c;
            }
        }
    }

    std::streambuf* target;
    Progress& progress;
    bool targetFailed = false;
    std::string line;
};

// Sends standard output somewhere else while it lives and puts it back afterwards.
class RedirectedOutput {
public:
    explicit RedirectedOutput(std::streambuf* target) : saved(std::cout.rdbuf(target)) {}
    ~RedirectedOutput() { std::cout.rdbuf(saved); }
    RedirectedOutput(const RedirectedOutput&) = delete;
    RedirectedOutput& operator=(const RedirectedOutput&) = delete;

private:
    std::streambuf* saved;
};

// ---- The CSV ----

// A CSV field: quoted when it holds a comma, a quote or a line end (a quote doubled inside);
// any other control character written as \xHH, so that no reader meets a raw one.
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

// ---- Running ----

// "brisal_run: " + the message, naming the model unless the message already starts with it.
std::string verdict(const std::string& model, const std::string& message) {
    if (message.compare(0, model.size(), model) == 0) {
        return "brisal_run: " + message;
    }
    return "brisal_run: " + model + ": " + message;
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

// Reads, runs and writes; answers the one line of a failure, empty on success.
std::string runModel(const Options& options, std::ostream& csv, OutputFile* csvFile, Progress& progress) {
    std::shared_ptr<KRDLAssembly> assembly;
    try {
        assembly = KRDLAssembly::assemblyFromFile(options.model);
        applyOverrides(*assembly, options);
        progress.begin(assembly->simulationParameters->tend);
        assembly->runKINEMATIC();
        progress.clear();
        // Taken after the run: a run may give the assembly new series to fill.
        const auto columns = columnsOf(*assembly, options);
        writeCsv(csv, columns, assembly->times->size());
        if (csvFile != nullptr) {
            csvFile->commit();
        } else if (!csv) {
            throw std::runtime_error("standard output cannot be written");
        }
        if (!options.write.empty()) {
            assembly->outputFile(options.write);
        }
        if (assembly->lastRunStopped()) {
            return verdict(options.model, "the run stopped: " + assembly->lastRunReport());
        }
    } catch (const std::exception& e) {
        // A stop of the reader carries its place and cause, which the log (perhaps dropped) shows.
        const auto* stop = dynamic_cast<const Qor::KRDLFormatStop*>(&e);
        // An error that ended the run comes with the run's report of where and why.
        if (assembly && assembly->lastRunFailed()) {
            return verdict(options.model, assembly->lastRunReport());
        }
        return verdict(options.model, stop != nullptr ? stop->detail() : std::string(e.what()));
    } catch (...) {
        return verdict(options.model, "the run failed for an unknown reason");
    }
    return {};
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

    std::optional<OutputFile> logFile;
    std::optional<OutputFile> csvFile;
    try {
        checkOutputsAreDistinct(options);
        if (!options.log.empty()) {
            logFile.emplace(options.log);
        }
        if (!options.output.empty()) {
            csvFile.emplace(options.output);
        }
    } catch (const std::exception& e) {
        return fail(std::string("brisal_run: ") + e.what());
    }

    std::streambuf* logTarget = logFile ? logFile->stream().rdbuf() : options.quiet ? nullptr : std::cerr.rdbuf();
    const bool showProgress = ::isatty(STDERR_FILENO) == 1 && (options.quiet || logFile);
    Progress progress(showProgress);
    std::string failure;
    {
        std::ostream standardOutput(std::cout.rdbuf());
        standardOutput.imbue(std::locale::classic());
        std::ostream& csv = csvFile ? csvFile->stream() : standardOutput;
        LogBuffer logBuffer(logTarget, progress);
        RedirectedOutput redirect(&logBuffer);
        failure = runModel(options, csv, csvFile ? &*csvFile : nullptr, progress);
        progress.clear();
        std::cout.flush();
        if (logFile) {
            try {
                if (logBuffer.failed()) {
                    throw std::runtime_error("Cannot write " + options.log + ": writing failed");
                }
                logFile->commit();
            } catch (const std::exception& e) {
                if (failure.empty()) {
                    failure = std::string("brisal_run: ") + e.what();
                }
            }
        } else if (logBuffer.failed() && failure.empty()) {
            failure = "brisal_run: the log cannot be written to standard error";
        }
    }
    if (!failure.empty()) {
        return fail(failure);
    }
    return 0;
}
