// Creating, waiting on and signalling the per-port network events by name.
#include "service/printer/network/net_events.h"

#include <optional>

#include "platform/win32.h"
#include "service/printer/network/net_cycle.h"

namespace {

constexpr char kCreateBase[] = "NMCreate";
constexpr char kRecvBase[] = "NMRecv";
constexpr char kStatusBase[] = "NMStatus";

constexpr int kOpenAttempts = 10;
constexpr DWORD kCreateRetryMs = 100;
constexpr DWORD kCreateWaitMs = 1000;
constexpr DWORD kRecvWaitMs = 1000;
constexpr DWORD kStatusRetryMs = 300;
constexpr DWORD kStatusWaitMs = 3000;

// "%s%d": base name and port id, at most 8 + 10 characters.
struct EventName {
    char text[32];
    EventName(const char* base, uint32_t portId) {
        wsprintfA(text, "%s%d", base, static_cast<int>(portId));
    }
};

HANDLE Open(const char* base, uint32_t portId) {
    return OpenEventA(EVENT_ALL_ACCESS, TRUE, EventName(base, portId).text);
}

// Handles are passed and answered by value, as the records' 32-bit fields
// hold them: the records lie unaligned inside the byte-packed port context.
uint32_t CreateUnlessOpen(uint32_t handle, const char* base, uint32_t portId, BOOL signalled) {
    return handle != 0 ? handle
                       : HandleToULong(
                             CreateEventA(nullptr, TRUE, signalled, EventName(base, portId).text));
}

uint32_t CloseIfOpen(uint32_t handle) {
    if (handle != 0) {
        CloseHandle(ULongToHandle(handle));
    }
    return 0;
}

// Opens the event (retrying when asked), waits on it and lets it go; no
// value when it could not be opened.
std::optional<DWORD> OpenAndWait(const char* base, uint32_t portId, int attempts, DWORD retryMs,
                                 DWORD waitMs) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const HANDLE event = Open(base, portId);
        if (event == 0) {
            if (retryMs != 0) {
                Sleep(retryMs);
            }
            continue;
        }
        const DWORD result = WaitForSingleObject(event, waitMs);
        CloseHandle(event);
        return result;
    }
    return std::nullopt;
}

void Signal(const char* base, uint32_t portId, bool set) {
    const HANDLE event = Open(base, portId);
    if (event != 0) {
        set ? SetEvent(event) : ResetEvent(event);
        CloseHandle(event);
    }
}

}  // namespace

void NetCreateCreateEvent(NetQuery& query, uint32_t portId) {
    query.createEvent = CreateUnlessOpen(query.createEvent, kCreateBase, portId, FALSE);
}

void NetCreateRecvEvent(NetQuery& query, uint32_t portId) {
    query.recvEvent = CreateUnlessOpen(query.recvEvent, kRecvBase, portId, TRUE);
}

void NetCloseCreateEvent(NetQuery& query) {
    query.createEvent = CloseIfOpen(query.createEvent);
}

void NetCloseRecvEvent(NetQuery& query) {
    query.recvEvent = CloseIfOpen(query.recvEvent);
}

void NetCreateStatusEvent(NetLink& link, uint32_t portId) {
    link.netStatusEvent =
        HandleToULong(CreateEventA(nullptr, TRUE, FALSE, EventName(kStatusBase, portId).text));
}

bool NetWaitCreateEvent(uint32_t portId) {
    const auto result =
        OpenAndWait(kCreateBase, portId, kOpenAttempts, kCreateRetryMs, kCreateWaitMs);
    return result && *result != WAIT_TIMEOUT;
}

bool NetWaitRecvEvent(uint32_t portId) {
    return OpenAndWait(kRecvBase, portId, 1, 0, kRecvWaitMs) == DWORD{WAIT_OBJECT_0};
}

bool NetWaitStatusEvent(uint32_t portId) {
    return OpenAndWait(kStatusBase, portId, kOpenAttempts, kStatusRetryMs, kStatusWaitMs) ==
           DWORD{WAIT_OBJECT_0};
}

void NetSignalCreateEvent(uint32_t portId) {
    Signal(kCreateBase, portId, true);
}

void NetSignalRecvEvent(uint32_t portId) {
    Signal(kRecvBase, portId, true);
}

void NetResetRecvEvent(uint32_t portId) {
    Signal(kRecvBase, portId, false);
}

void NetResetStatusEvent(uint32_t portId) {
    Signal(kStatusBase, portId, false);
}

void NetResetOrCreateStatusEvent(NetLink& link, uint32_t portId) {
    if (link.netStatusEvent != 0) {
        NetResetStatusEvent(portId);
    } else {
        NetCreateStatusEvent(link, portId);
    }
}

void NetSignalStatusEvent(const NetQuery& query, uint32_t portId) {
    if (NetExchangeComplete(query)) {
        Signal(kStatusBase, portId, true);
    }
}
