// UTF-8 text of the command line as code page 932 bytes.
#pragma once

#include <optional>
#include <string>

namespace wmkcli {

// The text in code page 932, or nothing when it has characters that page lacks
// or is not valid UTF-8.
std::optional<std::string> to_cp932(const std::string& utf8);

}  // namespace wmkcli
