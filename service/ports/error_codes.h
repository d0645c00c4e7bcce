// Error codes kept in a port's lastError, and the texts of the manual codes
// 1..6 (Shift-JIS, as the clients show them), both the contract's.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ksv/errors.h"

enum ErrorCode : uint32_t {
    kErrNoSuchKey = KSV_ERR_NO_SUCH_KEY,
    kErrDoesNotFit = KSV_ERR_DOES_NOT_FIT,
    kErrNoFreePort = KSV_ERR_NO_FREE_PORT,
    kErrNoSuchName = KSV_ERR_NO_SUCH_NAME,
    kErrNeverWatched = KSV_ERR_NEVER_WATCHED,
    kErrNothingYet = KSV_ERR_NOTHING_YET,
    kErrSuspendedPoll = KSV_ERR_SUSPENDED_POLL,
    kErrTableFull = KSV_ERR_TABLE_FULL,
    kErrAlreadyPresent = KSV_ERR_ALREADY_PRESENT,
    kErrStillOpen = KSV_ERR_STILL_OPEN,
    kErrSendFailed = KSV_ERR_SEND_FAILED,
};

inline constexpr uint32_t kManualNoDefaultPrinter = KSV_MANUAL_NO_DEFAULT_PRINTER;
inline constexpr uint32_t kManualNotSupportedMaker = KSV_MANUAL_NOT_SUPPORTED_MAKER;

// Texts of manual codes 1..6, element code - 1.
#define KSV_MANUAL_TEXT_OF(code, text) std::string_view(text),
inline constexpr std::array<std::string_view, 6> kManualErrorTexts = {
    KSV_MANUAL_ERROR_TEXT_ROWS(KSV_MANUAL_TEXT_OF)};
#undef KSV_MANUAL_TEXT_OF

// The text of a manual code, empty for codes without one.
constexpr std::string_view ManualErrorText(uint32_t code) {
    return code >= 1 && code <= kManualErrorTexts.size() ? kManualErrorTexts[code - 1]
                                                         : std::string_view();
}
