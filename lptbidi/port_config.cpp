// Port name to backend, from the [lptbidi] section of WIN.INI.
#include "lptbidi/port_config.h"

#include <string_view>

#include "platform/win32.h"

namespace lptbidi {
namespace {

// Uses the port name as a key in the profile section and turns a value with the simulator prefix
// into a socket path; a missing or different value leaves the default target.
constexpr std::string_view kSimulatorPrefix = "sim:";
constexpr uint32_t kValueSize = 512;

}  // namespace

PortTarget LookUpPort(const char* portName) {
    PortTarget target;
    if (portName == nullptr || portName[0] == '\0') {
        return target;
    }
    char value[kValueSize];
    GetProfileStringA("lptbidi", portName, "", value, kValueSize);
    std::string_view text(value);
    // The strict size comparison rejects a bare "sim:", while "sim:/tmp/p" yields "/tmp/p".
    if (text.size() > kSimulatorPrefix.size() && text.starts_with(kSimulatorPrefix)) {
        target.backend = Backend::Simulator;
        target.address = std::string(text.substr(kSimulatorPrefix.size()));
    }
    return target;
}

}  // namespace lptbidi
