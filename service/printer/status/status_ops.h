// Operations on a PrinterStatus: reset, derived flags, the status 14/15
// latch and the special model class.
#pragma once

#include "service/printer/status/printer_status.h"

// All bytes zero, then the reset values (status 99, errorFlag 1, ...).
void ResetPrinterStatus(PrinterStatus& record);

// readyFlag and errorFlag from status and subStatus; the two channels read
// the sub-status differently.
void DeriveFlagsNetwork(PrinterStatus& record);
void DeriveFlagsParallel(PrinterStatus& record);

// After a status read on either channel: status 14 sets and 15 clears
// status14Latch for the latch models.
void ApplyStatusLatch(PrinterStatus& record);

// When the model name becomes known: modelClass 120 for the special model,
// else 255. True when the record is the special model.
bool SetSpecialModelClass(PrinterStatus& record);
