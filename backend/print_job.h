// One job: the bytes of the input sent through the parallel-port layer to
// the port, with the printer's state told to cupsd and to the service.
#pragma once

#include <string>

namespace ksvbackend {

struct JobRequest {
    std::string port;  // "LPT1"
    int input = 0;     // the job file's descriptor, or 0 for standard input
    int copies = 1;    // copies to send (a job file only; from stdin one)
};

// Runs the job; the backend's exit code (CUPS_BACKEND_*).
int PrintJob(const JobRequest& request);

}  // namespace ksvbackend
