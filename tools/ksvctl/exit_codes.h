// ksvctl's exit statuses, the same for every command.
#pragma once

namespace ksvctl {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;     // the service refused, or the operation failed
inline constexpr int kExitUsage = 2;      // the command line is wrong
inline constexpr int kExitNoService = 3;  // no service runs (or it could not be started)
inline constexpr int kExitOutputFailed = 74;
inline constexpr int kExitNotAsked = 75;  // a request mapping or the request lock was not had

}  // namespace ksvctl
