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
    std::string face;  // --face as given (UTF-8); empty for the default face
};

// Parses argv into `options`. Answers -1 to go on, or the exit status after
// --help, --version or a usage error (reported already).
int parse_options(int argc, char** argv, Options& options);

// The usage text.
const char* usage();

}  // namespace wmkcli
