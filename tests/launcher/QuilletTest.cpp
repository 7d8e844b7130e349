// Runs the built console program as a child process and checks what it leaves on its three
// standard streams and its exit status.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
    std::string out;
    std::string err;
    int status = -1; // exit status, or -1 if the child did not exit normally
};

std::string drain(int fd) {
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof(buffer))) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return text;
}

// Starts the program with the given arguments; its standard input is either /dev/null or closed.
Outcome runQuillet(const std::vector<std::string>& args, bool closeStdin) {
    int outPipe[2], errPipe[2];
    EXPECT_EQ(pipe(outPipe), 0);
    EXPECT_EQ(pipe(errPipe), 0);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (closeStdin) {
        posix_spawn_file_actions_addclose(&actions, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);

    std::vector<char*> argv;
    std::string program = QUILLET_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    Outcome outcome;
    if (rc != 0) {
        ADD_FAILURE() << "could not start " << program;
        close(outPipe[0]);
        close(errPipe[0]);
        return outcome;
    }
    // The program writes one short line, well within a pipe's buffer, so reading one pipe after
    // the other cannot block the child.
    outcome.out = drain(outPipe[0]);
    outcome.err = drain(errPipe[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return outcome;
}

struct Start {
    const char* label;
    std::vector<std::string> args;
    bool closeStdin;
};

// Test names and failure reports show the case by its label.
void PrintTo(const Start& c, std::ostream* os) {
    *os << c.label;
}

class QuilletStart : public ::testing::TestWithParam<Start> {};

TEST_P(QuilletStart, WritesTheOneLineToStandardErrorAndFails) {
    const Start& start = GetParam();
    Outcome outcome = runQuillet(start.args, start.closeStdin);
    EXPECT_EQ(outcome.err, "Rendering is not included in this release.\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, QuilletStart,
    ::testing::Values(Start{"NoArguments", {}, false},
                      Start{"SomeArguments", {"--help", "model.krdl", "-v", ""}, false},
                      Start{"ClosedStandardInput", {}, true},
                      Start{"ArgumentsAndClosedStandardInput", {"render", "--all"}, true}),
    [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.label); });

} // namespace
