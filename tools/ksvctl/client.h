// Client side of the service's requests over libksvclient: the mappings a
// client creates, and one call per request. A call whose request uses
// mappings holds this user's request lock from creating them to reading the
// reply, and never reaches past a view: a mapping another client already
// holds at a smaller size fails the call with 0 before the service is asked
// (RequestProblem says why). Used by ksvctl, the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ksv/ksv.h"
#include "tools/ksvclient/client_mapping.h"
#include "tools/ksvclient/ksvclient.h"

namespace ksvctl {

// The contract's sizes of what the requests carry.
inline constexpr UINT kWmUser = KSV_WM_USER;
inline constexpr uint32_t kManualPort = KSV_MANUAL_PORT;
inline constexpr size_t kPortContextBytes = sizeof(KsvPortContext);
inline constexpr size_t kLogSettingsBytes = sizeof(KsvLogSettings);
inline constexpr size_t kPortNameBytes = KSV_PORT_NAME_BYTES;
inline constexpr size_t kPrinterStatusBytes = sizeof(KsvPrinterStatus);
inline constexpr size_t kModelReplyBytes = KSV_MODEL_REPLY_BYTES;
inline constexpr size_t kSuspendReplyBytes = sizeof(KsvSuspendReply);

using ksvclient::ClientMapping;

// Why the last call whose request uses mappings did not ask the service
// (it then answered 0): the request lock or a mapping could not be had.
// Empty when the service was asked.
const std::string& RequestProblem();

// The service window, 0 when the service is not running.
HWND FindService();

struct EnumReply {
    LRESULT result;
    uint32_t needed;
    std::vector<std::string> names;
};
EnumReply EnumPorts(HWND service, bool names, uint32_t capacity);
// Asks for the size, then for the names.
EnumReply EnumAllPorts(HWND service);

LRESULT AddPort(HWND service, const std::string& name);
LRESULT DeletePort(HWND service, const std::string& name);
LRESULT OpenPort(HWND service, const std::string& name, uint32_t& handle);
LRESULT ClosePort(HWND service, uint32_t key);
LRESULT GetWatch(HWND service, uint32_t key, uint32_t& interval);
LRESULT SetLog(HWND service, uint32_t key, const std::vector<uint8_t>& settings);
LRESULT GetLog(HWND service, uint32_t key, std::vector<uint8_t>& settings);
LRESULT GetPortInfo(HWND service, uint32_t key, std::vector<uint8_t>& context);
LRESULT SetError(HWND service, uint32_t key, uint32_t code);
LRESULT GetError(HWND service, uint32_t key, uint32_t& code);
LRESULT ManSetError(HWND service, uint32_t code);
// The manual port's code is the result; `text` in Shift-JIS.
LRESULT ManGetError(HWND service, uint32_t capacity, uint32_t& length, std::string& text);
LRESULT ManClearError(HWND service, uint32_t code);
// `name` in: the port or empty; out: what the service left in the mapping.
LRESULT ManOpen(HWND service, std::string& name);
LRESULT ManClose(HWND service);

LRESULT SetWatch(HWND service, uint32_t key, uint32_t interval);
// `record`: the 2400-byte PrinterStatus as the mapping holds it afterwards.
LRESULT GetPrnInfo(HWND service, uint32_t key, std::vector<uint8_t>& record);
LRESULT ManPrnInfo(HWND service, std::vector<uint8_t>& record);
// `reply`: the model reply (PrinterStatus layout, first 1380 bytes).
LRESULT GetModel(HWND service, uint32_t key, std::vector<uint8_t>& reply);
LRESULT GetBPrnInfo(HWND service, std::vector<uint8_t>& reply);
LRESULT StatusEvent(HWND service, uint32_t key);

// What resume and setmon carry.
using MonitorState = KsvMonitorState;
// `reply` in: the 20 bytes the mapping starts with; out: as the service
// left them.
LRESULT Suspend(HWND service, const std::string& name, std::vector<uint8_t>& reply);
LRESULT Resume(HWND service, const MonitorState& state);
LRESULT SetMon(HWND service, const MonitorState& state);

// Waits for the service's named event ("KSVGetStatus", "KSVGetStatus2"):
// true when it was signalled within the time, false on a time-out or when
// no such event exists.
bool WaitServiceEvent(const char* name, uint32_t milliseconds);

// Shift-JIS text as UTF-8.
std::string ToUtf8(const std::string& shiftJis);

}  // namespace ksvctl
