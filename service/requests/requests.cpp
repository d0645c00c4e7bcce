// Request handlers: mappings in, operation, mappings out.
#include "service/requests/requests.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/win32.h"
#include "service/lifecycle/port_lifecycle.h"
#include "service/ports/error_codes.h"
#include "service/requests/request_mapping.h"
#include "service/requests/status_requests.h"

namespace {

constexpr size_t kU32 = 4;
// enumport never reports less than this many bytes needed.
constexpr uint32_t kEnumMinimumNeeded = 5;

LRESULT enum_port(ServiceState& s, WPARAM wParam, LPARAM) {
    RequestMapping sizes("fmap_enumport_l");
    if (!sizes.mapped() || sizes.record(kU32) == nullptr) {
        return 0;
    }
    const uint32_t capacity = sizes.read_u32();
    const bool wantNames = wParam != 0;
    RequestMapping names(wantNames ? "fmap_enumport_w" : nullptr);
    if (wantNames && (!names.mapped() || names.record(capacity) == nullptr)) {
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
            std::memcpy(names.record(capacity) + offset, c->portName, length);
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

LRESULT add_port(ServiceState& s, WPARAM, LPARAM) {
    RequestMapping in("fmap_addport_l");
    const char* name = in.text();
    return name != nullptr && AddPort(s.ports, name) ? 1 : 0;
}

LRESULT delete_port(ServiceState& s, WPARAM, LPARAM) {
    RequestMapping in("fmap_deleteport_l");
    const char* name = in.text();
    return name != nullptr && DeletePort(s.ports, name) ? 1 : 0;
}

LRESULT port_open(ServiceState& s, WPARAM, LPARAM) {
    RequestMapping in("fmap_portopen_l");
    RequestMapping out("fmap_portopen_w");
    const char* name = in.text();
    if (name == nullptr || out.record(kU32) == nullptr) {
        return 0;
    }
    PortHandle handle = OpenPort(s.ports, s.window, name);
    out.write_u32(handle);
    return handle != 0 ? 1 : 0;
}

LRESULT port_close(ServiceState& s, WPARAM, LPARAM lParam) {
    return ClosePort(s.ports, s.window, static_cast<uint32_t>(lParam));
}

LRESULT get_watch(ServiceState& s, WPARAM wParam, LPARAM) {
    RequestMapping out("fmap_getwatch_l");
    if (out.record(kU32) == nullptr) {
        return 0;
    }
    out.write_u32(0);
    PortContext* c = FindPortByKey(s.ports, wParam);
    if (c == nullptr) {
        return 0;
    }
    out.write_u32(c->watchTimer != 0 ? c->watchInterval : 0);
    return 1;
}

LRESULT set_log(ServiceState& s, WPARAM wParam, LPARAM) {
    RequestMapping in("fmap_setlog_l");
    const uint8_t* settings = in.record(sizeof(LogSettings));
    if (settings == nullptr) {
        return 0;
    }
    PortContext* c = FindPortByKey(s.ports, wParam);
    if (c == nullptr) {
        return 0;
    }
    std::memcpy(&c->logSettings, settings, sizeof(LogSettings));
    return 1;
}

LRESULT get_log(ServiceState& s, WPARAM wParam, LPARAM) {
    RequestMapping out("fmap_getlog_l");
    uint8_t* settings = out.record(sizeof(LogSettings));
    if (settings == nullptr) {
        return 0;
    }
    PortContext* c = FindPortByKey(s.ports, wParam);
    if (c == nullptr) {
        return 0;
    }
    std::memcpy(settings, &c->logSettings, sizeof(LogSettings));
    return 1;
}

LRESULT get_port_info(ServiceState& s, WPARAM wParam, LPARAM) {
    RequestMapping out("fmap_getportinfo_l");
    uint8_t* record = out.record(sizeof(PortContext));
    if (record == nullptr) {
        return 0;
    }
    PortContext* c = wParam == kManualPortKey ? s.ports.manualPort : FindPortByKey(s.ports, wParam);
    if (c == nullptr) {
        return 0;
    }
    c->printerStatus.portIsLocal = c->isLocal;
    std::memcpy(record, c, sizeof(PortContext));
    return 1;
}

LRESULT set_error(ServiceState& s, WPARAM wParam, LPARAM lParam) {
    PortContext* c = FindPortByKey(s.ports, wParam);
    if (c == nullptr) {
        return 0;
    }
    c->lastError = static_cast<uint32_t>(lParam);
    return 1;
}

LRESULT get_error(ServiceState& s, WPARAM wParam, LPARAM) {
    RequestMapping out("fmap_geterror_l");
    if (out.record(kU32) == nullptr) {
        return 0;
    }
    PortContext* c = FindPortByKey(s.ports, wParam);
    if (c == nullptr) {
        return 0;
    }
    out.write_u32(c->lastError);
    return 1;
}

LRESULT man_set_error(ServiceState& s, WPARAM, LPARAM lParam) {
    RecordManualError(s.ports, static_cast<uint32_t>(lParam));
    return 1;
}

LRESULT man_get_error(ServiceState& s, WPARAM, LPARAM) {
    RequestMapping text("fmap_mangeterror_w");
    RequestMapping sizes("fmap_mangeterror_l");
    if (!text.mapped() || sizes.record(kU32) == nullptr) {
        return 0;
    }
    const uint32_t capacity = sizes.read_u32();
    uint8_t* out = text.record(capacity);
    if (out == nullptr) {
        return 0;
    }
    text.record(1)[0] = '\0';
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
            std::memcpy(out, message.data(), length);
            out[length] = '\0';
        }
    }
    return static_cast<LRESULT>(manual->lastError);
}

LRESULT man_clear_error(ServiceState& s, WPARAM, LPARAM lParam) {
    return ClearManualError(s.ports, static_cast<uint32_t>(lParam)) ? 1 : 0;
}

LRESULT man_open(ServiceState& s, WPARAM, LPARAM) {
    RequestMapping buffer("fmap_manopen_l");
    char* name = reinterpret_cast<char*>(buffer.record(kPortNameBytes));
    if (name == nullptr || std::memchr(name, 0, kPortNameBytes) == nullptr) {
        return 0;
    }
    return ManualOpen(s.ports, s.window, name) != 0 ? 1 : 0;
}

LRESULT man_close(ServiceState& s, WPARAM, LPARAM) {
    return ManualClose(s.ports, s.window);
}

constexpr std::array<RequestEntry, 25> kRequests = {{
    {kRequestEnumPort, "enumport", enum_port},
    {kRequestAddPort, "addport", add_port},
    {kRequestDeletePort, "deleteport", delete_port},
    {kRequestPortOpen, "portopen", port_open},
    {kRequestPortClose, "portclose", port_close},
    {kRequestSetWatch, "setwatch", SetWatchRequest},
    {kRequestGetWatch, "getwatch", get_watch},
    {kRequestSetLog, "setlog", set_log},
    {kRequestGetLog, "getlog", get_log},
    {kRequestGetPortInfo, "getportinfo", get_port_info},
    {kRequestGetPrnInfo, "getprninfo", GetPrnInfoRequest},
    {kRequestGetModel, "getmodel", GetModelRequest},
    {kRequestStatusEvent, "statusevent", StatusEventRequest},
    {kRequestSetError, "seterror", set_error},
    {kRequestGetError, "geterror", get_error},
    {kRequestSuspend, "suspend", SuspendRequest},
    {kRequestResume, "resume", ResumeRequest},
    {kRequestSetMon, "setmon", SetMonRequest},
    {kRequestManSetError, "manseterror", man_set_error},
    {kRequestManGetError, "mangeterror", man_get_error},
    {kRequestManClearError, "manclearerror", man_clear_error},
    {kRequestManOpen, "manopen", man_open},
    {kRequestManClose, "manclose", man_close},
    {kRequestManPrnInfo, "manprninfo", ManPrnInfoRequest},
    {kRequestGetBPrnInfo, "getbprninfo", GetBPrnInfoRequest},
}};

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
