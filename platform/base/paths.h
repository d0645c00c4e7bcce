// Where the Windows world of the system lives on this machine: drive roots
// for Windows paths, and the per-user runtime directory of the rendezvous.
#pragma once

#include <string>

namespace platform {

// Host folder of a drive letter: KSVMGR_DRIVE_<LETTER> when set, else
// $XDG_DATA_HOME/ksvmgr/drive_<letter> ($HOME/.local/share when unset).
std::string drive_root(char letter);

// A Windows path on the host: "X:\A\B" under drive_root('X'), a rooted
// "\A" under drive C, backslashes turned into slashes; relative paths stay
// relative to the working directory.
std::string host_path(const char* windowsPath);

// The private runtime directory ($XDG_RUNTIME_DIR/ksvmgr, else
// /tmp/ksvmgr-UID), created with mode 0700 when missing. Empty when it
// exists but is not a directory owned by this user with mode 0700.
std::string runtime_dir();

// Creates a folder and its parents (mode 0700 for new ones); true when it
// exists afterwards.
bool make_dirs(const std::string& path);

}  // namespace platform
