// Option parsing and messages shared by the tools.
#include "tools/common/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ksv_version.h"

namespace tool {
namespace {

constexpr int kHelp = 0x10000, kVersion = 0x10001;

std::vector<option> with_standard_options(const CommandLine& line) {
    std::vector<option> all = line.options;
    all.push_back({"help", no_argument, nullptr, kHelp});
    all.push_back({"version", no_argument, nullptr, kVersion});
    all.push_back({nullptr, 0, nullptr, 0});
    return all;
}

// The first line of the usage text, for the hint after a usage error.
std::string first_line(const char* text) {
    const char* end = std::strchr(text, '\n');
    return end == nullptr ? std::string(text) : std::string(text, end);
}

}  // namespace

Parsed next_option(const CommandLine& line, int argc, char** argv) {
    const std::vector<option> all = with_standard_options(line);
    // ":" first: a missing argument is answered ':' and nothing is printed.
    const std::string shortOptions = ":" + line.shortOptions;
    opterr = 0;
    const int code = getopt_long(argc, argv, shortOptions.c_str(), all.data(), nullptr);
    if (code == -1) {
        return {Next::done, 0, nullptr};
    }
    if (code == kHelp) {
        std::fputs(line.usage, stdout);
        return {Next::exit_now, std::fflush(stdout) == 0 ? kSuccess : kFailed, nullptr};
    }
    if (code == kVersion) {
        std::printf("%s %s\n", line.name, KSV_VERSION_STRING);
        return {Next::exit_now, std::fflush(stdout) == 0 ? kSuccess : kFailed, nullptr};
    }
    // A bad short option is named by its letter (it may sit in a group),
    // a bad long one by the word getopt has just passed.
    const char* passed = argv[optind - 1];
    const std::string word = std::strncmp(passed, "--", 2) == 0 || optopt == 0
                                 ? std::string(passed)
                                 : std::string("-") + static_cast<char>(optopt);
    if (code == '?') {
        return {Next::exit_now, usage_error(line, word, "unknown option"), nullptr};
    }
    if (code == ':') {
        return {Next::exit_now, usage_error(line, word, "needs a value"), nullptr};
    }
    return {Next::option, code, optarg};
}

int usage_error(const CommandLine& line, const std::string& word, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n%s\n(%s --help shows every option)\n", line.name,
                 word.c_str(), reason.c_str(), first_line(line.usage).c_str(), line.name);
    return kUsage;
}

int failure(const char* name, const std::string& word, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", name, word.c_str(), reason.c_str());
    return kFailed;
}

bool parse_number(const char* text, long least, long most, long& out) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < least || value > most) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace tool
