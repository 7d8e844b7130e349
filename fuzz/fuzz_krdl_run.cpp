// Feeds arbitrary bytes to the .krdl reader and runs what reads: the run reaches the solver model
// built from the text (its names, settings, expressions, poses and limits). The span is cut to at
// most three outputs and fifty steps of hmax, so that every input ends quickly whatever its
// settings. Reading fails as the reader fails; a run either ends (stopped or not) or raises an
// exception derived from std::exception; anything else (a crash, another exception, a sanitizer
// report, a leak, a hang) is a finding. What a run leaves must write, and the file written must
// read again and write the same text, since a run's file is read back by the next run.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "KrdlFuzzing.h"
#include "textmodel/KRDLSettings.h"

namespace {

constexpr double kOutputs = 3.0;
constexpr double kSteps = 50.0;

// tend := tstart ± at most kOutputs outputs of hout; hmax := at least a kSteps-th of that span;
// hmin no more than hmax. Settings that cannot run are left for the run to refuse.
void cutTheSpan(Qor::KRDLSimulationParameters& p) {
    if (!p.invalidSetting().first.empty() || p.tend == p.tstart)
        return;
    const double span = std::min(std::abs(p.tend - p.tstart), kOutputs * p.hout);
    p.tend = p.tend > p.tstart ? p.tstart + span : p.tstart - span;
    p.hmax = std::max(p.hmax, span / kSteps);
    p.hmin = std::min(p.hmin, p.hmax);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    krdlfuzz::dropTheLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto assembly = krdlfuzz::readOrRefuse(bytes);
    if (!assembly || !assembly->simulationParameters)
        return 0;
    cutTheSpan(*assembly->simulationParameters);
    try {
        assembly->runKINEMATIC();
    } catch (const std::exception&) {
        // A model the solver refuses (names, settings, a singular or unsolvable system).
        return 0;
    } catch (...) {
        std::abort();
    }
    krdlfuzz::requireRoundTrip(*assembly);
    return 0;
}
