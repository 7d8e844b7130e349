// Feeds arbitrary bytes to the .krdl reader as the contents of a file, by the path that
// KRDLAssembly::assemblyFromFile takes after opening it: the lines are split, the header is taken
// off and the assembly reads its blocks. Reading either gives an assembly or raises
// std::invalid_argument or SimulationStoppingError; anything else (a crash, another exception, a
// sanitizer report, a leak, a hang) is a finding. An assembly that reads must write, and what the
// writer writes must read again and write the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "numerics/Exceptions.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLLineReader.h"

namespace {

std::shared_ptr<Qor::KRDLAssembly> readAssembly(const std::string& bytes) {
    auto lines = Qor::KRDLLines::fromBytes(bytes, "fuzz.krdl");
    if (!lines.popFileHeader())
        return nullptr;
    auto assembly = Qor::KRDLAssembly::With();
    assembly->parseKRDL(lines);
    return assembly;
}

std::string written(Qor::KRDLAssembly& assembly) {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os.precision(17);
    os << "BrisalSolver" << std::endl;
    assembly.storeOnLevel(os, 0);
    return os.str();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader logs the place of the failures whose message the format fixes; drop those lines.
    std::cout.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<Qor::KRDLAssembly> assembly;
    try {
        assembly = readAssembly(bytes);
    } catch (const std::invalid_argument&) {
        return 0;
    } catch (const Qor::SimulationStoppingError&) {
        return 0;
    } catch (...) {
        std::abort();
    }
    if (!assembly)
        return 0;
    // What reads must write, and what is written must read back and write the same text.
    std::string first;
    try {
        first = written(*assembly);
    } catch (...) {
        std::abort();
    }
    try {
        auto again = readAssembly(first);
        if (!again || written(*again) != first)
            std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
