// The deployment data file: parsing and the data in use.
#include "service/printer/models/deployment.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <span>

#include "platform/win32.h"

namespace {

// How many description texts each rule holds (rule 1 first).
constexpr size_t kRuleDescriptions[kModelLibraryRules] = {2, 3, 2, 2, 1, 1};

// Room for the program's file name.
constexpr DWORD kProgramNameBytes = 4096;

// A file beyond this is not deployment data.
constexpr size_t kMaxFileBytes = 64 * 1024;

struct Loaded {
    DeploymentData data;
    ModelLibraryTable libraries;
};

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string text;
    char chunk[4096];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(file.gcount()));
        if (text.size() > kMaxFileBytes) {
            return std::nullopt;
        }
    }
    return text;
}

bool load_into(const std::string& path, Loaded& state) {
    state = {};
    const std::optional<std::string> text = read_file(path);
    return text && ParseDeployment(*text, state.data, state.libraries);
}

// The deployment file beside the program; empty when the program's own
// name cannot be had.
std::string deployment_path() {
    char program[kProgramNameBytes];
    const DWORD n = GetModuleFileNameA(0, program, sizeof program);
    if (n == 0 || n >= sizeof program) {
        return {};
    }
    std::string path(program, n);
    const size_t separator = path.find_last_of("\\/");
    path.resize(separator == std::string::npos ? 0 : separator + 1);
    return path + std::string(kDeploymentFileName);
}

Loaded& loaded() {
    static Loaded state = [] {
        Loaded fresh;
        const std::string path = deployment_path();
        if (!path.empty()) {
            load_into(path, fresh);
        }
        return fresh;
    }();
    return state;
}

// "rule<N><what>" with N = 1..6: the rule's index.
std::optional<size_t> rule_index(std::string_view key, std::string_view what) {
    constexpr std::string_view kRule = "rule";
    if (key.size() != kRule.size() + 1 + what.size() || !key.starts_with(kRule) ||
        !key.ends_with(what)) {
        return std::nullopt;
    }
    const char digit = key[kRule.size()];
    if (digit < '1' || digit >= static_cast<char>('1' + kModelLibraryRules)) {
        return std::nullopt;
    }
    return static_cast<size_t>(digit - '1');
}

// Fills the first empty place; false when every place is taken.
bool put(std::span<std::string> places, std::string_view value) {
    for (std::string& place : places) {
        if (place.empty()) {
            place = value;
            return true;
        }
    }
    return false;
}

bool apply(std::string_view key, std::string_view value, Loaded& state) {
    DeploymentData& data = state.data;
    if (value.empty()) {
        return false;
    }
    if (key == "special.model") {
        return put(std::span(&data.specialModelId, 1), value);
    }
    if (key == "special.description") {
        return put(std::span(&data.specialModelDescription, 1), value);
    }
    if (key == "shortrequest.model") {
        return put(std::span(&data.shortRequestModel, 1), value);
    }
    if (key == "latch.model") {
        return put(data.latchModels, value);
    }
    if (auto rule = rule_index(key, ".library")) {
        return put(std::span(&state.libraries[*rule].fileName, 1), value);
    }
    if (auto rule = rule_index(key, ".description")) {
        return put(std::span(state.libraries[*rule].descriptions).first(kRuleDescriptions[*rule]),
                   value);
    }
    return false;
}

}  // namespace

bool ParseDeployment(std::string_view text, DeploymentData& data, ModelLibraryTable& libraries) {
    data = {};
    libraries = {};
    if (text.size() > kMaxFileBytes) {
        return false;
    }
    Loaded parsed;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos ||
            !apply(line.substr(0, equals), line.substr(equals + 1), parsed)) {
            return false;
        }
    }
    data = std::move(parsed.data);
    libraries = std::move(parsed.libraries);
    return true;
}

bool LoadDeployment(const std::string& hostPath) {
    return load_into(hostPath, loaded());
}

const DeploymentData& Deployment() {
    return loaded().data;
}

const ModelLibraryTable& ModelLibraries() {
    return loaded().libraries;
}
