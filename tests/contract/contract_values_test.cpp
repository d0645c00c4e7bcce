// The client contract against the values clients were given: request
// numbers, tokens and mappings, record sizes and offsets, error codes and
// texts, status texts. Every expected value here is written out literally.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ksv/ksv.h"

namespace {

std::string utf8(std::string_view shiftJis) {
    std::string in(shiftJis);
    std::string out(in.size() * 3 + 1, '\0');
    iconv_t cd = iconv_open("UTF-8", "CP932");
    char* src = in.data();
    char* dst = out.data();
    size_t srcLeft = in.size();
    size_t dstLeft = out.size();
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    EXPECT_NE(r, static_cast<size_t>(-1)) << shiftJis;
    out.resize(out.size() - dstLeft);
    return out;
}

TEST(ContractValues, ServiceIdentityAndPortKeys) {
    EXPECT_STREQ(KSV_SERVICE_CLASS, "CLASS_KSVEXE");
    EXPECT_STREQ(KSV_SERVICE_TITLE, "KSVEXE");
    EXPECT_STREQ(KSV_EVENT_STATUS, "KSVGetStatus");
    EXPECT_STREQ(KSV_EVENT_STATUS2, "KSVGetStatus2");
    EXPECT_EQ(KSV_WM_USER, 1024u);
    EXPECT_EQ(KSV_MAX_PORTS, 32u);
    EXPECT_EQ(KSV_PORT_NAME_BYTES, 520u);
    EXPECT_EQ(KSV_MANUAL_PORT, 0xFFFFFFFFu);
    EXPECT_EQ(KSV_MAX_OPEN_COUNT, 0x7FFFu);
    EXPECT_EQ(KSV_PORT_ID_OF(0x00030005u), 5u);
    EXPECT_EQ(KSV_OPEN_COUNT_OF(0x00030005u), 3u);
}

// One mapping as a client is told to make it.
struct MappingRow {
    const char* name;
    uint32_t minBytes;
    uint32_t flags;
};

struct RequestRow {
    uint32_t message;
    const char* token;
    MappingRow first;
    MappingRow second;
};

constexpr uint32_t kIn = 0x01, kOut = 0x02, kText = 0x04, kTextBuffer = 0x08, kSized = 0x10,
                   kIfWParam = 0x20;
constexpr MappingRow kNone = {nullptr, 0, 0};

TEST(ContractValues, RequestsAndTheirMappings) {
    const RequestRow expected[] = {
        {1034,
         "enumport",
         {"fmap_enumport_l", 4, kIn | kOut},
         {"fmap_enumport_w", 0, kOut | kSized | kIfWParam}},
        {1035, "addport", {"fmap_addport_l", 1, kIn | kText}, kNone},
        {1036, "deleteport", {"fmap_deleteport_l", 1, kIn | kText}, kNone},
        {1037, "portopen", {"fmap_portopen_l", 1, kIn | kText}, {"fmap_portopen_w", 4, kOut}},
        {1038, "portclose", kNone, kNone},
        {1039, "setwatch", kNone, kNone},
        {1041, "getwatch", {"fmap_getwatch_l", 4, kOut}, kNone},
        {1042, "setlog", {"fmap_setlog_l", 1048, kIn}, kNone},
        {1043, "getlog", {"fmap_getlog_l", 1048, kOut}, kNone},
        {1044, "getportinfo", {"fmap_getportinfo_l", 10715, kOut}, kNone},
        {1045, "getprninfo", {"fmap_getprninfo_l", 2400, kOut}, kNone},
        {1046, "getmodel", {"fmap_getmodel_l", 1380, kOut}, kNone},
        {1047, "statusevent", kNone, kNone},
        {1054, "seterror", kNone, kNone},
        {1055, "geterror", {"fmap_geterror_l", 4, kOut}, kNone},
        {1056, "suspend", {"fmap_suspend_w", 1, kIn | kText}, {"fmap_suspend_l", 20, kOut}},
        {1057, "resume", {"fmap_resume_l", 12, kIn}, kNone},
        {1058, "setmon", {"fmap_setmon_l", 12, kIn}, kNone},
        {1059, "manseterror", kNone, kNone},
        {1060,
         "mangeterror",
         {"fmap_mangeterror_w", 1, kOut | kSized},
         {"fmap_mangeterror_l", 4, kIn | kOut}},
        {1061, "manclearerror", kNone, kNone},
        {1062, "manopen", {"fmap_manopen_l", 520, kIn | kOut | kTextBuffer}, kNone},
        {1063, "manclose", kNone, kNone},
        {1064, "manprninfo", {"fmap_manprninfo_l", 2400, kOut}, kNone},
        {1065, "getbprninfo", {"fmap_getbprninfo_l", 1380, kOut}, kNone},
    };
    const KsvRequest rows[] = {KSV_REQUEST_ROWS(KSV_REQUEST_ROW)};
    ASSERT_EQ(std::size(rows), std::size(expected));
    auto check = [](const KsvMapping& m, const MappingRow& e) {
        if (e.name == nullptr) {
            EXPECT_EQ(m.name, nullptr);
        } else {
            EXPECT_STREQ(m.name, e.name);
        }
        EXPECT_EQ(m.minBytes, e.minBytes);
        EXPECT_EQ(m.flags, e.flags);
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(expected[i].token);
        EXPECT_EQ(rows[i].message, expected[i].message);
        EXPECT_STREQ(rows[i].token, expected[i].token);
        check(rows[i].mappings[0], expected[i].first);
        check(rows[i].mappings[1], expected[i].second);
    }
    EXPECT_EQ(KSV_MAPPING_IN, kIn);
    EXPECT_EQ(KSV_MAPPING_OUT, kOut);
    EXPECT_EQ(KSV_MAPPING_TEXT, kText);
    EXPECT_EQ(KSV_MAPPING_TEXT_BUFFER, kTextBuffer);
    EXPECT_EQ(KSV_MAPPING_SIZED, kSized);
    EXPECT_EQ(KSV_MAPPING_IF_WPARAM, kIfWParam);
}

TEST(ContractValues, TheRequestCodesAndMappingNamesByName) {
    const std::pair<uint32_t, uint32_t> codes[] = {
        {KSV_REQ_ENUMPORT, 10},    {KSV_REQ_ADDPORT, 11},     {KSV_REQ_DELETEPORT, 12},
        {KSV_REQ_PORTOPEN, 13},    {KSV_REQ_PORTCLOSE, 14},   {KSV_REQ_SETWATCH, 15},
        {KSV_REQ_GETWATCH, 17},    {KSV_REQ_SETLOG, 18},      {KSV_REQ_GETLOG, 19},
        {KSV_REQ_GETPORTINFO, 20}, {KSV_REQ_GETPRNINFO, 21},  {KSV_REQ_GETMODEL, 22},
        {KSV_REQ_STATUSEVENT, 23}, {KSV_REQ_SETERROR, 30},    {KSV_REQ_GETERROR, 31},
        {KSV_REQ_SUSPEND, 32},     {KSV_REQ_RESUME, 33},      {KSV_REQ_SETMON, 34},
        {KSV_REQ_MANSETERROR, 35}, {KSV_REQ_MANGETERROR, 36}, {KSV_REQ_MANCLEARERROR, 37},
        {KSV_REQ_MANOPEN, 38},     {KSV_REQ_MANCLOSE, 39},    {KSV_REQ_MANPRNINFO, 40},
        {KSV_REQ_GETBPRNINFO, 41},
    };
    for (const auto& [code, offset] : codes) {
        EXPECT_EQ(code, 0x0400u + offset);
    }
    // The 22 names, exactly as the clients know them.
    const std::set<std::string> expected = {
        "fmap_enumport_l",   "fmap_enumport_w",    "fmap_addport_l",     "fmap_deleteport_l",
        "fmap_portopen_l",   "fmap_portopen_w",    "fmap_getwatch_l",    "fmap_setlog_l",
        "fmap_getlog_l",     "fmap_getportinfo_l", "fmap_getprninfo_l",  "fmap_getmodel_l",
        "fmap_geterror_l",   "fmap_suspend_l",     "fmap_suspend_w",     "fmap_resume_l",
        "fmap_setmon_l",     "fmap_mangeterror_l", "fmap_mangeterror_w", "fmap_manopen_l",
        "fmap_manprninfo_l", "fmap_getbprninfo_l",
    };
    const std::set<std::string> named = {
        KSV_MAP_ENUMPORT_L,   KSV_MAP_ENUMPORT_W,    KSV_MAP_ADDPORT_L,     KSV_MAP_DELETEPORT_L,
        KSV_MAP_PORTOPEN_L,   KSV_MAP_PORTOPEN_W,    KSV_MAP_GETWATCH_L,    KSV_MAP_SETLOG_L,
        KSV_MAP_GETLOG_L,     KSV_MAP_GETPORTINFO_L, KSV_MAP_GETPRNINFO_L,  KSV_MAP_GETMODEL_L,
        KSV_MAP_GETERROR_L,   KSV_MAP_SUSPEND_L,     KSV_MAP_SUSPEND_W,     KSV_MAP_RESUME_L,
        KSV_MAP_SETMON_L,     KSV_MAP_MANGETERROR_L, KSV_MAP_MANGETERROR_W, KSV_MAP_MANOPEN_L,
        KSV_MAP_MANPRNINFO_L, KSV_MAP_GETBPRNINFO_L,
    };
    EXPECT_EQ(named, expected);
    std::set<std::string> inRows;
    const KsvRequest rows[] = {KSV_REQUEST_ROWS(KSV_REQUEST_ROW)};
    for (const KsvRequest& r : rows) {
        for (const KsvMapping& m : r.mappings) {
            if (m.name != nullptr) {
                inRows.insert(m.name);
                // "fmap_" + token + "_l" or "_w"
                const std::string n = m.name;
                EXPECT_TRUE(n == "fmap_" + std::string(r.token) + "_l" ||
                            n == "fmap_" + std::string(r.token) + "_w")
                    << n;
            }
        }
    }
    EXPECT_EQ(inRows, expected);
}

struct Field {
    const char* name;
    size_t offset;
    size_t expected;
};
#define FIELD(type, field, at) \
    { #field, offsetof(type, field), at }

void ExpectOffsets(const std::vector<Field>& fields) {
    for (const Field& f : fields) {
        EXPECT_EQ(f.offset, f.expected) << f.name;
    }
}

TEST(ContractValues, RecordSizes) {
    EXPECT_EQ(sizeof(KsvPortContext), 10715u);
    EXPECT_EQ(sizeof(KsvPrinterStatus), 2400u);
    EXPECT_EQ(sizeof(KsvLogSettings), 1048u);
    EXPECT_EQ(sizeof(KsvSuspendReply), 20u);
    EXPECT_EQ(sizeof(KsvMonitorState), 12u);
    EXPECT_EQ(sizeof(KsvTrayEntry), 8u);
    EXPECT_EQ(sizeof(KsvTrayLevel), 8u);
    EXPECT_EQ(sizeof(KsvBinEntry), 8u);
    EXPECT_EQ(KSV_PORT_CONTEXT_BYTES, 10715u);
    EXPECT_EQ(KSV_PRINTER_STATUS_BYTES, 2400u);
    EXPECT_EQ(KSV_LOG_SETTINGS_BYTES, 1048u);
    EXPECT_EQ(KSV_MODEL_REPLY_BYTES, 1380u);
    EXPECT_EQ(KSV_NET_QUERY_BYTES, 4148u);
    EXPECT_EQ(KSV_NET_LINK_BYTES, 2480u);
    EXPECT_EQ(KSV_LOG_PATH_BYTES, 520u);
}

TEST(ContractValues, PortContextOffsets) {
    ExpectOffsets({
        FIELD(KsvPortContext, opened, 0),
        FIELD(KsvPortContext, portName, 4),
        FIELD(KsvPortContext, portId, 524),
        FIELD(KsvPortContext, prev, 528),
        FIELD(KsvPortContext, next, 532),
        FIELD(KsvPortContext, openCount, 536),
        FIELD(KsvPortContext, lastError, 538),
        FIELD(KsvPortContext, watchTimer, 542),
        FIELD(KsvPortContext, watchInterval, 546),
        FIELD(KsvPortContext, logSettings, 554),
        FIELD(KsvPortContext, printerStatus, 1602),
        FIELD(KsvPortContext, netQuery, 4002),
        FIELD(KsvPortContext, netLink, 8150),
        FIELD(KsvPortContext, isLocal, 10630),
        FIELD(KsvPortContext, suspended, 10634),
        FIELD(KsvPortContext, lastStatus, 10638),
        FIELD(KsvPortContext, lastSubStatus, 10642),
        FIELD(KsvPortContext, lastPaperSource, 10646),
        FIELD(KsvPortContext, lastErrorFlag, 10650),
        FIELD(KsvPortContext, needFullStatus, 10651),
        FIELD(KsvPortContext, needInfoRead, 10655),
        FIELD(KsvPortContext, statusValid, 10663),
        FIELD(KsvPortContext, bidiChannel, 10687),
        FIELD(KsvPortContext, statusEvent, 10703),
        FIELD(KsvPortContext, status2Event, 10707),
    });
    EXPECT_EQ(sizeof(KsvPortContext::portName), 520u);
    EXPECT_EQ(sizeof(KsvPortContext::openCount), 2u);
    EXPECT_EQ(sizeof(KsvPortContext::lastErrorFlag), 1u);
}

TEST(ContractValues, PrinterStatusOffsets) {
    ExpectOffsets({
        FIELD(KsvPrinterStatus, status, 0),
        FIELD(KsvPrinterStatus, subStatus, 4),
        FIELD(KsvPrinterStatus, paperSource, 8),
        FIELD(KsvPrinterStatus, duplexUnit, 12),
        FIELD(KsvPrinterStatus, memorySize, 16),
        FIELD(KsvPrinterStatus, versionText1, 20),
        FIELD(KsvPrinterStatus, versionText2, 36),
        FIELD(KsvPrinterStatus, versionText3, 52),
        FIELD(KsvPrinterStatus, activeEmulation, 68),
        FIELD(KsvPrinterStatus, emulations, 72),
        FIELD(KsvPrinterStatus, emulationCount, 200),
        FIELD(KsvPrinterStatus, fonts, 204),
        FIELD(KsvPrinterStatus, fontCount, 332),
        FIELD(KsvPrinterStatus, trays, 336),
        FIELD(KsvPrinterStatus, trayCount, 848),
        FIELD(KsvPrinterStatus, modelName, 852),
        FIELD(KsvPrinterStatus, maker, 1108),
        FIELD(KsvPrinterStatus, description, 1124),
        FIELD(KsvPrinterStatus, modelClass, 1380),
        FIELD(KsvPrinterStatus, readyFlag, 1381),
        FIELD(KsvPrinterStatus, errorFlag, 1382),
        FIELD(KsvPrinterStatus, printingFlag, 1383),
        FIELD(KsvPrinterStatus, recordSize, 1384),
        FIELD(KsvPrinterStatus, status14Latch, 1396),
        FIELD(KsvPrinterStatus, trayLevels, 1424),
        FIELD(KsvPrinterStatus, trayLevelCount, 1552),
        FIELD(KsvPrinterStatus, bins, 1556),
        FIELD(KsvPrinterStatus, binCount, 1684),
        FIELD(KsvPrinterStatus, optDuplex, 1688),
        FIELD(KsvPrinterStatus, optHardDisk, 1692),
        FIELD(KsvPrinterStatus, optMemorySort, 1696),
        FIELD(KsvPrinterStatus, optA, 1700),
        FIELD(KsvPrinterStatus, optO, 1704),
        FIELD(KsvPrinterStatus, optSorter, 1708),
        FIELD(KsvPrinterStatus, optFinisher, 1712),
        FIELD(KsvPrinterStatus, statusList, 1720),
        FIELD(KsvPrinterStatus, statusListCount, 1848),
        FIELD(KsvPrinterStatus, portIsLocal, 1852),
    });
    // Entry k (1-based) of each array, as the printer numbers them.
    EXPECT_EQ(offsetof(KsvPrinterStatus, emulations) + 4 * (32 - 1), 68u + 4 * 32);
    EXPECT_EQ(offsetof(KsvPrinterStatus, trays) + 8 * (64 - 1), 328u + 8 * 64);
    EXPECT_EQ(offsetof(KsvPrinterStatus, trayLevels) + 8 * (16 - 1), 1416u + 8 * 16);
    EXPECT_EQ(offsetof(KsvPrinterStatus, bins) + 8 * (16 - 1), 1548u + 8 * 16);
    EXPECT_EQ(KSV_PRINTER_EMULATIONS, 32u);
    EXPECT_EQ(KSV_PRINTER_FONTS, 32u);
    EXPECT_EQ(KSV_PRINTER_TRAYS, 64u);
    EXPECT_EQ(KSV_PRINTER_TRAY_LEVELS, 16u);
    EXPECT_EQ(KSV_PRINTER_BINS, 16u);
    EXPECT_EQ(KSV_PRINTER_STATUS_LIST, 32u);
    EXPECT_EQ(KSV_MODEL_CLASS_NONE, 255u);
    EXPECT_EQ(KSV_MODEL_CLASS_SPECIAL, 120u);
}

TEST(ContractValues, LogSettingsAndSuspensionOffsets) {
    ExpectOffsets({
        FIELD(KsvLogSettings, logPath, 0),
        FIELD(KsvLogSettings, backupPath, 520),
        FIELD(KsvLogSettings, sizeLimit, 1040),
        FIELD(KsvLogSettings, fileHandle, 1044),
        FIELD(KsvSuspendReply, status, 0),
        FIELD(KsvSuspendReply, subStatus, 4),
        FIELD(KsvSuspendReply, paperSource, 8),
        FIELD(KsvSuspendReply, modelClass, 17),
        FIELD(KsvMonitorState, status, 0),
        FIELD(KsvMonitorState, subStatus, 4),
        FIELD(KsvMonitorState, paperSource, 8),
    });
}

TEST(ContractValues, ErrorCodesAndManualTexts) {
    struct Code {
        uint32_t value;
        uint32_t expected;
    };
    const Code codes[] = {
        {KSV_ERR_NO_SUCH_KEY, 2},           {KSV_ERR_DOES_NOT_FIT, 4},
        {KSV_ERR_NO_FREE_PORT, 5},          {KSV_ERR_NO_SUCH_NAME, 6},
        {KSV_ERR_NEVER_WATCHED, 8},         {KSV_ERR_NOTHING_YET, 9},
        {KSV_ERR_SUSPENDED_POLL, 10},       {KSV_ERR_TABLE_FULL, 12},
        {KSV_ERR_ALREADY_PRESENT, 13},      {KSV_ERR_STILL_OPEN, 14},
        {KSV_ERR_SEND_FAILED, 52},          {KSV_MANUAL_NOT_SUPPORTED_MAKER, 2},
        {KSV_MANUAL_NO_DEFAULT_PRINTER, 4},
    };
    for (const Code& c : codes) {
        EXPECT_EQ(c.value, c.expected);
    }
    struct Meaning {
        uint32_t code;
        const char* text;
    };
#define MEANING(code, text) {code, text},
    const Meaning meanings[] = {KSV_ERROR_ROWS(MEANING)};
#undef MEANING
    std::vector<uint32_t> listed;
    for (const Meaning& m : meanings) {
        listed.push_back(m.code);
        EXPECT_GT(std::string_view(m.text).size(), 10u) << m.code;
    }
    EXPECT_EQ(listed, (std::vector<uint32_t>{2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 52}));

    const char* expected[] = {
        "通常使うプリンタをローカルポートに接続してください。",
        "TAVROプリンタを接続してください。",
        "このプリンタWardexは現在接続されているプリンタをサポートしていません。",
        "通常使うプリンタを正しく設定してください。",
        "通常使うプリンタは双方向通信機能をサポートしていません。",
        "印刷中です。",
    };
#define TEXT(code, text) {code, text},
    const Meaning texts[] = {KSV_MANUAL_ERROR_TEXT_ROWS(TEXT)};
#undef TEXT
    ASSERT_EQ(std::size(texts), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(texts[i].code, i + 1);
        EXPECT_EQ(utf8(texts[i].text), expected[i]) << i + 1;
    }
}

TEST(ContractValues, StatusTexts) {
    struct Case {
        uint32_t status;
        const char* text;  // null: the table names none
    };
    const Case cases[] = {
        {0, "異常なし"},
        {1, "用紙なし"},
        {2, nullptr},
        {4, "トナーマガジン交換時期"},
        {8, "感光体ユニット交換時期"},
        {14, nullptr},
        {15, nullptr},
        {17, "ウォームアップ中"},
        {18, "省エネモード中"},
        {27, "用紙サイズエラー"},
        {30, "給紙トレイ不備"},
        {31, "用紙サイズエラー"},
        {32, "用紙なし"},
        {33, "給紙トレイ不備"},
        {36, "カバーオープン"},
        {40, "トナーマガジン不備"},
        {41, nullptr},
        {44, "給紙部紙づまり"},
        {45, "プリンタ内部紙づまり"},
        {46, "排紙部紙づまり"},
        {47, nullptr},
        {48, "ハードエラー"},
        {56, "ハードエラー"},
        {64, "ハードエラー"},
        {65, nullptr},
        {97, "印刷データ受信中"},
        {98, "解読不能エラー"},
        {99, "通信不可"},
        {100, nullptr},
        {107 + (84u << 16), nullptr},
        {106 + (1u << 16), nullptr},
        {0xFFFFFFFFu, nullptr},
    };
    for (const Case& c : cases) {
        const char* text = ksv_status_text(c.status);
        if (c.text == nullptr) {
            EXPECT_EQ(text, nullptr) << c.status;
        } else {
            ASSERT_NE(text, nullptr) << c.status;
            EXPECT_EQ(utf8(text), c.text) << c.status;
        }
    }
    EXPECT_STREQ(KSV_UNKNOWN_STATUS_TEXT, "Unknown engine status");
}

TEST(ContractValues, StatusVocabulary) {
    EXPECT_EQ(KSV_STATUS_NO_ERROR, 0u);
    EXPECT_EQ(KSV_STATUS_PAPER_OUT, 32u);
    EXPECT_EQ(KSV_STATUS_PRINTING, 97u);
    EXPECT_EQ(KSV_STATUS_NO_COMMUNICATION, 99u);
    EXPECT_EQ(KSV_LAST_NON_ERROR_STATUS, 23u);
    EXPECT_TRUE(KSV_IS_LIST_STATUS(107 + (84u << 16)));
    EXPECT_FALSE(KSV_IS_LIST_STATUS(107 + (1u << 8)));
    EXPECT_FALSE(KSV_IS_LIST_STATUS(106));
    EXPECT_TRUE(KSV_IS_SET_STATUS(106 | (1u << 16) | (1u << 22)));
    EXPECT_FALSE(KSV_IS_SET_STATUS(107));
    EXPECT_EQ(KSV_SET_STATUS_FIRST_BIT, 16u);
    EXPECT_EQ(KSV_SET_STATUS_FIRST_CONDITION, 40u);
    EXPECT_EQ(KSV_SET_STATUS_FIRST_CONDITION + KSV_SET_STATUS_CONDITIONS - 1, 46u);
}

TEST(ContractValues, ModelLibraryEntry) {
    EXPECT_STREQ(KSV_WDX_ENTRY_POINT, "WdxGetSimpleString");
    EXPECT_EQ(KSV_WDX_TEXT_BYTES, 256u);
}

}  // namespace
