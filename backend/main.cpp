// ksv: the printing system's backend for ports of the parallel-port layer.
//
//   ksv                                     lists the devices (lpinfo -v)
//   ksv JOB USER TITLE COPIES OPTIONS [FILE]  prints FILE or standard input
//                                           to the port of $DEVICE_URI
//
// Exit codes are the printing system's: a bad command line fails the job, a
// bad URI stops the queue, a port that cannot be opened retries the job.
#include <cups/backend.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "backend/cups_messages.h"
#include "backend/device_list.h"
#include "backend/device_uri.h"
#include "backend/print_job.h"

int main(int argc, char** argv) {
    using namespace ksvbackend;
    if (argc == 1) {
        ListDevices();
        return CUPS_BACKEND_OK;
    }
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return CUPS_BACKEND_FAILED;
    }
    const char* uri = cupsBackendDeviceURI(argv);
    std::optional<std::string> port = uri != nullptr ? PortOfUri(uri) : std::nullopt;
    if (!port) {
        Tell("ERROR", std::string("Bad device URI \"") + (uri != nullptr ? uri : "") +
                          "\": expected ksv:/PORT, for example ksv:/LPT1");
        return CUPS_BACKEND_STOP;
    }
    JobRequest request;
    request.port = *port;
    if (argc == 7) {
        request.input = open(argv[6], O_RDONLY | O_CLOEXEC);
        if (request.input < 0) {
            Tell("ERROR",
                 std::string("Cannot open the job file ") + argv[6] + ": " + std::strerror(errno));
            return CUPS_BACKEND_FAILED;
        }
        char* end = nullptr;
        long copies = std::strtol(argv[4], &end, 10);
        if (end == argv[4] || *end != '\0' || copies < 1 || copies > 9999) {
            Tell("ERROR", std::string("Bad copy count \"") + argv[4] + "\"");
            return CUPS_BACKEND_FAILED;
        }
        request.copies = static_cast<int>(copies);
    }
    return PrintJob(request);
}
