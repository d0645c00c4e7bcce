// Device URI to port name and back.
#include "backend/device_uri.h"

#include <cctype>

namespace ksvbackend {
namespace {

// Port names are WIN.INI keys and the service's port names: short and plain.
constexpr size_t kMaxPortName = 15;

}  // namespace

std::optional<std::string> PortOfUri(std::string_view uri) {
    if (!uri.starts_with(kScheme) || uri.substr(kScheme.size(), 2) != ":/") {
        return std::nullopt;
    }
    std::string_view name = uri.substr(kScheme.size() + 2);
    if (name.starts_with('/')) {
        name.remove_prefix(1);
    }
    if (name.empty() || name.size() > kMaxPortName) {
        return std::nullopt;
    }
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    return std::string(name);
}

std::string UriOfPort(std::string_view port) {
    return std::string(kScheme) + ":/" + std::string(port);
}

}  // namespace ksvbackend
