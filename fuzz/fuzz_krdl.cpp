// Feeds arbitrary bytes to the .krdl reader as the contents of a file. Reading either gives an
// assembly or raises std::invalid_argument or SimulationStoppingError; anything else (a crash,
// another exception, a sanitizer report, a leak, a hang) is a finding. An assembly that reads must
// write, and what the writer writes must read again and write the same text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "KrdlFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader logs the place of the failures whose message the format fixes; drop those lines.
    krdlfuzz::dropTheLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (auto assembly = krdlfuzz::readOrRefuse(bytes))
        krdlfuzz::requireRoundTrip(*assembly);
    return 0;
}
