#pragma once
// What the .krdl fuzz targets share: bytes read as the contents of a file, by the path that
// KRDLAssembly::assemblyFromFile takes after opening it (the lines are split, the header is taken
// off and the assembly reads its blocks), and the check that what reads writes, and that what is
// written reads again and writes the same text.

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

namespace krdlfuzz {

// The assembly the bytes hold; none when the second line is not "Assembly". Raises what the
// reader raises.
inline std::shared_ptr<Qor::KRDLAssembly> readAssembly(const std::string& bytes) {
    auto lines = Qor::KRDLLines::fromBytes(bytes, "fuzz.krdl");
    if (!lines.popFileHeader())
        return nullptr;
    auto assembly = Qor::KRDLAssembly::With();
    assembly->parseKRDL(lines);
    return assembly;
}

// The assembly, or none, when reading fails the way a bad file may: std::invalid_argument or
// SimulationStoppingError. Anything else is a finding.
inline std::shared_ptr<Qor::KRDLAssembly> readOrRefuse(const std::string& bytes) {
    try {
        return readAssembly(bytes);
    } catch (const std::invalid_argument&) {
        return nullptr;
    } catch (const Qor::SimulationStoppingError&) {
        return nullptr;
    } catch (...) {
        std::abort();
    }
}

inline std::string written(Qor::KRDLAssembly& assembly) {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os.precision(17);
    os << "BrisalSolver" << std::endl;
    assembly.storeOnLevel(os, 0);
    return os.str();
}

// What reads must write, and what is written must read back and write the same text.
inline void requireRoundTrip(Qor::KRDLAssembly& assembly) {
    std::string first;
    try {
        first = written(assembly);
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
}

// The log of the reader and of a run goes to standard output; the targets drop it.
inline void dropTheLog() {
    std::cout.setstate(std::ios::badbit);
}

} // namespace krdlfuzz
