// Status and information reads of a network port, from what the replies
// have stored.
#include "service/printer/network/net_reads.h"

#include "service/printer/network/net_events.h"
#include "service/printer/network/net_model.h"
#include "service/printer/status/status_ops.h"

int NetStatusRead(PrinterStatus& record, const NetQuery& query, uint32_t portId, bool wait) {
    if (wait) {
        NetWaitStatusEvent(portId);
    }
    if (NetModelRefresh(record, query.knownMask) == 0) {
        return 1;
    }
    DeriveFlagsNetwork(record);
    ApplyStatusLatch(record);
    return 0;
}

int NetInformationRead(PrinterStatus& record, const NetQuery& query, uint32_t portId) {
    if (NetModelRefresh(record, query.knownMask) == 0) {
        return 1;
    }
    return NetStatusRead(record, query, portId, false);
}

void NetMakerCopy(PrinterStatus& record, const NetQuery& query) {
    NetModelRefresh(record, query.knownMask);
}

int NetModelRead(PrinterStatus& record, const NetQuery& query) {
    return NetModelRefresh(record, query.knownMask);
}
