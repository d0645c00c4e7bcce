// Loopback addresses private to one test process, so that tests running in
// parallel never share a UDP address.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <string>

namespace test {

// 127.x.y.z from the process id and a per-test salt (0..15); never .0 or .255.
inline std::string loopback_address(uint32_t salt) {
    const uint32_t value =
        (static_cast<uint32_t>(::getpid()) * 16u + (salt & 15u)) % (254u * 256u * 254u);
    const uint32_t z = value % 254u + 1u;
    const uint32_t y = (value / 254u) % 256u;
    const uint32_t x = value / (254u * 256u) + 1u;
    return "127." + std::to_string(x) + "." + std::to_string(y) + "." + std::to_string(z);
}

}  // namespace test
