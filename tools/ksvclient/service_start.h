// Starting ksvmgr for a client that finds none running.
#pragma once

#include <string>

namespace ksvclient {

// The ksvmgr program to start (see ksv_connect), empty when none is found.
std::string service_program();

// Starts `program` as a process of its own session, not a child to reap;
// false when it could not be started.
bool start_service(const std::string& program);

}  // namespace ksvclient
