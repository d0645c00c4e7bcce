// Watch and delivery requests: mappings in, operation, mappings out.
#include "service/requests/status_requests.h"

#include <cstring>

#include "service/delivery/delivery.h"
#include "service/monitoring/watch.h"
#include "service/requests/request_mapping.h"

namespace {

LRESULT printer_information(ServiceState& s, const char* mapping, PortChoice port) {
    RequestMapping out(mapping);
    uint8_t* reply = out.record(sizeof(PrinterStatus));
    if (reply == nullptr) {
        return 0;
    }
    return ReadPrinterInformation(s.ports, s.window, port, reply);
}

LRESULT model(ServiceState& s, const char* mapping, PortChoice port) {
    RequestMapping out(mapping);
    uint8_t* reply = out.record(kModelReplyBytes);
    if (reply == nullptr) {
        return 0;
    }
    return ReadModel(s.ports, s.window, port, reply);
}

// Reads the MonitorState of `mapping`; false when it is missing or short.
bool monitor_state(const char* mapping, MonitorState& state) {
    RequestMapping in(mapping);
    const uint8_t* record = in.record(sizeof(MonitorState));
    if (record == nullptr) {
        return false;
    }
    std::memcpy(&state, record, sizeof state);
    return true;
}

}  // namespace

LRESULT SetWatchRequest(ServiceState& s, WPARAM wParam, LPARAM lParam) {
    return SetWatch(s.ports, s.window, wParam, static_cast<uint32_t>(lParam));
}

LRESULT GetPrnInfoRequest(ServiceState& s, WPARAM wParam, LPARAM) {
    return printer_information(s, "fmap_getprninfo_l", PortChoice{false, wParam});
}

LRESULT ManPrnInfoRequest(ServiceState& s, WPARAM, LPARAM) {
    return printer_information(s, "fmap_manprninfo_l", PortChoice{true, 0});
}

LRESULT GetModelRequest(ServiceState& s, WPARAM wParam, LPARAM) {
    return model(s, "fmap_getmodel_l", PortChoice{false, wParam});
}

LRESULT GetBPrnInfoRequest(ServiceState& s, WPARAM, LPARAM) {
    return model(s, "fmap_getbprninfo_l", PortChoice{true, 0});
}

LRESULT StatusEventRequest(ServiceState& s, WPARAM wParam, LPARAM) {
    return CreateStatusEvent(s.ports, wParam);
}

LRESULT SuspendRequest(ServiceState& s, WPARAM, LPARAM) {
    RequestMapping name("fmap_suspend_w");
    RequestMapping out("fmap_suspend_l");
    const char* text = name.text();
    uint8_t* record = out.record(sizeof(SuspendReply));
    if (text == nullptr || record == nullptr) {
        return 0;
    }
    SuspendReply reply;
    std::memcpy(&reply, record, sizeof reply);
    const int result = Suspend(s.ports, text, reply);
    std::memcpy(record, &reply, sizeof reply);
    return result;
}

LRESULT ResumeRequest(ServiceState& s, WPARAM, LPARAM) {
    MonitorState state;
    if (!monitor_state("fmap_resume_l", state)) {
        return 0;
    }
    Resume(s.ports, state);
    return 1;
}

LRESULT SetMonRequest(ServiceState& s, WPARAM, LPARAM) {
    MonitorState state;
    if (!monitor_state("fmap_setmon_l", state)) {
        return 0;
    }
    SetMonitorState(s.ports, state);
    return 1;
}
