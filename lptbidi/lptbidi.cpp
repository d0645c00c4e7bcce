// The six exported operations of lptbidi over a table of open channels.
#include "lptbidi/lptbidi.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "lptbidi/port_config.h"
#include "lptbidi/sim_backend.h"
#include "lptbidi/sim_protocol.h"

namespace {

struct Channel {
    lptbidi::SimStream stream;  // kNoStream once a fault has made the connection unusable
};

struct ChannelTable {
    std::mutex lock;
    std::map<uint32_t, Channel> open;
    uint32_t lastHandle = 0;
    uint32_t lastOpened = 0;  // 0 when the last open failed
};

// Built on first use; C++ guarantees a single construction even when several threads arrive
// together.
ChannelTable& Table() {
    static ChannelTable table;
    return table;
}

// A handle not in use, never 0.
uint32_t NextHandle(ChannelTable& table) {
    // After 4294967295 the counter wraps to 0, which callers read as failure. Handles still in the
    // table are skipped too, so a long-lived channel is not overwritten by a new one.
    do {
        ++table.lastHandle;
    } while (table.lastHandle == 0 || table.open.count(table.lastHandle) != 0);
    return table.lastHandle;
}

void Disconnect(Channel& channel) {
    if (channel.stream != lptbidi::kNoStream) {
        lptbidi::CloseStream(channel.stream);
        channel.stream = lptbidi::kNoStream;
    }
}

// One request on an open channel, under the table lock. A transport fault
// closes the connection so that no later reply is taken for another request.
bool Exchange(ChannelTable& table, uint32_t channel, uint8_t type, const void* payload,
              uint32_t length, uint32_t& result, std::string& data) {
    auto found = table.open.find(channel);
    if (found == table.open.end() || found->second.stream == lptbidi::kNoStream) {
        return false;
    }
    if (!lptbidi::SimExchange(found->second.stream, type, payload, length, result, data)) {
        Disconnect(found->second);
        return false;
    }
    return true;
}

// Gives 0 for data of the wrong size as well as for a real zero, so callers check for 4 bytes
// first where the difference matters.
uint32_t ReplyWord(const std::string& data) {
    return data.size() == 4 ? lptsim::GetU32(reinterpret_cast<const uint8_t*>(data.data())) : 0;
}

}  // namespace

extern "C" {

uint32_t WINAPI LptBidiDeviceId(uint32_t channel, char* buffer, uint32_t capacity,
                                uint32_t* length) {
    if (buffer == nullptr || length == nullptr) {
        return 0;
    }
    ChannelTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    uint32_t result = 0;
    std::string data;
    if (!Exchange(table, channel, lptsim::kRequestDeviceId, nullptr, 0, result, data) ||
        result == 0) {
        return 0;
    }
    uint32_t size = std::min<uint32_t>(static_cast<uint32_t>(data.size()), capacity);
    if (size != 0) {
        std::memcpy(buffer, data.data(), size);
    }
    *length = size;
    return 1;
}

uint32_t WINAPI LptBidiOpen(uint32_t, uint32_t, const char* portName) {
    lptbidi::PortTarget target = lptbidi::LookUpPort(portName);
    lptbidi::SimStream stream = target.backend == lptbidi::Backend::Simulator
                                    ? lptbidi::SimConnect(target.address)
                                    : lptbidi::kNoStream;
    ChannelTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    if (stream == lptbidi::kNoStream) {
        table.lastOpened = 0;
        return 0;
    }
    uint32_t handle = NextHandle(table);
    table.open[handle] = Channel{stream};
    table.lastOpened = handle;
    return handle;
}

uint32_t WINAPI LptBidiClose(uint32_t channel) {
    ChannelTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    auto found = table.open.find(channel);
    if (found == table.open.end()) {
        return 0;
    }
    Disconnect(found->second);
    table.open.erase(found);
    return 1;
}

uint32_t WINAPI LptBidiWrite(uint32_t channel, const void* data, uint32_t length, uint32_t* count) {
    if ((data == nullptr && length != 0) || count == nullptr) {
        return 0;
    }
    ChannelTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    // Long data goes out in pieces the protocol accepts. A printer that takes
    // less than a piece is busy: the caller learns how much went and decides
    // when to offer the rest, rather than this call spinning on it.
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t taken = 0;
    do {
        uint32_t piece = std::min(length - taken, lptsim::kMaxPayload);
        uint32_t result = 0;
        std::string reply;
        if (!Exchange(table, channel, lptsim::kRequestWrite, bytes + taken, piece, result, reply) ||
            result == 0 || reply.size() != 4) {
            return 0;
        }
        uint32_t accepted = std::min(ReplyWord(reply), piece);
        taken += accepted;
        if (accepted < piece) {
            break;
        }
    } while (taken < length);
    *count = taken;
    return 1;
}

uint32_t WINAPI LptBidiRead(uint32_t channel, void* buffer, uint32_t capacity, uint32_t* count) {
    if ((buffer == nullptr && capacity != 0) || count == nullptr) {
        return 0;
    }
    ChannelTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    uint8_t request[4];
    lptsim::PutU32(request, std::min(capacity, lptsim::kMaxPayload));
    uint32_t result = 0;
    std::string data;
    if (!Exchange(table, channel, lptsim::kRequestRead, request, sizeof request, result, data) ||
        result == 0) {
        return 0;
    }
    if (data.size() > capacity) {
        // The printer broke the protocol; its bytes cannot be trusted.
        Disconnect(table.open[channel]);
        return 0;
    }
    if (!data.empty()) {
        std::memcpy(buffer, data.data(), data.size());
    }
    *count = static_cast<uint32_t>(data.size());
    return 1;
}

uint32_t WINAPI LptBidiCondition(void) {
    ChannelTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    uint32_t result = 0;
    std::string data;
    if (table.lastOpened == 0 ||
        !Exchange(table, table.lastOpened, lptsim::kRequestCondition, nullptr, 0, result, data) ||
        result == 0 || data.size() != 4) {
        return lptsim::kConditionNoAnswer;
    }
    return ReplyWord(data);
}

}  // extern "C"
