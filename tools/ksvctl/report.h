// Readable forms of the service's replies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/ksvclient/ksvclient.h"

namespace ksvctl {

void PrintResult(LRESULT result);
void PrintHandle(uint32_t handle);
void PrintRaw(const std::vector<uint8_t>& bytes);
void PrintPortContext(const std::vector<uint8_t>& bytes);
void PrintLogSettings(const std::vector<uint8_t>& bytes);
// The PrinterStatus of getprninfo and manprninfo, with the status text.
void PrintPrinterStatus(const std::vector<uint8_t>& bytes);
// The fields of the model reply.
void PrintModelReply(const std::vector<uint8_t>& bytes);
void PrintSuspendReply(const std::vector<uint8_t>& bytes);
// Every error code with its meaning, then the texts of the manual codes.
void PrintErrorCodes();
// The settings record with the fields of "--log PATH --backup PATH --limit
// N" (each optional) changed and the rest kept.
bool UpdateLogSettings(const std::vector<const char*>& words, std::vector<uint8_t>& settings);

}  // namespace ksvctl
