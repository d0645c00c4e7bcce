// The query cycle of a network port: what each cycle asks for, and the
// restart when the status item goes unanswered.
#pragma once

#include <cstdint>

#include "service/printer/network/net_records.h"
#include "service/printer/status/printer_status.h"

// Everything but the first cycle: status, sub-status, tray count, names,
// paper sizes and conditions, current tray and current emulation.
inline constexpr uint32_t kFirstCycleMask = 0xFEFCFFFFu;
inline constexpr uint32_t kRepeatCycleMask = 0x840F0Cu;

// Zeroes the query but for the creation and receive event handles; the fast
// interval goes back to 500 ms.
void ResetNetQuery(NetQuery& query);

// Starts the next cycle: everything in the first, the repeated items (or the
// short request for the short-request model) after it.
void PrepareNextCycle(NetQuery& query, const PrinterStatus& record);

// When the status item went out in the last cycle and got no answer, clears
// the masks and the cycle count and resets the record, so that the exchange
// starts anew. Answers 1.
int CheckUnansweredStatus(NetQuery& query, PrinterStatus& record);

// The first exchange with the printer is complete after three cycles.
bool NetExchangeComplete(const NetQuery& query);
