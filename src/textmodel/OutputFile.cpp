#include "textmodel/OutputFile.h"

#include <chrono>
#include <locale>
#include <stdexcept>
#include <system_error>

namespace Qor {

namespace fs = std::filesystem;

namespace {

// Linux's own limit on links followed in one path lookup.
constexpr int kMaxLinks = 40;

// The kernel's links to open files (/proc/self/fd/1, which /dev/stdout and /dev/fd/1 reach) name
// what is not a path (a pipe, a socket) or a file that the descriptor's other holders write too:
// such a link is written through, not followed.
bool isOpenFileLink(const fs::path& link) {
    std::error_code ec;
    const fs::path folder = fs::canonical(link.parent_path().empty() ? fs::path(".") : link.parent_path(), ec);
    return !ec && folder.string().rfind("/proc/", 0) == 0;
}

} // namespace

fs::path OutputFile::resolvedTarget(const std::string& path) {
    fs::path p(path);
    for (int links = 0;; links++) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec)) || isOpenFileLink(p)) {
            return p;
        }
        if (links == kMaxLinks) {
            throw std::runtime_error("Cannot write " + path + ": too many levels of symbolic links");
        }
        fs::path next = fs::read_symlink(p, ec);
        if (ec) {
            throw std::runtime_error("Cannot write " + path + ": " + ec.message());
        }
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
}

OutputFile::OutputFile(const std::string& pathToWrite) : path(pathToWrite), target(resolvedTarget(pathToWrite)) {
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    const bool exists = fs::exists(status);
    if ((exists && !fs::is_regular_file(status)) || fs::is_symlink(fs::symlink_status(target, ec))) {
        // Not a file that a rename may replace: written where it is.
        os.open(target, std::ios::out | std::ios::trunc | std::ios::binary);
    } else {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        temporary = target;
        temporary += ".tmp" + std::to_string(stamp);
        os.open(temporary, std::ios::out | std::ios::trunc | std::ios::binary);
        if (os && exists) {
            fs::permissions(temporary, status.permissions(), ec);
        }
    }
    if (!os) {
        fail("the file cannot be opened for writing");
    }
    os.imbue(std::locale::classic());
}

OutputFile::~OutputFile() {
    if (!done) {
        discard();
    }
}

void OutputFile::discard() {
    if (!temporary.empty()) {
        os.close();
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
}

void OutputFile::fail(const std::string& why) {
    done = true;
    discard();
    throw std::runtime_error("Cannot write " + path + ": " + why);
}

void OutputFile::complete() {
    if (completed) {
        return;
    }
    os.flush();
    if (!os) {
        fail("writing failed");
    }
    os.close();
    if (!os) {
        fail("closing failed");
    }
    completed = true;
}

void OutputFile::commit() {
    complete();
    if (!temporary.empty()) {
        std::error_code ec;
        fs::rename(temporary, target, ec);
        if (ec) {
            fail(ec.message());
        }
    }
    done = true;
}

} // namespace Qor
