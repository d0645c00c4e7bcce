// Scenario files of the printer simulator: a small line-based script of what
// the simulated printer reports, and when.
//
// Format, one directive per line:
//
//   # a comment (whole line); blank lines are ignored
//   KEY VALUE        sets KEY; VALUE is the rest of the line, trailing blanks cut
//   at SECONDS       the lines below take effect SECONDS after the start
//                    (a decimal number such as 2 or 0.5; never decreasing)
//
// KEY is made of lower-case letters, digits, '.' and '-', and names its side
// before the first dot: "lpt." keys belong to the parallel side, "net." keys
// to the network side; each side checks its own keys. VALUE may hold any
// byte through the escapes \e (ESC), \r, \n, \t, \s (a blank), \\ and \xHH.
// A key set again later replaces its earlier value from that time on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ScenarioLine {
    double at;          // seconds after the start at which the value applies
    std::string key;    // e.g. "lpt.status"
    std::string value;  // escapes already decoded
    int lineNumber;     // 1-based, for messages
};

struct Scenario {
    std::vector<ScenarioLine> lines;  // in file order, so `at` never decreases
    std::string path;                 // the file read, for messages; empty for none
};

// Parses scenario text. On failure answers false with "line N: reason".
bool ParseScenario(std::string_view text, Scenario& scenario, std::string& error);

// Reads and parses a scenario file. On failure answers false with
// "PATH:N: reason", or "PATH: reason" when the file cannot be read.
bool ReadScenario(const std::string& path, Scenario& scenario, std::string& error);

// "PATH:N: reason" from a "line N: reason" of the parser or of a side's
// key check.
std::string ScenarioFileError(const std::string& path, const std::string& lineError);

// The value of `key` in effect `seconds` after the start (the last line of
// that key whose `at` is not later), or nullptr when none is.
const std::string* ScenarioValue(const Scenario& scenario, std::string_view key, double seconds);

// The side of a key: the text before its first dot ("lpt", "net").
std::string_view ScenarioSide(std::string_view key);
