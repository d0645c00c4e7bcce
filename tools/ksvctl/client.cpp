// Requests as a client makes them: create mappings, send, read, release.
#include "tools/ksvctl/client.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace ksvctl {
namespace {

// The reason is kept per thread, so a thread reads that of its own last turn and needs no lock for
// it. Turn writes it and RequestProblem hands it out.
std::string& problem() {
    thread_local std::string text;
    return text;
}

// One request's turn with the mappings: this user's request lock, taken
// before the first mapping is made and let go after the last is closed
// (declare it before them).
class Turn {
public:
    // lock_ is a member, so it has already tried for the lock when this body runs. Each new turn,
    // a nested one too, wipes the reason the thread's previous turn left.
    Turn() {
        problem() =
            lock_.held() ? "" : "cannot take this user's request lock in the runtime folder";
    }

    // True when the turn is held and every mapping has the bytes its
    // request needs; else the first problem is recorded.
    bool ready(std::initializer_list<const ClientMapping*> mappings) {
        // The constructor has already recorded the missing lock; returning here keeps a mapping's
        // problem from overwriting it.
        if (!lock_.held()) {
            return false;
        }
        for (const ClientMapping* m : mappings) {
            if (!m->ok()) {
                problem() = m->problem();
                return false;
            }
        }
        return true;
    }

private:
    ksvclient::RequestTurn lock_;
};

// Counts the terminating null as well: "COM1" needs 5 bytes.
size_t name_bytes(const std::string& name) {
    return name.size() + 1;
}

// The locals are destroyed in reverse order after the result is computed, so the mapping is closed
// before the turn lets go of the lock. The other calls that use mappings declare their Turn first
// for the same reason.
LRESULT send_name(HWND service, UINT message, const char* mapping, const std::string& name) {
    Turn turn;
    ClientMapping in(mapping, name_bytes(name));
    if (!turn.ready({&in})) {
        return 0;
    }
    in.set_text(name);
    return SendMessageA(service, message, 0, 0);
}

// A request whose reply comes back in one mapping of `bytes`.
LRESULT read_reply(HWND service, UINT message, WPARAM wParam, const char* mapping, size_t bytes,
                   std::vector<uint8_t>& reply) {
    Turn turn;
    ClientMapping out(mapping, bytes);
    // Cleared before the check, so that a request that was not sent leaves an empty reply and not
    // the previous one.
    reply.clear();
    if (!turn.ready({&out})) {
        return 0;
    }
    LRESULT result = SendMessageA(service, message, wParam, 0);
    // Copied while the mapping is still open, in full and whatever the result is; the caller has
    // to judge by the result whether the bytes mean anything.
    reply.assign(out.bytes(), out.bytes() + bytes);
    return result;
}

LRESULT send_state(HWND service, UINT message, const char* mapping, const MonitorState& state) {
    Turn turn;
    ClientMapping in(mapping, sizeof state);
    if (!turn.ready({&in})) {
        return 0;
    }
    // The structure crosses as raw bytes, so its layout is part of the contract with the service.
    std::memcpy(in.bytes(), &state, sizeof state);
    return SendMessageA(service, message, 0, 0);
}

}  // namespace

// The reference is to the calling thread's own text, which its next turn changes; copy it to keep
// it.
const std::string& RequestProblem() {
    return problem();
}

HWND FindService() {
    return FindWindowA(KSV_SERVICE_CLASS, KSV_SERVICE_TITLE);
}

EnumReply EnumPorts(HWND service, bool names, uint32_t capacity) {
    EnumReply reply{0, 0, {}};
    Turn turn;
    ClientMapping sizes(KSV_MAP_ENUMPORT_L, sizeof(uint32_t));
    // A capacity of 0, as in the size query of EnumAllPorts, still makes a list mapping of one
    // byte.
    ClientMapping list(KSV_MAP_ENUMPORT_W, capacity > 0 ? capacity : 1);
    if (!turn.ready({&sizes, &list})) {
        return reply;
    }
    // The same four bytes carry the capacity to the service and the needed size back, so they are
    // set before the send and read after it.
    sizes.set_u32(capacity);
    reply.result = SendMessageA(service, KSV_REQ_ENUMPORT, names ? 1 : 0, 0);
    reply.needed = sizes.u32();
    if (names) {
        // Names lie end to end, each with its null, and an empty name ends the list. With "COM1",
        // "COM2" and the closing null in a capacity of 11, the walk reads at 0 and 5 and stops at
        // 10. The bound is tested before the byte, so a full list without a closing null ends at
        // the capacity.
        for (size_t at = 0; at < capacity && list.bytes()[at] != 0;) {
            std::string name = list.text(at);
            at += name.size() + 1;
            reply.names.push_back(std::move(name));
        }
    }
    return reply;
}

// One turn for both, so that no other client changes the ports in between.
EnumReply EnumAllPorts(HWND service) {
    // The turns inside EnumPorts nest in this one and only raise and lower the thread's count, so
    // the lock stays held between the two requests.
    Turn turn;
    EnumReply size = EnumPorts(service, false, 0);
    // Looks at the recorded problem because a needed size of 0 does not tell an unsent request
    // from an empty answer.
    if (!RequestProblem().empty()) {
        return size;
    }
    return EnumPorts(service, true, size.needed);
}

LRESULT AddPort(HWND service, const std::string& name) {
    return send_name(service, KSV_REQ_ADDPORT, KSV_MAP_ADDPORT_L, name);
}

LRESULT DeletePort(HWND service, const std::string& name) {
    return send_name(service, KSV_REQ_DELETEPORT, KSV_MAP_DELETEPORT_L, name);
}

LRESULT OpenPort(HWND service, const std::string& name, uint32_t& handle) {
    Turn turn;
    ClientMapping in(KSV_MAP_PORTOPEN_L, name_bytes(name));
    ClientMapping out(KSV_MAP_PORTOPEN_W, sizeof(uint32_t));
    // Set before the check, so that the caller gets 0 and not an old handle when the request is
    // not sent.
    handle = 0;
    if (!turn.ready({&in, &out})) {
        return 0;
    }
    in.set_text(name);
    LRESULT result = SendMessageA(service, KSV_REQ_PORTOPEN, 0, 0);
    handle = out.u32();
    return result;
}

// Uses no mapping, so it takes no turn and leaves RequestProblem as the last turn set it. The key
// goes in lParam here, while GetWatch and the other calls by key pass it in wParam.
LRESULT ClosePort(HWND service, uint32_t key) {
    return SendMessageA(service, KSV_REQ_PORTCLOSE, 0, static_cast<LPARAM>(key));
}

LRESULT GetWatch(HWND service, uint32_t key, uint32_t& interval) {
    Turn turn;
    ClientMapping out(KSV_MAP_GETWATCH_L, sizeof(uint32_t));
    interval = 0;
    if (!turn.ready({&out})) {
        return 0;
    }
    LRESULT result = SendMessageA(service, KSV_REQ_GETWATCH, key, 0);
    interval = out.u32();
    return result;
}

LRESULT SetLog(HWND service, uint32_t key, const std::vector<uint8_t>& settings) {
    Turn turn;
    ClientMapping in(KSV_MAP_SETLOG_L, kLogSettingsBytes);
    if (!turn.ready({&in})) {
        return 0;
    }
    // Settings longer than the record are cut to kLogSettingsBytes; shorter ones fill only the
    // front and leave the rest of the mapping as it was.
    std::memcpy(in.bytes(), settings.data(), std::min(settings.size(), kLogSettingsBytes));
    return SendMessageA(service, KSV_REQ_SETLOG, key, 0);
}

LRESULT GetLog(HWND service, uint32_t key, std::vector<uint8_t>& settings) {
    return read_reply(service, KSV_REQ_GETLOG, key, KSV_MAP_GETLOG_L, kLogSettingsBytes, settings);
}

LRESULT GetPortInfo(HWND service, uint32_t key, std::vector<uint8_t>& context) {
    return read_reply(service, KSV_REQ_GETPORTINFO, key, KSV_MAP_GETPORTINFO_L, kPortContextBytes,
                      context);
}

LRESULT SetError(HWND service, uint32_t key, uint32_t code) {
    return SendMessageA(service, KSV_REQ_SETERROR, key, static_cast<LPARAM>(code));
}

LRESULT GetError(HWND service, uint32_t key, uint32_t& code) {
    Turn turn;
    ClientMapping out(KSV_MAP_GETERROR_L, sizeof(uint32_t));
    code = 0;
    if (!turn.ready({&out})) {
        return 0;
    }
    LRESULT result = SendMessageA(service, KSV_REQ_GETERROR, key, 0);
    code = out.u32();
    return result;
}

LRESULT ManSetError(HWND service, uint32_t code) {
    return SendMessageA(service, KSV_REQ_MANSETERROR, 0, static_cast<LPARAM>(code));
}

// The sizes mapping works as in EnumPorts: capacity in, length out. Both outputs are emptied
// before the check, so an unsent request leaves no old text.
LRESULT ManGetError(HWND service, uint32_t capacity, uint32_t& length, std::string& text) {
    Turn turn;
    ClientMapping out(KSV_MAP_MANGETERROR_W, capacity > 0 ? capacity : 1);
    ClientMapping sizes(KSV_MAP_MANGETERROR_L, sizeof(uint32_t));
    length = 0;
    text.clear();
    if (!turn.ready({&out, &sizes})) {
        return 0;
    }
    sizes.set_u32(capacity);
    LRESULT result = SendMessageA(service, KSV_REQ_MANGETERROR, 0, 0);
    length = sizes.u32();
    text = out.text();
    return result;
}

LRESULT ManClearError(HWND service, uint32_t code) {
    return SendMessageA(service, KSV_REQ_MANCLEARERROR, 0, static_cast<LPARAM>(code));
}

LRESULT ManOpen(HWND service, std::string& name) {
    Turn turn;
    // Sized by the contract and not by the name, because the service's answer comes back in this
    // same mapping and may be longer than what was sent.
    ClientMapping buffer(KSV_MAP_MANOPEN_L, kPortNameBytes);
    if (!turn.ready({&buffer})) {
        return 0;
    }
    buffer.set_text(name);
    LRESULT result = SendMessageA(service, KSV_REQ_MANOPEN, 0, 0);
    name = buffer.text();
    return result;
}

LRESULT ManClose(HWND service) {
    return SendMessageA(service, KSV_REQ_MANCLOSE, 0, 0);
}

LRESULT SetWatch(HWND service, uint32_t key, uint32_t interval) {
    return SendMessageA(service, KSV_REQ_SETWATCH, key, static_cast<LPARAM>(interval));
}

LRESULT GetPrnInfo(HWND service, uint32_t key, std::vector<uint8_t>& record) {
    return read_reply(service, KSV_REQ_GETPRNINFO, key, KSV_MAP_GETPRNINFO_L, kPrinterStatusBytes,
                      record);
}

LRESULT ManPrnInfo(HWND service, std::vector<uint8_t>& record) {
    return read_reply(service, KSV_REQ_MANPRNINFO, 0, KSV_MAP_MANPRNINFO_L, kPrinterStatusBytes,
                      record);
}

LRESULT GetModel(HWND service, uint32_t key, std::vector<uint8_t>& reply) {
    return read_reply(service, KSV_REQ_GETMODEL, key, KSV_MAP_GETMODEL_L, kModelReplyBytes, reply);
}

LRESULT GetBPrnInfo(HWND service, std::vector<uint8_t>& reply) {
    return read_reply(service, KSV_REQ_GETBPRNINFO, 0, KSV_MAP_GETBPRNINFO_L, kModelReplyBytes,
                      reply);
}

LRESULT StatusEvent(HWND service, uint32_t key) {
    return SendMessageA(service, KSV_REQ_STATUSEVENT, key, 0);
}

// The reply mapping is filled before the send, so bytes the service does not write come back as
// the caller gave them. When the turn is not ready, the caller's vector is left untouched, unlike
// in read_reply.
LRESULT Suspend(HWND service, const std::string& name, std::vector<uint8_t>& reply) {
    Turn turn;
    ClientMapping in(KSV_MAP_SUSPEND_W, name_bytes(name));
    ClientMapping out(KSV_MAP_SUSPEND_L, kSuspendReplyBytes);
    if (!turn.ready({&in, &out})) {
        return 0;
    }
    in.set_text(name);
    // Makes both copies below fit: an empty vector becomes all zeros, and a longer one loses its
    // tail.
    reply.resize(kSuspendReplyBytes);
    std::memcpy(out.bytes(), reply.data(), kSuspendReplyBytes);
    LRESULT result = SendMessageA(service, KSV_REQ_SUSPEND, 0, 0);
    std::memcpy(reply.data(), out.bytes(), kSuspendReplyBytes);
    return result;
}

LRESULT Resume(HWND service, const MonitorState& state) {
    return send_state(service, KSV_REQ_RESUME, KSV_MAP_RESUME_L, state);
}

LRESULT SetMon(HWND service, const MonitorState& state) {
    return send_state(service, KSV_REQ_SETMON, KSV_MAP_SETMON_L, state);
}

bool WaitServiceEvent(const char* name, uint32_t milliseconds) {
    HANDLE event = OpenEventA(KSV_SYNCHRONIZE, 0, name);
    if (event == 0) {
        return false;
    }
    // A time-out and a failed wait both count as not signalled; the result is kept first so that
    // the handle is closed on either outcome.
    const bool signalled = WaitForSingleObject(event, milliseconds) == KSV_WAIT_OBJECT_0;
    CloseHandle(event);
    return signalled;
}

}  // namespace ksvctl
