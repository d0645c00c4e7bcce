// The command line of wmkdraw: every watermark record field, page and files.
#pragma once

#include <string>

#include "platform/win32.h"
#include "wmkdraw/wmkdraw32.h"

namespace wmkcli {

struct Options {
    WMK_INFO info{};
    uint32_t resolution = 0;
    bool bitmap = false;
    std::string bitmapPath;  // the file as named on the command line
    std::string input;       // PNG to draw on; empty for a blank page
    std::string output;
    int pageWidth = 0;  // 0: A4 at the resolution
    int pageHeight = 0;
    bool boxGiven = false;
};

// Parses argv into `options`; on a bad command line answers false with a
// message in `error`.
bool parse_options(int argc, char** argv, Options& options, std::string& error);

// The usage text.
const char* usage();

}  // namespace wmkcli
