// Images written as binary PPM (P6) files.
#pragma once

#include <string>

#include "platform/output/output_file.h"
#include "tools/rastenc/image_source.h"

namespace rastenc_tool {

// Writes every row of `source` as a PPM into `out` and commits it. False
// with the message when reading or writing fails; `out` is then left
// uncommitted.
bool write_ppm(RowSource& source, platform::OutputFile& out, std::string& error);

}  // namespace rastenc_tool
