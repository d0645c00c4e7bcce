// The backend's device URIs: "ksv:/LPT1" names a local port of the
// parallel-port layer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ksvbackend {

inline constexpr std::string_view kScheme = "ksv";

// The port name of a device URI ("ksv:/LPT1" -> "LPT1"; "ksv://LPT1" is
// taken too); nothing for another scheme or a name that is not 1 to 15
// letters and digits.
std::optional<std::string> PortOfUri(std::string_view uri);

// The URI of a port.
std::string UriOfPort(std::string_view port);

}  // namespace ksvbackend
