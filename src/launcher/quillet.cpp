// The console program that stands beside the solver library. Rendering is not part of this
// release, so whatever the program is started with it says so on standard error and fails. It reads
// neither its arguments nor its standard input and shares no code with the library.

#include <cstdio>
#include <cstdlib>

int main(int /*argc*/, char* /*argv*/[]) {
    static const char message[] = "Rendering is not included in this release.\n";
    // One write of the whole line, so that it cannot interleave with another writer's output.
    std::fwrite(message, 1, sizeof(message) - 1, stderr);
    // exit rather than return: the runtime's clean-up flushes the standard streams first.
    std::exit(1);
}
