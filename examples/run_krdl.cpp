// brisal_run: reads a .krdl model, runs its kinematics and writes the motion as CSV.
//
//   brisal_run MODEL.krdl [--write FILE] [--log FILE] [--quiet]
//
// Standard output holds the CSV alone: a header row, then one row per output time as the series
// hold them (the input state first), with the time, every part's position and Bryant angles, and
// the reaction force and torque (about the global origin) of every joint and motion. The solver's
// log goes to standard error while the model runs, or to the file of --log; --quiet drops it.
// --write stores the model with its time series in the .krdl format. Any failure ends the program
// with one line on standard error and exit status 1.

#include <fstream>
#include <iostream>
#include <locale>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "numerics/FullRow.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLItemIJ.h"
#include "textmodel/KRDLMotion.h"

namespace {

using Qor::FullRow;
using Qor::KRDLAssembly;

const char* const kUsage = "usage: brisal_run MODEL.krdl [--write FILE] [--log FILE] [--quiet]";

struct Options {
    std::string model;
    std::string write;
    std::string log;
    bool quiet = false;
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        auto value = [&](const std::string& option) {
            if (i + 1 >= argc) {
                throw std::invalid_argument(option + " needs a file name; " + kUsage);
            }
            return std::string(argv[++i]);
        };
        if (arg == "--write") {
            options.write = value(arg);
        } else if (arg == "--log") {
            options.log = value(arg);
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (!arg.empty() && arg[0] == '-') {
            throw std::invalid_argument("unknown option " + arg + "; " + kUsage);
        } else if (options.model.empty()) {
            options.model = arg;
        } else {
            throw std::invalid_argument(std::string("more than one model given; ") + kUsage);
        }
    }
    if (options.model.empty()) {
        throw std::invalid_argument(kUsage);
    }
    return options;
}

// A stream buffer that drops what it is given.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
};

// Sends standard output somewhere else while it lives and puts it back afterwards.
class RedirectedOutput {
public:
    explicit RedirectedOutput(std::streambuf* target) : saved(std::cout.rdbuf(target)) {}
    ~RedirectedOutput() { std::cout.rdbuf(saved); }
    RedirectedOutput(const RedirectedOutput&) = delete;
    RedirectedOutput& operator=(const RedirectedOutput&) = delete;
    std::streambuf* original() const { return saved; }

private:
    std::streambuf* saved;
};

// A CSV field: quoted when it holds a comma, a quote or a line end.
std::string field(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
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

std::vector<Column> columnsOf(KRDLAssembly& assembly) {
    std::vector<Column> columns{{"time", assembly.times}};
    for (const auto& part : *assembly.parts) {
        const std::string name = part->fullName("");
        columns.push_back({name + ".x", part->xs});
        columns.push_back({name + ".y", part->ys});
        columns.push_back({name + ".z", part->zs});
        columns.push_back({name + ".bryantx", part->bryxs});
        columns.push_back({name + ".bryanty", part->bryys});
        columns.push_back({name + ".bryantz", part->bryzs});
    }
    auto addReactions = [&columns](Qor::KRDLItemIJ& connector) {
        const std::string name = connector.fullName("");
        columns.push_back({name + ".fx", connector.fxs});
        columns.push_back({name + ".fy", connector.fys});
        columns.push_back({name + ".fz", connector.fzs});
        columns.push_back({name + ".tx", connector.txs});
        columns.push_back({name + ".ty", connector.tys});
        columns.push_back({name + ".tz", connector.tzs});
    };
    for (const auto& joint : *assembly.joints) {
        addReactions(*joint);
    }
    for (const auto& motion : *assembly.motions) {
        addReactions(*motion);
    }
    return columns;
}

void writeCsv(std::ostream& csv, KRDLAssembly& assembly) {
    const auto columns = columnsOf(assembly);
    for (size_t j = 0; j < columns.size(); j++) {
        csv << (j > 0 ? "," : "") << field(columns[j].name);
    }
    csv << '\n';
    const size_t rows = assembly.times->size();
    for (size_t i = 0; i < rows; i++) {
        for (size_t j = 0; j < columns.size(); j++) {
            csv << (j > 0 ? "," : "");
            const auto& series = columns[j].series;
            if (series && i < series->size()) {
                // Adding 0.0 turns a negative zero into 0.
                csv << (*series)[i] + 0.0;
            }
        }
        csv << '\n';
    }
    csv.flush();
}

// "brisal_run: " + the message, naming the model unless the message already starts with it.
std::string verdict(const std::string& model, const std::string& message) {
    if (message.compare(0, model.size(), model) == 0) {
        return "brisal_run: " + message;
    }
    return "brisal_run: " + model + ": " + message;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "brisal_run: " << e.what() << std::endl;
        return 1;
    }

    std::ofstream logFile;
    NullBuffer nothing;
    std::streambuf* logTarget = std::cerr.rdbuf();
    if (options.quiet) {
        logTarget = &nothing;
    } else if (!options.log.empty()) {
        logFile.open(options.log, std::ios::out | std::ios::trunc);
        if (!logFile) {
            std::cerr << "brisal_run: " << options.log << ": the log file cannot be opened" << std::endl;
            return 1;
        }
        logTarget = logFile.rdbuf();
    }

    RedirectedOutput redirect(logTarget);
    std::ostream csv(redirect.original());
    csv.imbue(std::locale::classic());
    csv.precision(17);
    std::cout.imbue(std::locale::classic());
    std::shared_ptr<KRDLAssembly> assembly;
    try {
        assembly = KRDLAssembly::assemblyFromFile(options.model);
        assembly->runKINEMATIC();
        writeCsv(csv, *assembly);
        if (!csv) {
            throw std::runtime_error("standard output cannot be written");
        }
        if (!options.write.empty()) {
            assembly->outputFile(options.write);
        }
        if (assembly->lastRunStopped()) {
            std::cerr << verdict(options.model, "the run stopped: " + assembly->lastRunReport())
                      << std::endl;
            return 1;
        }
    } catch (const std::exception& e) {
        std::cout.flush();
        // An error that ended the run comes with the run's report of where and why.
        bool runFailed = assembly && assembly->lastRunFailed();
        std::cerr << verdict(options.model, runFailed ? assembly->lastRunReport() : e.what()) << std::endl;
        return 1;
    } catch (...) {
        std::cout.flush();
        std::cerr << verdict(options.model, "the run failed for an unknown reason") << std::endl;
        return 1;
    }
    std::cout.flush();
    if (logFile.is_open() && !logFile) {
        std::cerr << "brisal_run: " << options.log << ": the log could not be written" << std::endl;
        return 1;
    }
    return 0;
}
