// The simulator backend's choice of stream and its request framing.
#include "lptbidi/sim_backend.h"

#include <string_view>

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
    uint8_t head[lptsim::kRequestHeaderSize];
    head[0] = type;
    lptsim::PutU32(head + 1, length);
    if (!SendAll(stream, head, sizeof head) ||
        !SendAll(stream, static_cast<const uint8_t*>(payload), length)) {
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
