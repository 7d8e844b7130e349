#pragma once

// OutputFile: a text file written so that no reader ever finds it half-written and nothing but a
// regular file is ever replaced.
//   - A symbolic link is followed, link by link, to the file it names; that file is written and
//     the link stays. The kernel's links to open files (/dev/stdout, /dev/fd/N, /proc/self/fd/N)
//     are written through in place, as the descriptor's own file.
//   - A target that exists and is not a regular file (a device, a FIFO, a terminal) is opened in
//     place and truncated, so that a failing write to it (a full device) is reported.
//   - Any other target is written as a temporary file beside it, in the same folder and so on
//     the same file system, and renamed over it by commit(): the old file stays whole until the
//     new one is complete. A regular file that is replaced keeps its permission bits.
// Dropped without commit(), the temporary file is removed and the target is as it was.

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace Qor {

class OutputFile {
public:
    // Opens the target of path for writing; std::runtime_error "Cannot write <path>: ..." when it
    // cannot be opened or a chain of links does not end.
    explicit OutputFile(const std::string& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::ostream& stream() { return os; }
    // Flushes and closes the file, so that only the rename of commit() remains: a program that
    // writes several files completes each before it commits any. std::runtime_error "Cannot
    // write <path>: writing failed" (or "closing failed"); after a failure the target is as it
    // was. Nothing may be written after it.
    void complete();
    // Completes the file (unless complete() did) and, for a temporary, renames it over the
    // target; std::runtime_error as complete(), or with the reason the rename failed. After a
    // failure the target is as it was.
    void commit();
    // The temporary file that commit() renames over the target; empty when the target is
    // written in place.
    const std::filesystem::path& temporaryPath() const { return temporary; }

    // The file that writing to path reaches: path with each symbolic link followed (a relative
    // link from the folder that holds it), whether or not the file at the end exists; a link to
    // an open file, in /proc, is not followed.
    // std::runtime_error when more than 40 links follow one another.
    static std::filesystem::path resolvedTarget(const std::string& path);

private:
    // Closes and removes the temporary file, if there is one; the target is left as it was.
    void discard();
    [[noreturn]] void fail(const std::string& why);

    std::string path;
    std::filesystem::path target;
    // Empty when the target is written in place.
    std::filesystem::path temporary;
    std::ofstream os;
    bool completed = false;
    bool done = false;
};

} // namespace Qor
