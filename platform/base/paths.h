// Where the Windows world of the system lives on this machine: drive roots
// for Windows paths, and the per-user runtime directory of the rendezvous.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Host folder of a drive letter: KSVMGR_DRIVE_<LETTER> when set, else
// $XDG_DATA_HOME/ksvmgr/drive_<letter> ($HOME/.local/share when unset).
std::string drive_root(char letter);

// A Windows path on the host: "X:\A\B" under drive_root('X'), a rooted
// "\A" under drive C, backslashes turned into slashes; relative paths stay
// relative to the working directory.
std::string host_path(const char* windowsPath);

// Room runtime_dir() leaves in a socket address for a slash and the name
// of an entry (window sockets take 29 bytes).
inline constexpr size_t kRuntimeEntryRoom = 32;

// The private runtime directory, the first of these that can serve:
//   $XDG_RUNTIME_DIR/ksvmgr
//   /run/user/UID/ksvmgr, when /run/user/UID is this user's own 0700 folder
//   $HOME/.ksvmgr (kept short for socket addresses), when the home folder
//   is this user's and no one else may write to it
//   /tmp/ksvmgr-UID
// Missing ones are created with mode 0700. One serves when it is a folder,
// not a link, of this user with mode 0700, and short enough for the socket
// addresses of its entries. The service and every client choose the same
// way, so they meet whichever serves. Each candidate refused is named on
// standard error with the reason, once per process; empty when none can
// serve. KSVMGR_SYSTEM_ROOT, when set, stands for "/" in /run/user and /tmp
// (for tests).
std::string runtime_dir();

// Creates a folder and its parents (mode 0700 for new ones); true when it
// exists afterwards.
bool make_dirs(const std::string& path);

}  // namespace platform
