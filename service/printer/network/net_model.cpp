// Model refresh after the model name, and before every network read.
#include "service/printer/network/net_model.h"

#include <cstring>

#include "service/printer/models/deployment.h"
#include "service/printer/network/net_items.h"
#include "service/printer/status/status_ops.h"

namespace {

constexpr char kMaker[] = "TAVRO";
constexpr uint8_t kNoClass = 255;
constexpr uint8_t kSpecialClass = 120;

template <size_t N>
void CopyText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size() < N ? text.size() : N - 1);
}

}  // namespace

int NetModelRefresh(PrinterStatus& record, uint32_t knownMask) {
    if ((knownMask & net_bit::kModelName) == 0) {
        std::memset(record.modelName, 0, sizeof record.modelName);
        std::memset(record.description, 0, sizeof record.description);
        return 0;
    }
    SetSpecialModelClass(record);
    if (record.modelClass != kNoClass) {
        CopyText(record.maker, kMaker);
    }
    if (record.modelClass == kSpecialClass) {
        CopyText(record.description, Deployment().specialModelDescription);
    }
    return 1;
}
