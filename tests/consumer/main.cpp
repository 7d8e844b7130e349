// A host program that links the installed library through the library's one header: it reads a
// .krdl model, runs it and checks that every part's series holds one value per output time, and
// that the version it was compiled against is the one the package was found with.
#include <BrisalSolver/BrisalSolver.h>

#include <cstring>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: consumer MODEL.krdl VERSION\n";
        return 2;
    }
    if (std::strcmp(Qor::versionString, argv[2]) != 0) {
        std::cerr << "compiled against " << Qor::versionString << ", expected " << argv[2] << '\n';
        return 1;
    }
    // The solver's log is not this program's output: it goes to the assembly's own sink.
    std::ostringstream log;
    auto assembly = Qor::KRDLAssembly::assemblyFromFile(argv[1], Qor::LogSink(log));
    assembly->runKINEMATIC();
    if (assembly->lastRunStopped() || assembly->parts->empty() || assembly->times->size() < 3) {
        std::cerr << "the model did not run: " << assembly->lastRunMessage() << '\n';
        return 1;
    }
    for (const auto& part : *assembly->parts) {
        if (part->xs->size() != assembly->times->size() || part->bryzs->size() != assembly->times->size()) {
            std::cerr << part->fullName("") << ": " << part->xs->size() << " positions for "
                      << assembly->times->size() << " times\n";
            return 1;
        }
    }
    for (const auto& joint : *assembly->joints) {
        if (joint->fxs->size() != assembly->times->size()) {
            std::cerr << joint->fullName("") << ": reactions and times differ in length\n";
            return 1;
        }
    }
    std::cout << assembly->times->size() << " outputs, last time " << assembly->times->back()
              << ", BrisalSolver " << Qor::versionMajor << '.' << Qor::versionMinor << '.'
              << Qor::versionPatch << '\n';
    return 0;
}
