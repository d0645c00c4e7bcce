// The friendly calls, made of the library's own contract calls: each
// request with mappings inside this user's request lock, within its views.
#include <time.h>

#include <cstring>
#include <type_traits>

#include "tools/ksvclient/client_mapping.h"
#include "tools/ksvclient/export.h"
#include "tools/ksvclient/ksv_client.h"
#include "tools/ksvclient/ksvclient.h"
#include "tools/ksvclient/service_start.h"

namespace {

// Turns a client call into a message to the service window: check the arguments, take the request
// lock, create and fill the mappings, send, copy the reply out and release everything on return.
// ksv_connect comes first, since it stores the window the later calls send to; KsvClient holds
// nothing else. Service answers become KsvResult values through answer(). Reading a status repeats
// whole requests until a deadline, with the lock free between tries.
constexpr uint32_t kStartWaitMs = 5000;
// Without the service's event, "not ready" is asked again this often.
constexpr uint32_t kRetryMs = 50;

using ksvclient::ClientMapping;
using Turn = ksvclient::RequestTurn;

// Monotonic, so that setting the system clock cannot stretch or cut short a deadline made from it.
uint64_t now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
}

void sleep_ms(uint32_t ms) {
    // nanosleep wants less than a full second in its nanosecond field, hence the split: 1250 ms
    // become 1 s and 250000000 ns. A signal can end the sleep early; the callers' loops go by
    // now_ms(), not by the time slept.
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

// KsvClient keeps the service window in 32 bits: all of a handle on Linux,
// and all that a Windows window handle uses.
template <typename Window>
Window as_window(uint32_t value) {
    // The branch not taken is not instantiated, so the pointer casts need not compile where HWND
    // is an integer.
    if constexpr (std::is_pointer_v<Window>) {
        return reinterpret_cast<Window>(static_cast<uintptr_t>(value));
    } else {
        return value;
    }
}

template <typename Window>
uint32_t window_value(Window window) {
    if constexpr (std::is_pointer_v<Window>) {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
    } else {
        return window;
    }
}

HWND window_of(const KsvClient* client) {
    return as_window<HWND>(client->window);
}

uint32_t find_service() {
    return window_value(FindWindowA(KSV_SERVICE_CLASS, KSV_SERVICE_TITLE));
}

KsvResult answer(LRESULT result) {
    return result == 1 ? KSV_OK : KSV_FAILED;
}

bool name_fits(const char* name) {
    return name != nullptr && std::strlen(name) < KSV_PORT_NAME_BYTES;
}

KsvResult send_name(const KsvClient* client, UINT message, const char* mapping, const char* name) {
    // Declared before the mapping, so destroyed after it: the mapping is closed while the lock is
    // still held. Otherwise another client could open it at the size of this request.
    Turn turn;
    ClientMapping in(mapping, static_cast<uint32_t>(std::strlen(name) + 1));
    if (!turn.held() || !in.ok()) {
        return KSV_NOT_ASKED;
    }
    std::memcpy(in.bytes(), name, std::strlen(name) + 1);
    return answer(SendMessageA(window_of(client), message, 0, 0));
}

// getprninfo once: 1, 0 or -1 as the service answered; 2 when not asked.
LRESULT ask_status(const KsvClient* client, uint32_t handle, KsvPrinterStatus* status) {
    Turn turn;
    ClientMapping out(KSV_MAP_GETPRNINFO_L, sizeof *status);
    if (!turn.held() || !out.ok()) {
        return 2;
    }
    const LRESULT result = SendMessageA(window_of(client), KSV_REQ_GETPRNINFO, handle, 0);
    if (result == 1) {
        std::memcpy(status, out.bytes(), sizeof *status);
    }
    return result;
}

// Waits for the service's status event, or a short while without one.
void wait_for_status(uint32_t ms) {
    HANDLE event = OpenEventA(KSV_SYNCHRONIZE, 0, KSV_EVENT_STATUS2);
    if (event == 0) {
        // Sleeps no longer than the time left: 20 ms left gives 20, 400 gives 50.
        sleep_ms(ms < kRetryMs ? ms : kRetryMs);
        return;
    }
    // Signal, timeout and failure are treated alike, since the caller asks the service again and
    // checks the deadline itself.
    WaitForSingleObject(event, ms);
    CloseHandle(event);
}

}  // namespace

extern "C" {

KSV_EXPORT KsvResult ksv_connect(KsvClient* client, int start) {
    if (client == nullptr) {
        return KSV_BAD_ARGUMENT;
    }
    client->window = find_service();
    if (client->window != 0 || start == 0) {
        return client->window != 0 ? KSV_OK : KSV_NO_SERVICE;
    }
    const std::string program = ksvclient::service_program();
    if (program.empty() || !ksvclient::start_service(program)) {
        return KSV_NO_SERVICE;
    }
    // The service can be found only once its window is published, so the search is repeated every
    // 10 ms until the deadline.
    for (const uint64_t end = now_ms() + kStartWaitMs; now_ms() < end; sleep_ms(10)) {
        client->window = find_service();
        if (client->window != 0) {
            return KSV_OK;
        }
    }
    return KSV_NO_SERVICE;
}

KSV_EXPORT KsvResult ksv_add_port(KsvClient* client, const char* name) {
    if (client == nullptr || !name_fits(name)) {
        return KSV_BAD_ARGUMENT;
    }
    return send_name(client, KSV_REQ_ADDPORT, KSV_MAP_ADDPORT_L, name);
}

KSV_EXPORT KsvResult ksv_open_port(KsvClient* client, const char* name, uint32_t* handle) {
    if (client == nullptr || !name_fits(name) || handle == nullptr) {
        return KSV_BAD_ARGUMENT;
    }
    Turn turn;
    ClientMapping in(KSV_MAP_PORTOPEN_L, static_cast<uint32_t>(std::strlen(name) + 1));
    ClientMapping out(KSV_MAP_PORTOPEN_W, sizeof(uint32_t));
    if (!turn.held() || !in.ok() || !out.ok()) {
        return KSV_NOT_ASKED;
    }
    std::memcpy(in.bytes(), name, std::strlen(name) + 1);
    const LRESULT result = SendMessageA(window_of(client), KSV_REQ_PORTOPEN, 0, 0);
    // Copied before the result is judged, so a refused request overwrites the caller's handle too.
    std::memcpy(handle, out.bytes(), sizeof *handle);
    return answer(result);
}

KSV_EXPORT KsvResult ksv_watch_port(KsvClient* client, uint32_t handle, uint32_t intervalMs) {
    if (client == nullptr) {
        return KSV_BAD_ARGUMENT;
    }
    Turn turn;
    return answer(
        SendMessageA(window_of(client), KSV_REQ_SETWATCH, handle, static_cast<LPARAM>(intervalMs)));
}

KSV_EXPORT KsvResult ksv_close_port(KsvClient* client, uint32_t handle) {
    if (client == nullptr) {
        return KSV_BAD_ARGUMENT;
    }
    Turn turn;
    // The handle travels in lParam here, with wParam 0; the watch, status and error requests carry
    // it in wParam.
    return answer(
        SendMessageA(window_of(client), KSV_REQ_PORTCLOSE, 0, static_cast<LPARAM>(handle)));
}

KSV_EXPORT KsvResult ksv_read_status(KsvClient* client, uint32_t handle, uint32_t timeoutMs,
                                     KsvPrinterStatus* status) {
    if (client == nullptr || status == nullptr) {
        return KSV_BAD_ARGUMENT;
    }
    // Fixed once, so that all tries share one limit. With timeoutMs 0 the service is still asked
    // once, and an answer of -1 then gives KSV_NOT_READY without a wait.
    const uint64_t end = now_ms() + timeoutMs;
    for (;;) {
        const LRESULT result = ask_status(client, handle, status);
        if (result != -1) {
            return result == 2 ? KSV_NOT_ASKED : answer(result);
        }
        // One reading serves both the test and the subtraction, so end - now cannot wrap and,
        // being at most timeoutMs, fits 32 bits.
        const uint64_t now = now_ms();
        if (now >= end) {
            return KSV_NOT_READY;
        }
        wait_for_status(static_cast<uint32_t>(end - now));
    }
}

KSV_EXPORT uint32_t ksv_port_error(KsvClient* client, uint32_t handle) {
    if (client == nullptr) {
        return 0;
    }
    Turn turn;
    ClientMapping out(KSV_MAP_GETERROR_L, sizeof(uint32_t));
    if (!turn.held() || !out.ok() ||
        SendMessageA(window_of(client), KSV_REQ_GETERROR, handle, 0) != 1) {
        return 0;
    }
    uint32_t code = 0;
    std::memcpy(&code, out.bytes(), sizeof code);
    return code;
}

KSV_EXPORT const char* ksv_result_text(KsvResult result) {
    switch (result) {
        case KSV_OK:
            return "done";
        case KSV_FAILED:
            return "the service refused the request";
        case KSV_NO_SERVICE:
            return "the status service (ksvmgr) is not running and could not be started";
        case KSV_NOT_READY:
            return "no printer status yet within the time given";
        case KSV_NOT_ASKED:
            return "the request lock or a request mapping could not be had";
        case KSV_BAD_ARGUMENT:
            return "a missing argument or a port name too long";
    }
    // Reached by a value outside the enumeration; with no default label, a compiler can warn about
    // an enumerator added without a text.
    return "unknown result";
}

KSV_EXPORT const char* ksv_error_text(uint32_t code) {
    if (code == 0) {
        return "no error";
    }
// Each row of KSV_ERROR_ROWS becomes a case that returns its meaning, so the texts follow that
// table without a second list here.
#define KSV_ERROR_CASE(value, meaning) \
    case value:                        \
        return meaning;
    switch (code) { KSV_ERROR_ROWS(KSV_ERROR_CASE) }
#undef KSV_ERROR_CASE
    return "unknown error code";
}
}
