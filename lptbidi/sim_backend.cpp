// The simulator backend's choice of stream and its request framing.
#include "lptbidi/sim_backend.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "lptbidi/sim_endpoint.h"
#include "lptbidi/sim_protocol.h"

namespace lptbidi {
namespace {

constexpr std::string_view kTcpPrefix = "tcp:";

}  // namespace

SimStream SimConnect(const std::string& address) {
    std::string_view text(address);
    if (!text.starts_with(kTcpPrefix)) {
        return ConnectUnixStream(address);
    }
    lptsim::LoopbackEndpoint endpoint;
    if (!lptsim::ParseLoopbackEndpoint(text.substr(kTcpPrefix.size()), endpoint) ||
        endpoint.port == 0) {
        return kNoStream;
    }
    return ConnectTcpStream(endpoint);
}

bool SimExchange(SimStream stream, uint8_t type, const void* payload, uint32_t length,
                 uint32_t& result, std::string& data) {
    if (stream == kNoStream || length > lptsim::kMaxPayload) {
        return false;
    }
    // The whole request in one write, so that the printer wakes once for it
    // rather than once for the head and again for the payload.
    std::vector<uint8_t> request(lptsim::kRequestHeaderSize + length);
    request[0] = type;
    lptsim::PutU32(request.data() + 1, length);
    if (length != 0) {
        std::memcpy(request.data() + lptsim::kRequestHeaderSize, payload, length);
    }
    if (!SendAll(stream, request.data(), request.size())) {
        return false;
    }
    uint8_t reply[lptsim::kReplyHeaderSize];
    if (!ReceiveAll(stream, reply, sizeof reply)) {
        return false;
    }
    result = lptsim::GetU32(reply);
    uint32_t size = lptsim::GetU32(reply + 4);
    if (size > lptsim::kMaxPayload) {
        return false;
    }
    data.resize(size);
    return ReceiveAll(stream, reinterpret_cast<uint8_t*>(data.data()), size);
}

}  // namespace lptbidi
