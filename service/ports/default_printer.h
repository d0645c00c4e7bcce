// The port of the default printer, as the Windows profile names it.
#pragma once

#include "service/ports/port_table.h"

// Writes the port into `out` (kPortNameBytes bytes): the third field of the
// profile's "windows" / "device" value, empty with fewer than two commas.
// While no default printer is set the result is "LPT1:" and manual error 4
// is recorded; otherwise manual error 4 is cleared.
void DefaultPrinterPort(PortTable& table, char* out);
