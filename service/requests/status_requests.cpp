// Watch and delivery requests: mappings in, operation, mappings out.
#include "service/requests/status_requests.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "service/delivery/delivery.h"
#include "service/monitoring/watch.h"
#include "service/requests/request_mapping.h"

namespace {

MonitorState monitor_state(const RequestMapping& in) {
    MonitorState state;
    std::memcpy(&state, in.input(sizeof state), sizeof state);
    return state;
}

// The whole PrinterStatus on result 1; nothing otherwise.
LRESULT printer_information(ServiceState& s, PortChoice port, RequestMapping& out) {
    std::array<uint8_t, sizeof(PrinterStatus)> reply{};
    const int result = ReadPrinterInformation(s.ports, s.window, port, reply.data());
    if (result == 1) {
        out.write(0, reply.data(), reply.size());
    }
    return result;
}

// The model reply's three fields on result 1; the mapping's other bytes
// stay as they were.
LRESULT model(ServiceState& s, PortChoice port, RequestMapping& out) {
    struct Field {
        size_t offset;
        size_t bytes;
    };
    static constexpr Field kFields[] = {
        {offsetof(PrinterStatus, status), sizeof(PrinterStatus::status)},
        {offsetof(PrinterStatus, modelName), sizeof(PrinterStatus::modelName)},
        {offsetof(PrinterStatus, description), sizeof(PrinterStatus::description)},
    };
    std::array<uint8_t, kModelReplyBytes> reply{};
    const int result = ReadModel(s.ports, s.window, port, reply.data());
    if (result == 1) {
        for (const Field& f : kFields) {
            out.write(f.offset, reply.data() + f.offset, f.bytes);
        }
    }
    return result;
}

}  // namespace

LRESULT SetWatchRequest(ServiceState& s, RequestMappings&, WPARAM wParam, LPARAM lParam) {
    return SetWatch(s.ports, s.window, wParam, static_cast<uint32_t>(lParam));
}

LRESULT GetPrnInfoRequest(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM) {
    return printer_information(s, PortChoice{false, wParam}, m.first());
}

LRESULT ManPrnInfoRequest(ServiceState& s, RequestMappings& m, WPARAM, LPARAM) {
    return printer_information(s, PortChoice{true, 0}, m.first());
}

LRESULT GetModelRequest(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM) {
    return model(s, PortChoice{false, wParam}, m.first());
}

LRESULT GetBPrnInfoRequest(ServiceState& s, RequestMappings& m, WPARAM, LPARAM) {
    return model(s, PortChoice{true, 0}, m.first());
}

LRESULT StatusEventRequest(ServiceState& s, RequestMappings&, WPARAM wParam, LPARAM) {
    return CreateStatusEvent(s.ports, wParam);
}

// Only a suspension made now writes the reply, and then only its fields.
LRESULT SuspendRequest(ServiceState& s, RequestMappings& m, WPARAM, LPARAM) {
    const char* name = m.first().text();
    const PortContext* port = FindPortByName(s.ports, name);
    const bool suspendsNow = port != nullptr && port->suspended == 0;
    SuspendReply reply{};
    const int result = Suspend(s.ports, name, reply);
    if (result == 1 && suspendsNow) {
        RequestMapping& out = m.second();
        const auto* bytes = reinterpret_cast<const uint8_t*>(&reply);
        constexpr size_t kClass = offsetof(SuspendReply, modelClass);
        out.write(0, bytes, offsetof(SuspendReply, notWritten12));
        out.write(kClass, bytes + kClass, sizeof reply.modelClass);
    }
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
