// Writing the simulator's poll log.
#include "tools/printersim/poll_log.h"

#include <cerrno>
#include <cstring>

bool OpenPollLog(PollLog& log, const std::string& path, std::string& error) {
    log.file = std::fopen(path.c_str(), "a");
    if (log.file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void WritePoll(PollLog& log, const std::string& line) {
    if (log.file == nullptr || log.error != 0) {
        return;
    }
    errno = 0;
    if (std::fprintf(log.file, "%s\n", line.c_str()) < 0 || std::fflush(log.file) != 0) {
        log.error = errno != 0 ? errno : EIO;
    }
}

bool ClosePollLog(PollLog& log) {
    if (log.file != nullptr && std::fclose(log.file) != 0 && log.error == 0) {
        log.error = errno != 0 ? errno : EIO;
    }
    log.file = nullptr;
    return log.error == 0;
}
