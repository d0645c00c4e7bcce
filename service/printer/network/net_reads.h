// The network forms of the status, information, maker and model reads.
// Each starts with the model refresh.
#pragma once

#include <cstdint>

#include "service/printer/network/net_records.h"
#include "service/printer/status/printer_status.h"

// Answers 0 success, 1 failure. With `wait`, first waits for the port's network status event
// (whatever its outcome). 1 while the model is unknown; else derived flags and the status 14/15
// latch, 0.
int NetStatusRead(PrinterStatus& record, const NetQuery& query, uint32_t portId, bool wait);
// 1 while the model is unknown, else the status read without waiting.
int NetInformationRead(PrinterStatus& record, const NetQuery& query, uint32_t portId);
// The model refresh alone (it sets `maker`).
void NetMakerCopy(PrinterStatus& record, const NetQuery& query);
// The model refresh: 1 when the model is known, else 0.
int NetModelRead(PrinterStatus& record, const NetQuery& query);
