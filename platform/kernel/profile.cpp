// Profile files: parsed on every call (they are small and others may edit
// them between calls).
#include "platform/kernel/profile.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/paths.h"

namespace {

// Answers profile queries by parsing the file into a flat list of entries in file order and
// scanning that list. A section header yields an entry with an empty key, and each key line yields
// one that carries its section's name. A lookup copies out the first match, so the first of
// several duplicate keys wins and repeated sections are searched as one. Queries with a null
// section or key collect names instead. An unreadable file simply gives no entries, which leads to
// the default value or an empty list.
struct Entry {
    std::string section;
    std::string key;  // empty for the section's own line
    std::string value;
};

std::string trim(const std::string& text) {
    // The carriage return is among the blanks because the file is read in binary mode, where CRLF
    // lines keep it.
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool same(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return true;
}

std::vector<Entry> parse(const std::string& path) {
    std::vector<Entry> entries;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::string section;
    bool inSection = false;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == ';') {
            continue;
        }
        if (t[0] == '[') {
            size_t close = t.find(']');
            // For "[fonts]" close is 6, so five characters from position 1 are taken. Without a
            // closing bracket the rest of the line is the name.
            section = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            inSection = true;
            entries.push_back({section, {}, {}});
            continue;
        }
        // Lines before the first header belong to no section and are dropped.
        if (!inSection) {
            continue;
        }
        size_t eq = t.find('=');
        // A line without '=' becomes a key with an empty value, since substr up to npos takes the
        // whole line.
        std::string key = trim(t.substr(0, eq));
        std::string value = eq == std::string::npos ? std::string() : trim(t.substr(eq + 1));
        // The length test keeps a lone quote from counting as both ends. Quotes come off after
        // trimming, so blanks inside them survive.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        // An entry with an empty key would pass for a section header, so a line such as "=x" is
        // left out.
        if (!key.empty()) {
            entries.push_back({section, key, value});
        }
    }
    return entries;
}

DWORD copy_value(const std::string& value, LPSTR out, DWORD size) {
    // Needs size to be at least 1, which read_profile checks, or size - 1 would wrap. "hello" with
    // size 4 is stored as "hel" and answers 3.
    size_t n = value.size() < size ? value.size() : size - 1;
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
    return static_cast<DWORD>(n);
}

// Names one after another, each with its NUL, then one more NUL; cut short
// with the double NUL kept when the buffer is too small.
DWORD copy_list(const std::vector<std::string>& names, LPSTR out, DWORD size) {
    if (size < 2) {
        out[0] = '\0';
        return 0;
    }
    size_t at = 0;
    for (const std::string& name : names) {
        // One byte stays reserved for the final NUL. With "ab" and "cde" in 6 bytes, "ab" ends at
        // 3 and 3 + 4 exceeds 5, so room is 2 and one byte, "c", is copied. The two NULs fill
        // positions 4 and 5, and the answer is 4.
        if (at + name.size() + 1 > size - 1) {
            size_t room = size - 1 - at;
            std::memcpy(out + at, name.data(), room > 0 ? room - 1 : 0);
            out[size - 2] = '\0';
            out[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(out + at, name.c_str(), name.size() + 1);
        at += name.size() + 1;
    }
    out[at] = '\0';
    // Counts each name's own NUL but not the final one: "ab" and "cde" in a large enough buffer
    // answer 7.
    return static_cast<DWORD>(at == 0 ? 0 : at);
}

DWORD read_profile(const std::string& path, LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                   LPSTR out, DWORD size) {
    if (out == nullptr || size == 0) {
        return 0;
    }
    std::vector<Entry> entries = parse(path);
    std::vector<std::string> names;
    for (const Entry& e : entries) {
        if (section == nullptr) {
            if (e.key.empty()) {
                names.push_back(e.section);
            }
        } else if (same(e.section, section) && !e.key.empty()) {
            if (key == nullptr) {
                names.push_back(e.key);
            } else if (same(e.key, key)) {
                return copy_value(e.value, out, size);
            }
        }
    }
    // A list query ends here even when nothing was found, so the default value is never used for
    // it.
    if (section == nullptr || key == nullptr) {
        return copy_list(names, out, size);
    }
    std::string fallback = defaultValue != nullptr ? defaultValue : "";
    // Only trailing spaces are removed. If there is nothing else, find_last_not_of gives npos,
    // which plus 1 wraps to 0 and erases the whole string.
    fallback.erase(fallback.find_last_not_of(' ') + 1);
    return copy_value(fallback, out, size);
}

}  // namespace

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned,
                        DWORD size) {
    return read_profile(platform::host_path("C:\\WINDOWS\\WIN.INI"), section, key, defaultValue,
                        returned, size);
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned,
                               DWORD size, LPCSTR fileName) {
    std::string name = fileName != nullptr ? fileName : "";
    // A colon counts as a path too, so "C:foo.ini" is not placed under C:\WINDOWS.
    bool bare = name.find_first_of("\\/:") == std::string::npos;
    // The joined temporary string lives until the end of this full expression, so its c_str stays
    // valid during the host_path call.
    std::string path = platform::host_path(bare ? ("C:\\WINDOWS\\" + name).c_str() : name.c_str());
    return read_profile(path, section, key, defaultValue, returned, size);
}
