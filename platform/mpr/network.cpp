// WNetGetConnectionA over the profile.
#include "platform/mpr/network.h"

#include <cstring>
#include <string>

#include "platform/kernel/last_error.h"
#include "platform/kernel/profile.h"

namespace {

constexpr DWORD kValueBytes = 1024;

// The value under the device name as given, else with its trailing colon
// added or taken off.
std::string lookup(const std::string& device) {
    char value[kValueBytes];
    const char* missing = "\x01";  // no profile value starts with a control byte
    std::string other = !device.empty() && device.back() == ':'
                            ? device.substr(0, device.size() - 1)
                            : device + ":";
    for (const std::string& key : {device, other}) {
        GetProfileStringA("Network", key.c_str(), missing, value, kValueBytes);
        if (std::strcmp(value, missing) != 0) {
            return value;
        }
    }
    return {};
}

}  // namespace

DWORD WNetGetConnectionA(LPCSTR localName, LPSTR remoteName, DWORD* length) {
    if (localName == nullptr || localName[0] == '\0' || length == nullptr) {
        return ERROR_BAD_DEVICE;
    }
    std::string remote = lookup(localName);
    if (remote.empty()) {
        return ERROR_NOT_CONNECTED;
    }
    if (remoteName == nullptr || *length < remote.size() + 1) {
        *length = static_cast<DWORD>(remote.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::memcpy(remoteName, remote.c_str(), remote.size() + 1);
    return NO_ERROR;
}
