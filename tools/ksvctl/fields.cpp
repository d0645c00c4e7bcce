// Fields as lines or gathered into one JSON object.
#include "tools/ksvctl/fields.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "ksv/ksv.h"

namespace ksvctl {
namespace {

// UseJson sets this before the first field is printed. A change midway would split one reply
// between lines and the object.
bool asJson = false;

// Built on first use and kept until the process ends, so fields of a second request would join the
// first one's. It starts as an empty object, not null, so a request without fields still prints an
// object.
nlohmann::json& object() {
    static nlohmann::json gathered = nlohmann::json::object();
    return gathered;
}

}  // namespace

void UseJson(bool json) {
    asJson = json;
}

void Field(const char* name, const std::string& text) {
    if (asJson) {
        // A repeated name replaces the earlier value here, while the text form prints both lines.
        object()[name] = text;
    } else {
        std::printf("%s: %s\n", name, text.c_str());
    }
}

void Field(const char* name, int64_t number) {
    if (asJson) {
        object()[name] = number;
    } else {
        std::printf("%s: %lld\n", name, static_cast<long long>(number));
    }
}

void ListField(const char* name, const std::string& text) {
    if (asJson) {
        // A missing name yields null, which push_back turns into an array; an empty list therefore
        // leaves no key at all.
        object()[name].push_back(text);
    } else {
        std::printf("%s: %s\n", name, text.c_str());
    }
}

void StatusField(uint32_t status, const std::string& text) {
    if (asJson) {
        object()["status"] = status;
        object()["statusText"] = text;
    } else {
        std::printf("status: %u %s\n", status, text.c_str());
    }
}

void ErrorField(uint32_t code, const std::string& meaning) {
    if (asJson) {
        object()["lastError"] = code;
        object()["lastErrorMeaning"] = meaning;
    } else {
        std::printf("lastError: %u (%s)\n", code, meaning.c_str());
    }
}

void HandleField(uint32_t handle) {
    if (asJson) {
        // JSON has no hex numbers, so 0x00010000 appears as 65536.
        object()["handle"] = handle;
        object()["portId"] = KSV_PORT_ID_OF(handle);
        object()["openCount"] = KSV_OPEN_COUNT_OF(handle);
    } else {
        std::printf("handle: 0x%08x (port %u, open count %u)\n", handle, KSV_PORT_ID_OF(handle),
                    KSV_OPEN_COUNT_OF(handle));
    }
}

void RawField(const std::string& lines) {
    if (asJson) {
        // The dump's line breaks are escaped when the object is printed, so it still fits on one
        // line.
        object()["raw"] = lines;
    } else {
        std::printf("%s\n", lines.c_str());
    }
}

void FinishFields(int exitStatus) {
    if (asJson) {
        object()["exitStatus"] = exitStatus;
        // Texts from a printer may hold bytes that are not UTF-8.
        std::printf(
            "%s\n",
            object().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    }
}

}  // namespace ksvctl
