// The bitmap file of a --bitmap watermark, checked before it is drawn.
#pragma once

#include <string>

namespace wmkcli {

// Empty when the file at `path` is a bitmap the watermark draws, else the
// reason it is refused ("information header of 12 bytes; ...").
std::string bitmap_file_problem(const std::string& path);

}  // namespace wmkcli
