// Reset, derived flags, the status 14/15 latch and the special model class.
#include "service/printer/status/status_ops.h"

#include <cstring>
#include <string>
#include <string_view>

#include "service/printer/models/deployment.h"

namespace {

constexpr uint32_t kStatusNoCommunication = 99;
constexpr uint32_t kStatusLatchSet = 14;
constexpr uint32_t kStatusLatchClear = 15;
constexpr uint32_t kHighestNonError = 23;
constexpr uint32_t kStatusOutOfPaper = 32;
constexpr uint8_t kClassNone = 255;
constexpr uint8_t kClassSpecial = 120;

// The field may lack its NUL when a channel filled it to the brim.
std::string_view field_text(const char* field, size_t size) {
    return {field, strnlen(field, size)};
}

// Deployment texts that are missing (empty) never match anything.
bool same_model(std::string_view name, const std::string& deployed) {
    return !deployed.empty() && name == deployed;
}

void derive_error(PrinterStatus& record) {
    record.errorFlag = record.status > kHighestNonError && record.status != kStatusOutOfPaper;
    if (record.errorFlag != 0) {
        record.readyFlag = 0;
    }
}

}  // namespace

void ResetPrinterStatus(PrinterStatus& record) {
    std::memset(&record, 0, sizeof record);
    record.status = kStatusNoCommunication;
    record.subStatus = 1;
    record.paperSource = 3;
    record.activeEmulation = 1;
    record.modelClass = kClassNone;
    record.errorFlag = 1;
    record.readyFlag = 0;
    record.printingFlag = 0;
    record.recordSize = sizeof(PrinterStatus);
}

void DeriveFlagsNetwork(PrinterStatus& record) {
    record.readyFlag = record.subStatus != 1;
    derive_error(record);
}

void DeriveFlagsParallel(PrinterStatus& record) {
    record.readyFlag = record.subStatus == 0;
    derive_error(record);
}

void ApplyStatusLatch(PrinterStatus& record) {
    const std::string_view name = field_text(record.modelName, sizeof record.modelName);
    const DeploymentData& deployed = Deployment();
    const bool latchModel = record.modelClass == 5 || record.modelClass == 6 ||
                            same_model(name, deployed.latchModels[0]) ||
                            same_model(name, deployed.latchModels[1]);
    if (!latchModel) {
        return;
    }
    if (record.status == kStatusLatchSet) {
        record.status14Latch = 1;
    } else if (record.status == kStatusLatchClear) {
        record.status14Latch = 0;
    }
}

bool SetSpecialModelClass(PrinterStatus& record) {
    const std::string_view name = field_text(record.modelName, sizeof record.modelName);
    const bool special = same_model(name, Deployment().specialModelId);
    record.modelClass = special ? kClassSpecial : kClassNone;
    return special;
}
