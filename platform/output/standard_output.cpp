// Checked flush and close of standard output at the end of a tool.
#include "platform/output/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

bool close_standard_output(std::string& error) {
    errno = 0;
    int code = 0;
    if (std::fflush(stdout) != 0) {
        code = errno;
    } else if (std::ferror(stdout) != 0) {
        code = EIO;  // an earlier write failed and its data is gone
    }
    // EBADF here means standard output was never open; had anything been
    // written to it, the checks above would have failed.
    if (std::fclose(stdout) != 0 && code == 0 && errno != EBADF) {
        code = errno;
    }
    if (code == 0) {
        return true;
    }
    error = std::string("cannot write standard output: ") + std::strerror(code);
    return false;
}

int finish_standard_output(const char* program, int status, int failure) {
    std::string error;
    if (close_standard_output(error)) {
        return status;
    }
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return status != 0 ? status : failure;
}

}  // namespace platform
