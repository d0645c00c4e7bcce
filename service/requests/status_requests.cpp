// Watch and delivery requests: mappings in, operation, mappings out.
#include "service/requests/status_requests.h"

#include <cstring>

#include "service/delivery/delivery.h"
#include "service/monitoring/watch.h"
#include "service/requests/request_mapping.h"

namespace {

MonitorState monitor_state(const RequestMapping& in) {
    MonitorState state;
    std::memcpy(&state, in.record(sizeof state), sizeof state);
    return state;
}

}  // namespace

LRESULT SetWatchRequest(ServiceState& s, RequestMappings&, WPARAM wParam, LPARAM lParam) {
    return SetWatch(s.ports, s.window, wParam, static_cast<uint32_t>(lParam));
}

LRESULT GetPrnInfoRequest(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM) {
    return ReadPrinterInformation(s.ports, s.window, PortChoice{false, wParam},
                                  m.first().record(sizeof(PrinterStatus)));
}

LRESULT ManPrnInfoRequest(ServiceState& s, RequestMappings& m, WPARAM, LPARAM) {
    return ReadPrinterInformation(s.ports, s.window, PortChoice{true, 0},
                                  m.first().record(sizeof(PrinterStatus)));
}

LRESULT GetModelRequest(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM) {
    return ReadModel(s.ports, s.window, PortChoice{false, wParam},
                     m.first().record(kModelReplyBytes));
}

LRESULT GetBPrnInfoRequest(ServiceState& s, RequestMappings& m, WPARAM, LPARAM) {
    return ReadModel(s.ports, s.window, PortChoice{true, 0}, m.first().record(kModelReplyBytes));
}

LRESULT StatusEventRequest(ServiceState& s, RequestMappings&, WPARAM wParam, LPARAM) {
    return CreateStatusEvent(s.ports, wParam);
}

LRESULT SuspendRequest(ServiceState& s, RequestMappings& m, WPARAM, LPARAM) {
    uint8_t* record = m.second().record(sizeof(SuspendReply));
    SuspendReply reply;
    std::memcpy(&reply, record, sizeof reply);
    const int result = Suspend(s.ports, m.first().text(), reply);
    std::memcpy(record, &reply, sizeof reply);
    return result;
}

LRESULT ResumeRequest(ServiceState& s, RequestMappings& m, WPARAM, LPARAM) {
    Resume(s.ports, monitor_state(m.first()));
    return 1;
}

LRESULT SetMonRequest(ServiceState& s, RequestMappings& m, WPARAM, LPARAM) {
    SetMonitorState(s.ports, monitor_state(m.first()));
    return 1;
}
