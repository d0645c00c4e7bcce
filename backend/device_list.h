// The backend's device listing: every local port the parallel-port layer
// can open, in the printing system's device-list format.
#pragma once

#include <string>
#include <string_view>

namespace ksvbackend {

struct DeviceNames {
    std::string makeAndModel;  // "MFG MDL", "Unknown" without them
    std::string info;          // makeAndModel plus the port
};

// The names the listing gives a printer of this IEEE 1284 device ID on this
// port (MFG:/MANUFACTURER: and MDL:/MODEL: keys).
DeviceNames NamesOf(std::string_view deviceId, std::string_view port);

// Writes one line per port that opens (LPT1 to LPT9) to standard output;
// the number of devices listed.
int ListDevices();

}  // namespace ksvbackend
