// Error codes kept in a port's lastError, and the texts of the manual codes
// 1..6 (Shift-JIS, as the clients show them).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum ErrorCode : uint32_t {
    kErrNoSuchKey = 2,        // a port key names no port
    kErrDoesNotFit = 4,       // enumport capacity; also manual: no default printer
    kErrNoFreePort = 5,       // no free portId, or the context allocation failed
    kErrNoSuchName = 6,       // a port name names no port
    kErrNeverWatched = 8,     // information asked of a port never given an interval
    kErrNothingYet = 9,       // information asked before the first status
    kErrSuspendedPoll = 10,   // a poll skipped because the port is suspended
    kErrTableFull = 12,       // adding while 32 ports exist
    kErrAlreadyPresent = 13,  // adding a port that exists (still a success)
    kErrStillOpen = 14,       // deleting an open port
    kErrSendFailed = 52,      // a status request to a network printer was not sent
};

// The manual error code the service sets while no default printer is set.
inline constexpr uint32_t kManualNoDefaultPrinter = 4;
// The manual error code the service sets while the local printer's maker is
// not the supported one.
inline constexpr uint32_t kManualNotSupportedMaker = 2;

// Texts of manual codes 1..6, element code - 1.
inline constexpr std::array<std::string_view, 6> kManualErrorTexts = {
    // 通常使うプリンタをローカルポートに接続してください。
    "\x92\xca\x8f\xed\x8eg\x82\xa4\x83v\x83\x8a\x83\x93\x83^\x82\xf0\x83\x8d\x81[\x83J\x83\x8b\x83|"
    "\x81[\x83g\x82\xc9\x90\xda\x91\xb1\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42",
    // TAVROプリンタを接続してください。
    "TAVRO\x83v\x83\x8a\x83\x93\x83^"
    "\x82\xf0\x90\xda\x91\xb1\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3"
    "\x82\xa2\x81\x42",
    // このプリンタWardexは現在接続されているプリンタをサポートしていません。
    "\x82\xb1\x82\xcc\x83v\x83\x8a\x83\x93\x83^"
    "Wardex\x82\xcd\x8c\xbb\x8d\xdd\x90\xda\x91\xb1\x82\xb3"
    "\x82\xea\x82\xc4\x82\xa2\x82\xe9\x83v\x83\x8a\x83\x93\x83^\x82\xf0\x83T\x83|\x81[\x83g\x82\xb5"
    "\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x42",
    // 通常使うプリンタを正しく設定してください。
    "\x92\xca\x8f\xed\x8eg\x82\xa4\x83v\x83\x8a\x83\x93\x83^"
    "\x82\xf0\x90\xb3\x82\xb5\x82\xad\x90\xdd"
    "\x92\xe8\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42",
    // 通常使うプリンタは双方向通信機能をサポートしていません。
    "\x92\xca\x8f\xed\x8eg\x82\xa4\x83v\x83\x8a\x83\x93\x83^"
    "\x82\xcd\x91o\x95\xfb\x8c\xfc\x92\xca\x90M"
    "\x8b@\x94\x5c\x82\xf0\x83T\x83|\x81["
    "\x83g\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x42",
    // 印刷中です。
    "\x88\xf3\x8d\xfc\x92\x86\x82\xc5\x82\xb7\x81\x42",
};

// The text of a manual code, empty for codes without one.
constexpr std::string_view ManualErrorText(uint32_t code) {
    return code >= 1 && code <= kManualErrorTexts.size() ? kManualErrorTexts[code - 1]
                                                         : std::string_view();
}
