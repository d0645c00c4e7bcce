// Built-in status texts (checked as UTF-8 against their definitions), caller
// texts and status lines.
#include "service/printer/status/status_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "service/printer/status/status_ops.h"
#include "tests/service/printer/status_fixtures.h"

namespace {

using status_test::utf8;

// Checks the text chosen for a status and the start of the log line built from it. text_of fills
// its buffer with 0x55 before calling StatusText, so the terminating NUL has to come from that
// function. with_status supplies a reset record with a single field changed. Built-in texts are
// compared after conversion to UTF-8, caller texts byte for byte.
std::string text_of(const PrinterStatus& record, const char* callerText = nullptr) {
    char out[kStatusTextSize];
    std::memset(out, 0x55, sizeof out);
    StatusText(record, callerText, out);
    return out;
}

PrinterStatus with_status(uint32_t status) {
    PrinterStatus record;
    ResetPrinterStatus(record);
    record.status = status;
    return record;
}

struct TextCase {
    uint32_t status;
    const char* text;  // UTF-8
};

TEST(StatusText, BuiltInTableGivesTheDefinedTexts) {
    // Several codes share a text, such as 1 and 32. The rows from 2 on have no text of their own.
    // The whole 32-bit value is looked up: 99 with bit 16 set does not get the text of 99, and
    // list or set statuses get the unknown text too.
    const TextCase cases[] = {
        {0, "異常なし"},
        {1, "用紙なし"},
        {4, "トナーマガジン交換時期"},
        {8, "感光体ユニット交換時期"},
        {17, "ウォームアップ中"},
        {18, "省エネモード中"},
        {27, "用紙サイズエラー"},
        {30, "給紙トレイ不備"},
        {31, "用紙サイズエラー"},
        {32, "用紙なし"},
        {33, "給紙トレイ不備"},
        {36, "カバーオープン"},
        {40, "トナーマガジン不備"},
        {44, "給紙部紙づまり"},
        {45, "プリンタ内部紙づまり"},
        {46, "排紙部紙づまり"},
        {48, "ハードエラー"},
        {56, "ハードエラー"},
        {64, "ハードエラー"},
        {97, "印刷データ受信中"},
        {98, "解読不能エラー"},
        {99, "通信不可"},
        {2, "Unknown engine status"},
        {14, "Unknown engine status"},
        {15, "Unknown engine status"},
        {41, "Unknown engine status"},
        {47, "Unknown engine status"},
        {65, "Unknown engine status"},
        {0xFFFFFFFF, "Unknown engine status"},
        {99 + (1u << 16), "Unknown engine status"},
        {107 + (84u << 16), "Unknown engine status"},
        {106 + (0x41u << 16), "Unknown engine status"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(utf8(text_of(with_status(c.status))), c.text) << c.status;
    }
}

TEST(StatusText, CallerTextWinsAndIsCutAtACharacterBoundary) {
    const PrinterStatus record = with_status(0);
    EXPECT_EQ(text_of(record, "given"), "given");
    // An empty caller text is still a caller text; null is what selects the built-in one.
    EXPECT_EQ(text_of(record, ""), "");
    // One byte, then double-byte characters: 255 bytes fit, the 256th would
    // split a character.
    std::string longText = "x";
    // 1 + 150 * 2 = 301 bytes. One single byte and 127 pairs fill the 255 bytes exactly.
    for (int i = 0; i < 150; ++i) {
        longText += "\x82\xA0";
    }
    const std::string cut = text_of(record, longText.c_str());
    EXPECT_EQ(cut.size(), 255u);
    EXPECT_EQ(cut, longText.substr(0, 255));
    // With two single bytes in front, 126 pairs reach 254 and the next would need byte 256, so one
    // byte stays unused.
    std::string evenText = "xy" + longText.substr(1);
    EXPECT_EQ(text_of(record, evenText.c_str()).size(), 254u);
}

struct LineCase {
    uint32_t status;
    const char* line;
};

TEST(StatusText, StatusLinesForPlainListAndSetStatuses) {
    // A low byte of 106 marks a set, with bits 16 to 22 standing for 40 to 46; other bits, such as
    // 8 and 23, are ignored. An empty set leaves just a blank, without a comma. Other values are
    // printed as one signed number: 107 + 84 * 65536 = 5505131, and all bits set gives -1.
    const LineCase cases[] = {
        {0, "  Status: 0, "},
        {99, "  Status: 99, "},
        {107 + (84u << 16), "  Status: 5505131, "},
        {0xFFFFFFFF, "  Status: -1, "},
        {0x80000000, "  Status: -2147483648, "},
        {106 | 1u << 16 | 1u << 20, "  Status: 40,44, "},
        {106 | 1u << 16 | 1u << 22, "  Status: 40,46, "},
        {106 | 0x7Fu << 16, "  Status: 40,41,42,43,44,45,46, "},
        {106, "  Status:  "},
        {106 | 1u << 23 | 1u << 8, "  Status:  "},
        {107, "  Status: 107, "},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(StatusLine(with_status(c.status)), c.line) << c.status;
    }
}

}  // namespace
