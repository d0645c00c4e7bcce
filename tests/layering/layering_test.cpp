// The tree's include graph: no component reaches across a boundary it must
// not cross (tools and models never reach service internals, libraries never
// reach each other or the service, the printer channels never reach the
// service above them, the platform reaches nothing above it); inside the
// service no file pair (x.h with x.cpp) reaches itself again through its
// includes, each folder includes only the folders below it, and the Win32
// layer is reached through its one header.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A header and its source are one unit: service/ports/port_table.
using Unit = std::string;
using Graph = std::map<Unit, std::set<Unit>>;

struct Include {
    std::string file;    // the including file, from the source root
    std::string target;  // the quoted path
};

// The quoted includes of every source under `folder` (from the source root).
std::vector<Include> IncludesUnder(const std::string& folder) {
    const fs::path root = KSV_SOURCE_DIR;
    const std::regex quoted(R"re(^\s*#\s*include\s+"([^"]+)")re");
    std::vector<Include> includes;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".c")) {
            continue;
        }
        const std::string file = fs::relative(entry.path(), root).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (std::regex_search(line, match, quoted)) {
                includes.push_back({file, match[1]});
            }
        }
    }
    return includes;
}

std::vector<Include> ServiceIncludes() {
    return IncludesUnder("service");
}

Unit UnitOf(const std::string& path) {
    return fs::path(path).replace_extension().generic_string();
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A unit on a circle of includes, with the circle, or empty.
std::vector<Unit> FindCircle(const Graph& graph) {
    enum class Mark { New, Open, Done };
    std::map<Unit, Mark> marks;
    std::vector<Unit> path;
    std::vector<Unit> circle;
    auto visit = [&](auto& self, const Unit& unit) -> bool {
        marks[unit] = Mark::Open;
        path.push_back(unit);
        if (auto edges = graph.find(unit); edges != graph.end()) {
            for (const Unit& next : edges->second) {
                if (marks[next] == Mark::Open) {
                    circle.assign(std::find(path.begin(), path.end(), next), path.end());
                    circle.push_back(next);
                    return true;
                }
                if (marks[next] == Mark::New && self(self, next)) {
                    return true;
                }
            }
        }
        path.pop_back();
        marks[unit] = Mark::Done;
        return false;
    };
    for (const auto& [unit, edges] : graph) {
        if (marks[unit] == Mark::New && visit(visit, unit)) {
            return circle;
        }
    }
    return {};
}

std::string Joined(const std::vector<Unit>& units) {
    std::string text;
    for (const Unit& unit : units) {
        text += (text.empty() ? "" : " -> ") + unit;
    }
    return text;
}

TEST(ServiceLayering, NoIncludeCircles) {
    Graph graph;
    for (const Include& include : ServiceIncludes()) {
        const Unit from = UnitOf(include.file);
        const Unit to = UnitOf(include.target);
        if (StartsWith(to, "service/") && to != from) {
            graph[from].insert(to);
        }
    }
    ASSERT_GT(graph.size(), 20u) << "the service's sources were not found";
    EXPECT_EQ(Joined(FindCircle(graph)), "");
}

TEST(ServiceLayering, CircleFinderFindsOne) {
    const Graph graph = {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a", "d"}}, {"d", {}}};
    EXPECT_EQ(Joined(FindCircle(graph)), "a -> b -> c -> a");
    EXPECT_EQ(Joined(FindCircle({{"a", {"b"}}, {"b", {"c"}}, {"a", {"c"}}})), "");
}

// Each folder (or file) of the service, from the top down, with what it may
// include besides itself. The first matching prefix decides.
struct Layer {
    std::string_view prefix;
    std::vector<std::string_view> mayInclude;
};

const std::vector<Layer>& Layers() {
    static const std::vector<Layer> layers = {
        {"service/main/", {"service/window_proc.h", "service/trace.h", "ksv_version.h"}},
        // A command: it reads its options the way every tool does.
        {"service/lptquery/", {"service/printer/", "tools/common/"}},
        {"service/window_proc", {"service/"}},
        {"service/requests/",
         {"service/service_state.h", "service/delivery/", "service/lifecycle/",
          "service/monitoring/", "service/ports/", "service/printer/"}},
        {"service/service_state", {"service/ports/"}},
        {"service/delivery/",
         {"service/lifecycle/", "service/monitoring/", "service/ports/", "service/printer/"}},
        {"service/lifecycle/", {"service/monitoring/", "service/ports/", "service/printer/"}},
        {"service/monitoring/", {"service/ports/", "service/printer/", "service/trace.h"}},
        {"service/ports/", {"service/printer/"}},
        // The printer channels never reach the service above them; the
        // parallel channel speaks through the port library's header.
        {"service/printer/", {"lptbidi/lptbidi.h"}},
        // The debug trace reaches nothing of the service.
        {"service/trace", {}},
    };
    return layers;
}

const Layer* LayerOf(const std::string& file) {
    for (const Layer& layer : Layers()) {
        if (StartsWith(file, layer.prefix)) {
            return &layer;
        }
    }
    return nullptr;
}

TEST(ServiceLayering, FoldersIncludeOnlyTheFoldersBelowThem) {
    for (const Include& include : ServiceIncludes()) {
        const Layer* layer = LayerOf(include.file);
        ASSERT_NE(layer, nullptr) << include.file << " is in no layer";
        const std::string& target = include.target;
        // The Win32 layer and the client contract lie below every folder.
        if (StartsWith(target, "platform/") || StartsWith(target, "ksv/")) {
            continue;
        }
        const bool own =
            StartsWith(target, layer->prefix) || UnitOf(target) == UnitOf(include.file);
        const bool below = std::any_of(layer->mayInclude.begin(), layer->mayInclude.end(),
                                       [&](std::string_view p) { return StartsWith(target, p); });
        EXPECT_TRUE(own || below) << include.file << " includes " << target;
    }
}

// Records that clients compile with their own declarations of the calls
// take the types alone.
bool RecordTypes(const Include& include) {
    return include.file == "service/printer/network/net_records.h" &&
           include.target == "platform/winsock/winsock.h";
}

// Checked output files and standard output are the programs' own, not Win32.
bool ProgramOutput(const Include& include) {
    return StartsWith(include.target, "platform/output/");
}

// So are the termination signals the program turns into a message.
bool ProgramSignals(const Include& include) {
    return include.file == "service/main/main.cpp" &&
           include.target == "platform/user/termination_signal.h";
}

TEST(ServiceLayering, Win32IsReachedThroughItsOneHeader) {
    for (const Include& include : ServiceIncludes()) {
        if (StartsWith(include.target, "platform/") && !RecordTypes(include) &&
            !ProgramOutput(include) && !ProgramSignals(include)) {
            EXPECT_EQ(include.target, "platform/win32.h") << include.file;
        }
    }
}

// Each component of the tree with the folders its files may include
// besides their own. The first matching prefix decides; tests, benchmarks
// and fuzzers reach anything.
struct Component {
    std::string_view prefix;
    std::vector<std::string_view> mayInclude;
};

const std::vector<Component>& Components() {
    static const std::vector<Component> components = {
        {"include/ksv/", {"ksv/"}},
        // The shared layer's public header takes the calling convention.
        {"platform/ksvwin32/", {"platform/", "ksv/winapi.h"}},
        {"platform/", {}},
        {"rastenc/", {"platform/", "ksv/layout.h", "ksv/winapi.h"}},
        {"dibops/", {"platform/", "ksv/layout.h", "ksv/winapi.h"}},
        {"wmkdraw/", {"platform/", "ksv/layout.h", "ksv/winapi.h"}},
        {"lptbidi/", {"platform/"}},
        {"service/lptquery/", {"service/", "platform/", "ksv/", "tools/common/"}},
        // The parallel channel speaks through the port library's header.
        {"service/", {"platform/", "ksv/", "lptbidi/lptbidi.h"}},
        {"models/", {"platform/", "ksv/"}},
        {"tools/common/", {}},
        {"tools/ksvclient/", {"platform/", "ksv/"}},
        {"tools/ksvctl/", {"tools/ksvclient/", "platform/", "ksv/"}},
        {"tools/printersim/",
         {"lptbidi/sim_protocol.h", "lptbidi/sim_endpoint.h", "platform/", "ksv/",
          "tools/common/"}},
        {"tools/rastdec/program/", {"tools/rastdec/", "tools/common/", "platform/"}},
        // The code tables define the stream the decoder reads.
        {"tools/rastdec/", {"rastenc/rastenc32.h", "rastenc/tables/"}},
        // The tool codes pages through the library's page encoder.
        {"tools/rastenc/",
         {"tools/rastdec/", "rastenc/rastenc32.h", "rastenc/page_encoder.h", "platform/",
          "tools/common/"}},
        // The tool checks a bitmap file as the library will read it.
        {"tools/wmkdraw/",
         {"wmkdraw/wmkdraw32.h", "wmkdraw/bitmap_watermark.h", "platform/", "tools/common/"}},
        // The printing backend is a client of the service and writes through
        // the port library.
        {"backend/",
         {"ksv/", "lptbidi/lptbidi.h", "tools/ksvclient/", "tools/ksvctl/client.h", "platform/"}},
    };
    return components;
}

TEST(TreeLayering, ComponentsIncludeOnlyWhatTheyMayReach) {
    size_t checked = 0;
    for (const std::string folder : {"include", "platform", "rastenc", "dibops", "wmkdraw",
                                     "lptbidi", "service", "models", "tools", "backend"}) {
        for (const Include& include : IncludesUnder(folder)) {
            const std::string& target = include.target;
            if (target.find('/') == std::string::npos) {
                continue;  // a header beside the file
            }
            const auto component = std::find_if(
                Components().begin(), Components().end(),
                [&](const Component& c) { return StartsWith(include.file, c.prefix); });
            ASSERT_NE(component, Components().end()) << include.file << " is in no component";
            const std::string_view own =
                component->prefix.substr(component->prefix.starts_with("include/") ? 8 : 0);
            const bool allowed =
                StartsWith(target, own) ||
                std::any_of(component->mayInclude.begin(), component->mayInclude.end(),
                            [&](std::string_view p) { return StartsWith(target, p); });
            EXPECT_TRUE(allowed) << include.file << " includes " << target;
            ++checked;
        }
    }
    EXPECT_GT(checked, 300u) << "the tree's sources were not found";
}

}  // namespace
