// Query cycles, masks and the unanswered-status restart.
#include "service/printer/network/net_cycle.h"

#include <cstring>

#include "service/printer/models/deployment.h"
#include "service/printer/network/net_items.h"
#include "service/printer/status/status_ops.h"

namespace {

bool IsShortRequestModel(const PrinterStatus& record) {
    const std::string& model = Deployment().shortRequestModel;
    // An empty deployment entry names no model.
    return !model.empty() && model.size() < sizeof record.modelName &&
           std::strncmp(record.modelName, model.c_str(), sizeof record.modelName) == 0;
}

}  // namespace

void ResetNetQuery(NetQuery& query) {
    const uint32_t createEvent = query.createEvent;
    const uint32_t recvEvent = query.recvEvent;
    std::memset(&query, 0, sizeof query);
    query.createEvent = createEvent;
    query.recvEvent = recvEvent;
    query.fastInterval = kFastIntervalMs;
}

void PrepareNextCycle(NetQuery& query, const PrinterStatus& record) {
    if (query.cycleCount == 0) {
        query.wantedMask = kFirstCycleMask;
    } else if (IsShortRequestModel(record)) {
        query.wantedMask |= net_bit::kShortRequest;
    } else {
        query.wantedMask |= kRepeatCycleMask;
    }
    ++query.cycleCount;
    query.sentMask = 0;
    query.answeredMask = 0;
}

int CheckUnansweredStatus(NetQuery& query, PrinterStatus& record) {
    const uint32_t unanswered = query.sentMask & ~query.answeredMask;
    if ((unanswered & net_bit::kStatus) != 0) {
        query.wantedMask = 0;
        query.sentMask = 0;
        query.answeredMask = 0;
        query.knownMask = 0;
        query.cycleCount = 0;
        ResetPrinterStatus(record);
    }
    return 1;
}

bool NetExchangeComplete(const NetQuery& query) {
    return query.cycleCount >= kCyclesToComplete;
}
