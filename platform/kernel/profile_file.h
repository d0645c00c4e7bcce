// Profile files read safely and parsed once per change of the file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct ProfileEntry {
    std::string section;
    std::string key;  // empty for the section's own line
    std::string value;
};

using ProfileEntries = std::vector<ProfileEntry>;

// Profile files were capped at 64 KB: only that much of a file is read, the
// rest is absent, and so is a line the cap cuts (its value would be wrong).
inline constexpr size_t kProfileFileLimit = 64 * 1024;

// The entries of the profile file at a host path, in file order. What is not
// a regular file (a FIFO, a device, a folder) reads as a missing file, and
// is never opened in a way that could block. A parse is kept while the
// file's device, inode, size and modification time stay the same; a file
// changed within the last seconds is read again on every call, because an
// in-place change of the same size may keep its timestamp.
std::shared_ptr<const ProfileEntries> profile_entries(const std::string& path);

}  // namespace platform
