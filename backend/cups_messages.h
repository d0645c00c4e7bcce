// Messages to cupsd on standard error ("INFO: ...", "DEBUG: ...", STATE:
// and ATTR: lines), one line each, flushed at once so that cupsd sees them
// while the job runs.
#pragma once

#include <string>

#include "backend/status_report.h"

namespace ksvbackend {

// Writes "PREFIX: text" (line ends in text become blanks).
void Tell(const char* prefix, const std::string& text);

// The state as the service's status texts say it, in UTF-8: each code's
// text, joined by ", " for a list; "busy" added for a printer not ready.
std::string StatusText(const PrinterState& state);

}  // namespace ksvbackend
