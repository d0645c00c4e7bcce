// Request dispatch from the contract's rows, and the port and error
// handlers: mappings in, operation, mappings out.
#include "service/requests/requests.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <utility>

#include "ksv/requests.h"
#include "platform/win32.h"
#include "service/lifecycle/port_lifecycle.h"
#include "service/ports/error_codes.h"
#include "service/requests/request_mapping.h"
#include "service/requests/status_requests.h"

namespace {

// enumport never reports less than this many bytes needed.
constexpr uint32_t kEnumMinimumNeeded = 5;

LRESULT enum_port(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM) {
    RequestMapping& sizes = m.first();
    RequestMapping& names = m.second();
    const uint32_t capacity = sizes.read_u32();
    const bool wantNames = wParam != 0;
    if (wantNames && !names.holds(capacity)) {
        return 0;
    }
    uint32_t offset = 0;
    uint32_t needed = 0;
    bool fitted = true;
    for (PortContext* c = NextPort(s.ports, nullptr); c != nullptr; c = NextPort(s.ports, c)) {
        const uint32_t length = static_cast<uint32_t>(std::strlen(c->portName)) + 1;
        needed = offset + length;
        fitted = fitted && capacity >= needed;
        if (fitted && wantNames) {
            names.write(offset, c->portName, length);
        }
        offset = needed;
    }
    sizes.write_u32(std::max(needed, kEnumMinimumNeeded));
    if (!fitted) {
        RecordError(s.ports, 0, kErrDoesNotFit);
        return 0;
    }
    return 1;
}

LRESULT add_port(ServiceState& s, RequestMappings& m, WPARAM, LPARAM) {
    return AddPort(s.ports, m.first().text()) ? 1 : 0;
}

LRESULT delete_port(ServiceState& s, RequestMappings& m, WPARAM, LPARAM) {
    return DeletePortAndItsWatch(s.ports, s.window, m.first().text()) ? 1 : 0;
}

LRESULT port_open(ServiceState& s, RequestMappings& m, WPARAM, LPARAM) {
    PortHandle handle = OpenPort(s.ports, s.window, m.first().text());
    m.second().write_u32(handle);
    return handle != 0 ? 1 : 0;
}

LRESULT port_close(ServiceState& s, RequestMappings&, WPARAM, LPARAM lParam) {
    return ClosePort(s.ports, s.window, static_cast<uint32_t>(lParam));
}

LRESULT get_watch(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM) {
    RequestMapping& out = m.first();
    out.write_u32(0);
    PortContext* c = FindPortByKey(s.ports, wParam);
    if (c == nullptr) {
        return 0;
    }
    out.write_u32(c->watchTimer != 0 ? c->watchInterval : 0);
    return 1;
}

LRESULT set_log(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM) {
    PortContext* c = FindPortByKey(s.ports, wParam);
    if (c == nullptr) {
        return 0;
    }
    std::memcpy(&c->logSettings, m.first().input(sizeof(LogSettings)), sizeof(LogSettings));
    return 1;
}

LRESULT get_log(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM) {
    PortContext* c = FindPortByKey(s.ports, wParam);
    if (c == nullptr) {
        return 0;
    }
    m.first().write(0, &c->logSettings, sizeof(LogSettings));
    return 1;
}

LRESULT get_port_info(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM) {
    PortContext* c = wParam == kManualPortKey ? s.ports.manualPort : FindPortByKey(s.ports, wParam);
    if (c == nullptr) {
        return 0;
    }
    c->printerStatus.portIsLocal = c->isLocal;
    m.first().write(0, c, sizeof(PortContext));
    return 1;
}

LRESULT set_error(ServiceState& s, RequestMappings&, WPARAM wParam, LPARAM lParam) {
    PortContext* c = FindPortByKey(s.ports, wParam);
    if (c == nullptr) {
        return 0;
    }
    c->lastError = static_cast<uint32_t>(lParam);
    return 1;
}

LRESULT get_error(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM) {
    PortContext* c = FindPortByKey(s.ports, wParam);
    if (c == nullptr) {
        return 0;
    }
    m.first().write_u32(c->lastError);
    return 1;
}

LRESULT man_set_error(ServiceState& s, RequestMappings&, WPARAM, LPARAM lParam) {
    RecordManualError(s.ports, static_cast<uint32_t>(lParam));
    return 1;
}

LRESULT man_get_error(ServiceState& s, RequestMappings& m, WPARAM, LPARAM) {
    RequestMapping& text = m.first();
    RequestMapping& sizes = m.second();
    const uint32_t capacity = sizes.read_u32();
    if (!text.holds(capacity)) {
        return 0;
    }
    constexpr char kNul = '\0';
    text.write(0, &kNul, 1);
    sizes.write_u32(0);
    PortContext* manual = s.ports.manualPort;
    if (manual == nullptr) {
        return 0;
    }
    std::string_view message = ManualErrorText(manual->lastError);
    if (!message.empty()) {
        const uint32_t length = static_cast<uint32_t>(message.size());
        sizes.write_u32(length);
        if (capacity > length) {
            text.write(0, message.data(), length);
            text.write(length, &kNul, 1);
        }
    }
    return static_cast<LRESULT>(manual->lastError);
}

LRESULT man_clear_error(ServiceState& s, RequestMappings&, WPARAM, LPARAM lParam) {
    return ClearManualError(s.ports, static_cast<uint32_t>(lParam)) ? 1 : 0;
}

// An empty name asks for the default printer's port, which is written back
// whether or not the open succeeds.
LRESULT man_open(ServiceState& s, RequestMappings& m, WPARAM, LPARAM) {
    RequestMapping& buffer = m.first();
    char name[kPortNameBytes];
    std::memcpy(name, buffer.input(sizeof name), sizeof name);
    const bool asksDefault = name[0] == '\0';
    const LRESULT result = ManualOpen(s.ports, s.window, name) != 0 ? 1 : 0;
    if (asksDefault) {
        buffer.write(0, name, strnlen(name, sizeof name - 1) + 1);
    }
    return result;
}

LRESULT man_close(ServiceState& s, RequestMappings&, WPARAM, LPARAM) {
    return ManualClose(s.ports, s.window);
}

// What the service does for each request code, once its mappings hold what
// the request's row asks for.
using RequestOperation = LRESULT (*)(ServiceState&, RequestMappings&, WPARAM, LPARAM);

struct Operation {
    UINT message;
    RequestOperation run;
};

constexpr Operation kOperations[] = {
    {KSV_REQ_ENUMPORT, enum_port},
    {KSV_REQ_ADDPORT, add_port},
    {KSV_REQ_DELETEPORT, delete_port},
    {KSV_REQ_PORTOPEN, port_open},
    {KSV_REQ_PORTCLOSE, port_close},
    {KSV_REQ_SETWATCH, SetWatchRequest},
    {KSV_REQ_GETWATCH, get_watch},
    {KSV_REQ_SETLOG, set_log},
    {KSV_REQ_GETLOG, get_log},
    {KSV_REQ_GETPORTINFO, get_port_info},
    {KSV_REQ_GETPRNINFO, GetPrnInfoRequest},
    {KSV_REQ_GETMODEL, GetModelRequest},
    {KSV_REQ_STATUSEVENT, StatusEventRequest},
    {KSV_REQ_SETERROR, set_error},
    {KSV_REQ_GETERROR, get_error},
    {KSV_REQ_SUSPEND, SuspendRequest},
    {KSV_REQ_RESUME, ResumeRequest},
    {KSV_REQ_SETMON, SetMonRequest},
    {KSV_REQ_MANSETERROR, man_set_error},
    {KSV_REQ_MANGETERROR, man_get_error},
    {KSV_REQ_MANCLEARERROR, man_clear_error},
    {KSV_REQ_MANOPEN, man_open},
    {KSV_REQ_MANCLOSE, man_close},
    {KSV_REQ_MANPRNINFO, ManPrnInfoRequest},
    {KSV_REQ_GETBPRNINFO, GetBPrnInfoRequest},
};

constexpr KsvRequest kRows[] = {KSV_REQUEST_ROWS(KSV_REQUEST_ROW)};
static_assert(std::size(kOperations) == std::size(kRows), "one operation per request");

constexpr RequestOperation operation_of(UINT message) {
    for (const Operation& o : kOperations) {
        if (o.message == message) {
            return o.run;
        }
    }
    return nullptr;
}

// The handler of row `Row`: opens the row's mappings and checks the input
// copied from them, runs the operation of its code on that copy, then
// writes its reply back.
template <size_t Row>
LRESULT dispatch(ServiceState& s, WPARAM wParam, LPARAM lParam) {
    constexpr RequestOperation run = operation_of(kRows[Row].message);
    static_assert(run != nullptr, "every request of the contract has its operation");
    RequestMappings mappings(kRows[Row], wParam);
    if (!mappings.ready()) {
        return 0;
    }
    const LRESULT result = run(s, mappings, wParam, lParam);
    mappings.write_back();
    return result;
}

template <size_t... Rows>
constexpr std::array<RequestEntry, sizeof...(Rows)> entries(std::index_sequence<Rows...>) {
    return {{{kRows[Rows].message, kRows[Rows].token, dispatch<Rows>}...}};
}

constexpr auto kRequests = entries(std::make_index_sequence<std::size(kRows)>());

}  // namespace

RequestHandler FindRequest(UINT message) {
    for (const RequestEntry& e : kRequests) {
        if (e.message == message) {
            return e.handler;
        }
    }
    return nullptr;
}

const RequestEntry* RequestTable(size_t& count) {
    count = kRequests.size();
    return kRequests.data();
}
