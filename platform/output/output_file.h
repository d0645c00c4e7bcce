// Output files that never report success with a partial or missing file.
//
//   platform::OutputFile out;
//   if (!out.open(path, error) || !out.write(bytes, size, error) || !out.commit(error)) {
//       report(error);  // "cannot write PATH: REASON"; nothing half-written is left
//   }
//
// A regular file (or a new one) is written under a temporary name beside it
// and renamed into place by commit(), so a failure leaves the previous file as
// it was. Anything else at the path (a device such as /dev/full, a pipe, a
// symbolic link) is written in place: a failure is reported, but what was
// written stays there.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // discards an uncommitted file
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens `path` for writing from its start. False with the message in
    // `error`; the destination is not touched then.
    bool open(const std::string& path, std::string& error);

    // Writes every byte. After a failure every later call fails too, with the
    // first failure's message.
    bool write(const void* data, size_t size, std::string& error);

    // Makes the file complete: flushed to the disk, closed and, for a
    // temporary, renamed over the destination (whose permission bits it
    // takes). False with the message when any step fails; the temporary is
    // then removed.
    bool commit(std::string& error);

    // Closes and removes the temporary; a file written in place stays.
    void discard();

    const std::string& path() const { return path_; }

private:
    bool fail(std::string& error, int code);  // records the message, discards
    bool usable(std::string& error);          // open and not failed

    std::string path_;
    std::string temporary_;  // empty when written in place
    int fd_ = -1;
    std::string message_;  // of the first failure
    size_t written_ = 0;
};

}  // namespace platform
