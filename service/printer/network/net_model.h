// The model refresh of the network channel: model class, maker and
// description once the printer has named its model.
#pragma once

#include <cstdint>

#include "service/printer/status/printer_status.h"

// With the model name item (0x1) not in `knownMask`: empties modelName and
// description and answers 0. Otherwise sets modelClass; for the special
// model also maker "TAVRO" and the deployment's description. Answers 1.
int NetModelRefresh(PrinterStatus& record, uint32_t knownMask);
