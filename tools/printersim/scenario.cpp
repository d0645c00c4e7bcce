// Scenario file reader of the printer simulator.
#include "tools/printersim/scenario.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Turns scenario text into a list of timed key and value lines, and looks values up by time.
// ParseScenario trims each line, skips comments and splits off the key; an "at" line moves the
// current time, and other lines are decoded and stored with it. Time may not go back, so the list
// is in time order, and ScenarioValue relies on that to stop early. ReadScenario adds the file
// reading and puts the path in front of errors.
bool IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// CR counts as blank, so files with CR LF line ends parse like those with LF alone.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The -1 for a character that is no hex digit also serves DecodeValue as its mark for a digit
// beyond the end.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The caller has trimmed the value, so a space at either end must be written \s: `a\x41\s` becomes
// "aA" and a space. After a failure `out` may hold the part decoded so far.
bool DecodeValue(std::string_view raw, std::string& out, std::string& reason) {
    out.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        if (++i == raw.size()) {
            reason = "value ends in a lone backslash";
            return false;
        }
        switch (raw[i]) {
            case 'e':
                out += '\x1b';
                break;
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 's':
                out += ' ';
                break;
            case '\\':
                out += '\\';
                break;
            case 'x': {
                // The length is tested before each digit is read, so a value ending in "\x1" is
                // refused without reading past its end.
                int high = i + 1 < raw.size() ? HexDigit(raw[i + 1]) : -1;
                int low = i + 2 < raw.size() ? HexDigit(raw[i + 2]) : -1;
                if (high < 0 || low < 0) {
                    reason = "\\x needs two hexadecimal digits";
                    return false;
                }
                // For \x1b this is 1 * 16 + 11 = 27. The index is then moved to the second digit,
                // and the loop's own step goes past it.
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                reason = std::string("unknown escape \\") + raw[i];
                return false;
        }
    }
    return true;
}

bool ParseSeconds(const std::string& text, double& seconds) {
    // Checking the characters first keeps out forms strtod would accept, such as signs, exponents,
    // "inf" and leading spaces.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) {
        return false;
    }
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    // strtod must have used the whole text: "1.2.3" passes the character test, but parsing stops
    // after "1.2".
    return end == text.c_str() + text.size();
}

}  // namespace

bool ParseScenario(std::string_view text, Scenario& scenario, std::string& error) {
    scenario.lines.clear();
    double at = 0;
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack a newline; it then runs to the end of the text.
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the number in an error is the
        // line's place in the text.
        ++number;

        while (!line.empty() && IsBlank(line.back())) {
            line.remove_suffix(1);
        }
        size_t first = 0;
        while (first < line.size() && IsBlank(line[first])) {
            ++first;
        }
        line.remove_prefix(first);
        // Only a '#' that starts the line makes a comment; one inside a value is kept.
        if (line.empty() || line[0] == '#') {
            continue;
        }

        size_t keyEnd = 0;
        while (keyEnd < line.size() && IsKeyChar(line[keyEnd])) {
            ++keyEnd;
        }
        // Clearing the list means a failed parse leaves no half-read scenario behind.
        auto fail = [&](const std::string& reason) {
            error = "line " + std::to_string(number) + ": " + reason;
            scenario.lines.clear();
            return false;
        };
        // The key must end at a blank or at the line's end, so "lpt.Tray 1" fails at the 'T'. A
        // key standing alone is accepted and gets an empty value.
        if (keyEnd == 0 || (keyEnd < line.size() && !IsBlank(line[keyEnd]))) {
            return fail("expected a key of a-z, 0-9, '.', '-'");
        }
        std::string key(line.substr(0, keyEnd));
        std::string_view rest = line.substr(keyEnd);
        while (!rest.empty() && IsBlank(rest.front())) {
            rest.remove_prefix(1);
        }

        if (key == "at") {
            double seconds = 0;
            if (!ParseSeconds(std::string(rest), seconds)) {
                return fail("\"at\" needs a number of seconds");
            }
            // An equal time is allowed. The first "at" is compared with 0, the time of lines that
            // come before it.
            if (seconds < at) {
                return fail("\"at\" goes back in time");
            }
            at = seconds;
            continue;
        }
        if (key.find('.') == std::string::npos || key.front() == '.' || key.back() == '.') {
            return fail("key \"" + key + "\" names no side (side.name)");
        }
        std::string value;
        std::string reason;
        if (!DecodeValue(rest, value, reason)) {
            return fail(reason);
        }
        scenario.lines.push_back({at, std::move(key), std::move(value), number});
    }
    return true;
}

bool ReadScenario(const std::string& path, Scenario& scenario, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!ParseScenario(text.str(), scenario, error)) {
        error = ScenarioFileError(path, error);
        return false;
    }
    scenario.path = path;
    return true;
}

std::string ScenarioFileError(const std::string& path, const std::string& lineError) {
    constexpr std::string_view kLine = "line ";
    const size_t colon = lineError.find(':');
    if (path.empty()) {
        return lineError;
    }
    if (lineError.compare(0, kLine.size(), kLine) != 0 || colon == std::string::npos) {
        return path + ": " + lineError;
    }
    return path + ":" + lineError.substr(kLine.size(), colon - kLine.size()) +
           lineError.substr(colon);
}

// The last match that is due wins: with a status of 0 at the start and 40 after "at 10", second 5
// finds "0" and second 10 finds "40". Null means the key is not set by then. The pointer leads
// into scenario.lines and is good only while that list stays unchanged.
const std::string* ScenarioValue(const Scenario& scenario, std::string_view key, double seconds) {
    const std::string* found = nullptr;
    for (const ScenarioLine& line : scenario.lines) {
        if (line.at > seconds) {
            break;
        }
        if (line.key == key) {
            found = &line.value;
        }
    }
    return found;
}

std::string_view ScenarioSide(std::string_view key) {
    // Without a dot, find answers npos and the whole key comes back. The result is a view into the
    // caller's text, which must outlive it.
    return key.substr(0, key.find('.'));
}
