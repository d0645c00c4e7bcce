// Listing the ports that open, with their device IDs.
#include "backend/device_list.h"

#include <cups/backend.h>

#include <string>

#include "backend/device_uri.h"
#include "lptbidi/lptbidi.h"

namespace ksvbackend {
namespace {

constexpr int kPortsTried = 9;  // LPT1 to LPT9, the local port names
constexpr uint32_t kDeviceIdBytes = 2048;

// The value of the first of the keys present ("KEY:value;").
std::string Field(std::string_view id, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) {
        for (size_t at = id.find(key); at != std::string_view::npos; at = id.find(key, at + 1)) {
            if (at == 0 || id[at - 1] == ';') {
                size_t begin = at + key.size();
                size_t end = id.find(';', begin);
                return std::string(id.substr(
                    begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
            }
        }
    }
    return {};
}

}  // namespace

DeviceNames NamesOf(std::string_view deviceId, std::string_view port) {
    std::string maker = Field(deviceId, {"MFG:", "MANUFACTURER:"});
    std::string model = Field(deviceId, {"MDL:", "MODEL:"});
    DeviceNames names;
    names.makeAndModel = maker.empty() && model.empty() ? "Unknown"
                         : maker.empty()                ? model
                         : model.empty()                ? maker
                                                        : maker + " " + model;
    names.info = names.makeAndModel + " (" + std::string(port) + ")";
    return names;
}

int ListDevices() {
    int listed = 0;
    for (int n = 1; n <= kPortsTried; ++n) {
        const std::string port = "LPT" + std::to_string(n);
        uint32_t channel = LptBidiOpen(0, 0, port.c_str());
        if (channel == 0) {
            continue;
        }
        std::string id(kDeviceIdBytes, '\0');
        uint32_t length = 0;
        if (LptBidiDeviceId(channel, id.data(), kDeviceIdBytes, &length) == 0) {
            length = 0;
        }
        LptBidiClose(channel);
        id.resize(length);
        // Control bytes would break the listing's line (quotes are escaped
        // by the report call).
        for (char& c : id) {
            if (static_cast<unsigned char>(c) < 0x20) {
                c = ' ';
            }
        }
        const DeviceNames names = NamesOf(id, port);
        cupsBackendReport("direct", UriOfPort(port).c_str(), names.makeAndModel.c_str(),
                          names.info.c_str(), id.c_str(), "");
        ++listed;
    }
    return listed;
}

}  // namespace ksvbackend
