// Which backend serves a port: the [lptbidi] section of WIN.INI.
#pragma once

#include <cstdint>
#include <string>

namespace lptbidi {

enum class Backend : uint8_t { None, Simulator };

struct PortTarget {
    Backend backend = Backend::None;
    std::string address;  // Simulator: the text after "sim:" (sim_backend.h)
};

// The target configured for the port name ("LPT1"); Backend::None when the
// port is not configured or names an unknown backend.
PortTarget LookUpPort(const char* portName);

}  // namespace lptbidi
