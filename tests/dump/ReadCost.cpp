// Measures what reading a .krdl file costs in memory: the peak of the bytes held through operator
// new while KRDLAssembly::assemblyFromFile reads a model, divided by the size of the file, for
// files that grow by blank lines, by one long line, by long series rows and by many small items,
// each at several sizes. The worst of these ratios is the factor of the bound that KRDLLines
// states; the reader's limit counts that cost.
//
//   read_cost [FOLDER]     (the files are written to FOLDER, default the current folder, and removed)

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <new>
#include <string>

#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLLineReader.h"

namespace {

// Each block carries its size in a header, so that a delete knows what it gives back.
constexpr std::size_t kHeader = 16;
std::size_t liveBytes = 0;
std::size_t peakBytes = 0;

void* countedAllocation(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *reinterpret_cast<std::size_t*>(block) = size;
    liveBytes += size;
    if (liveBytes > peakBytes) {
        peakBytes = liveBytes;
    }
    return block + kHeader;
}

void countedRelease(void* p) {
    if (p == nullptr) {
        return;
    }
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    liveBytes -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) {
    return countedAllocation(size);
}
void* operator new[](std::size_t size) {
    return countedAllocation(size);
}
void operator delete(void* p) noexcept {
    countedRelease(p);
}
void operator delete[](void* p) noexcept {
    countedRelease(p);
}
void operator delete(void* p, std::size_t) noexcept {
    countedRelease(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    countedRelease(p);
}

namespace {

using Qor::KRDLAssembly;

// The shipped pendulum's text, split where the generated parts go.
std::string modelText() {
    std::ifstream in(std::string(BRISAL_MODELS_DIR) + "/pendulum.krdl", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        std::cerr << "read_cost: the pendulum no longer holds \"" << from << "\"\n";
        std::exit(1);
    }
    return text.replace(at, from.size(), to);
}

// Models of about `bytes` bytes.
std::string blankLines(std::size_t bytes) {
    return modelText() + std::string(bytes, '\n');
}

std::string longNote(std::size_t bytes) {
    return replaced(modelText(), "\t\t(Text string", "\t\t" + std::string(bytes, 'x') + "(Text string");
}

// Markers on the ground, about 140 bytes each.
std::string manyMarkers(std::size_t bytes) {
    std::string markers;
    for (std::size_t i = 2; markers.size() < bytes; i++) {
        markers += "\t\t\t\tMarker\n\t\t\t\t\tName\n\t\t\t\t\t\tM" + std::to_string(i) +
                   "\n\t\t\t\t\tPosition3D\n\t\t\t\t\t\t0\t0\t0\t\n\t\t\t\t\tRotationMatrix\n"
                   "\t\t\t\t\t\t1\t0\t0\t\n\t\t\t\t\t\t0\t1\t0\t\n\t\t\t\t\t\t0\t0\t1\t\n";
    }
    return replaced(modelText(), "\tRefCurves\n", markers + "\tRefCurves\n");
}

// Parts, each with its mass marker and one marker, about 900 bytes each.
std::string manyParts(std::size_t bytes) {
    const std::string text = modelText();
    const std::size_t from = text.find("\t\tPart\n");
    const std::size_t to = text.find("\tKinematicIJs\n");
    const std::string part = text.substr(from, to - from);
    std::string parts;
    for (std::size_t i = 2; parts.size() < bytes; i++) {
        parts += replaced(part, "\t\t\t\tPart1\n", "\t\t\t\tP" + std::to_string(i) + "\n");
    }
    return replaced(text, "\tKinematicIJs\n", parts + "\tKinematicIJs\n");
}

// Joints between the two markers, about 100 bytes each.
std::string manyJoints(std::size_t bytes) {
    std::string joints;
    for (std::size_t i = 2; joints.size() < bytes; i++) {
        joints += "\t\t\tRevoluteJoint\n\t\t\t\tName\n\t\t\t\t\tJ" + std::to_string(i) +
                  "\n\t\t\t\tMarkerI\n\t\t\t\t\t/Assembly1/Part1/Marker1\n\t\t\t\tMarkerJ\n\t\t\t\t\t/Assembly1/Marker1\n";
    }
    return replaced(modelText(), "\t\tMotions\n", joints + "\t\tMotions\n");
}

// Motions on the pendulum's joint, about 200 bytes each.
std::string manyMotions(std::size_t bytes) {
    std::string motions;
    for (std::size_t i = 2; motions.size() < bytes; i++) {
        motions += "\t\t\tRotationalMotion\n\t\t\t\tName\n\t\t\t\t\tM" + std::to_string(i) +
                   "\n\t\t\t\tMarkerI\n\t\t\t\t\t/Assembly1/Part1/Marker1\n\t\t\t\tMarkerJ\n\t\t\t\t\t/Assembly1/Marker1\n"
                   "\t\t\t\tMotionJoint\n\t\t\t\t\t/Assembly1/Joint1\n\t\t\t\tRotationZ\n\t\t\t\t\ttime\n";
    }
    return replaced(modelText(), "\t\tLimits\n", motions + "\t\tLimits\n");
}

// One drive of many terms.
std::string longExpression(std::size_t bytes, const std::string& term) {
    std::string terms;
    while (terms.size() < bytes) {
        terms += term;
    }
    return replaced(modelText(), "pi*time\n", "pi*time" + terms + "\n");
}

// The pendulum run with outputs enough for `bytes` of series, written with them.
std::string longSeries(std::size_t bytes, const std::string& folder) {
    const std::string path = folder + "/read_cost_series.krdl";
    {
        std::ofstream(path, std::ios::binary) << modelText();
        auto assembly = KRDLAssembly::assemblyFromFile(path);
        // About 49 series of 20 characters a value.
        assembly->simulationParameters->sethout(1.0 / (static_cast<double>(bytes) / (49.0 * 7.0)));
        assembly->runKINEMATIC();
        assembly->outputFile(path);
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same series with every value 0, the shortest a value is written: the most values a byte.
std::string zeroSeries(const std::string& series) {
    const std::size_t start = series.find("\nTimeSeries\n");
    std::string text = series.substr(0, start);
    std::size_t b = start + 1;
    while (b < series.size()) {
        std::size_t e = series.find('\n', b);
        e = e == std::string::npos ? series.size() : e;
        const std::string line = series.substr(b, e - b);
        const std::size_t tab = line.find('\t');
        const std::string label = line.substr(0, tab);
        text += '\n';
        if (tab == std::string::npos || label == "Number" || label == "Time" || label.find("Series") != std::string::npos) {
            text += line;
        } else {
            text += label + '\t';
            for (std::size_t t = tab + 1; t < line.size(); t++) {
                if (line[t] == '\t') {
                    text += "0\t";
                }
            }
        }
        b = e + 1;
    }
    return text + '\n';
}

// Reads the model of `text` from a file and prints its peak cost per byte of the file.
void measure(const char* kind, const std::string& text, const std::string& folder) {
    const std::string path = folder + "/read_cost.krdl";
    std::ofstream(path, std::ios::binary) << text;
    const std::size_t before = liveBytes;
    peakBytes = liveBytes;
    std::string outcome = "read";
    try {
        auto assembly = KRDLAssembly::assemblyFromFile(path);
    } catch (const std::exception& e) {
        outcome = std::string("refused: ") + e.what();
    }
    const std::size_t cost = peakBytes - before;
    const std::size_t counted = Qor::KRDLLines::readCost(text);
    std::printf("%-8s %11zu bytes  peak %12zu  per byte %6.2f  counted %12zu  per byte %6.2f  %s\n", kind,
                text.size(), cost, static_cast<double>(cost) / static_cast<double>(text.size()), counted,
                static_cast<double>(counted) / static_cast<double>(text.size()), outcome.substr(0, 40).c_str());
    std::fflush(stdout);
    std::filesystem::remove(path);
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    // The reader's log lines are dropped.
    std::cout.setstate(std::ios_base::badbit);
    const std::function<std::string(std::size_t)> kinds[] = {blankLines,  longNote,   manyMarkers,   manyParts,
                                                              manyJoints,  manyMotions,
        [](std::size_t n) { return longExpression(n, "+1*time"); },
        [](std::size_t n) { return longExpression(n, "+1"); },
        [](std::size_t n) { return longExpression(n, "*1"); },
        [](std::size_t n) { return longExpression(n, "-time"); },
        [](std::size_t n) { return longExpression(n, "+sin(1)"); }};
    const char* names[] = {"blank", "long", "markers", "parts", "joints", "motions", "drive", "drive+1", "drive*1", "drive-t", "drivesin"};
    for (std::size_t k = 0; k < std::size(kinds); k++) {
        for (std::size_t bytes : {100000u, 1000000u, 10000000u}) {
            measure(names[k], kinds[k](bytes), folder);
        }
    }
    for (std::size_t bytes : {100000u, 1000000u, 10000000u}) {
        const std::string series = longSeries(bytes, folder);
        measure("series", series, folder);
        measure("zeros", zeroSeries(series), folder);
    }
    std::filesystem::remove(folder + "/read_cost_series.krdl");
    return 0;
}
