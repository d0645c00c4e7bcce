// The conventions every tool follows: getopt_long options with --help and
// --version, one set of exit codes, and messages "TOOL: WORD: reason".
#pragma once

#include <getopt.h>

#include <string>
#include <vector>

namespace tool {

// Exit codes of every tool.
constexpr int kSuccess = 0;
constexpr int kFailed = 1;  // the operation was tried and did not succeed
constexpr int kUsage = 2;   // the command line is wrong; nothing was done

// One tool's command line: its name, its usage text (printed as is by
// --help, and its first line after a usage error) and its options. The
// options given need not list --help and --version: they are added.
struct CommandLine {
    const char* name;
    const char* usage;
    std::vector<option> options;
    std::string shortOptions;  // getopt's short form; "" for long options only
};

// What next_option() answered.
enum class Next {
    option,    // `code` and `value` hold one of the tool's options
    done,      // no more options; operands start at optind
    exit_now,  // --help or --version was printed, or a usage error reported: exit with `code`
};

struct Parsed {
    Next next;
    int code;           // the option's value in `option`, or the exit code
    const char* value;  // its argument, if it takes one
};

// Reads the next option. Unknown options and missing arguments are
// reported (naming the word) and answered as Next::exit_now with kUsage.
Parsed next_option(const CommandLine& line, int argc, char** argv);

// Prints "TOOL: WORD: reason" and the usage line to stderr; answers kUsage.
int usage_error(const CommandLine& line, const std::string& word, const std::string& reason);

// Prints "TOOL: WORD: reason" to stderr; answers kFailed.
int failure(const char* name, const std::string& word, const std::string& reason);

// Reads a whole decimal number in [least, most] from `text`.
bool parse_number(const char* text, long least, long most, long& out);

}  // namespace tool
