// The fields of one reply: "name: value" lines, or with --json one JSON
// object for the whole request, printed when the request is done.
#pragma once

#include <cstdint>
#include <string>

namespace ksvctl {

void UseJson(bool json);
void Field(const char* name, const std::string& text);
void Field(const char* name, int64_t number);
// One of a list: a line each, or a JSON array under the name.
void ListField(const char* name, const std::string& text);
// "status: CODE TEXT", in JSON "status" and "statusText".
void StatusField(uint32_t status, const std::string& text);
// "lastError: CODE (MEANING)", in JSON "lastError" and "lastErrorMeaning".
void ErrorField(uint32_t code, const std::string& meaning);
// "handle: 0x00010000 (port 0, open count 1)", in JSON "handle", "portId"
// and "openCount".
void HandleField(uint32_t handle);
// A hex dump: its lines bare, in JSON "raw".
void RawField(const std::string& lines);
// JSON only: the object, with "exitStatus", on one line.
void FinishFields(int exitStatus);

}  // namespace ksvctl
