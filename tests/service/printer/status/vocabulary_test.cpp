// Vocabulary tables against their definitions, and the two lookup rules.
#include "service/printer/status/vocabulary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/printer/status/vocabulary_tables.h"

namespace {

// Compares the vocabulary tables with definitions written out here and checks the two lookups over
// them. The paper definition lists each code with its network names and parallel texts, and a
// second list fixes the order of the network rows. That order matters because NetworkCode takes
// the first matching row. NetworkCode reports whether it found a name, while ParallelCode returns
// a no-match value instead.
struct PaperRow {
    uint32_t code;
    std::vector<std::string> network;
    std::vector<std::string> parallel;
};

// The paper-size codes with their names, as defined code by code.
const std::vector<PaperRow> kPaperDefinition = {
    {1, {"-1"}, {"-1"}},    {2, {"FR1", "FR2"}, {"0", "80"}},
    {3, {"OT1"}, {"1"}},    {4, {"A3"}, {"2"}},
    {5, {"A3R"}, {"3"}},    {6, {"B4"}, {"4"}},
    {7, {"B4R"}, {"5"}},    {8, {"A4"}, {"6"}},
    {9, {"A4R"}, {"7"}},    {10, {"B5"}, {"8"}},
    {11, {"B5R"}, {"9"}},   {12, {"A5"}, {"10"}},
    {13, {"A5R"}, {"11"}},  {14, {"B6"}, {"12"}},
    {15, {"B6R"}, {"13"}},  {16, {"A6"}, {"14"}},
    {17, {"A6R"}, {"15"}},  {18, {"DLT"}, {"16"}},
    {19, {"DLR"}, {"17"}},  {20, {"LG"}, {"18"}},
    {21, {"LGR"}, {"19"}},  {22, {"LT"}, {"22"}},
    {23, {"LTR"}, {"23"}},  {24, {"EX"}, {"26"}},
    {25, {"EXR"}, {"27"}},  {26, {"HLT"}, {"28"}},
    {27, {"HLR"}, {"29"}},  {28, {"FLR"}, {"39"}},
    {29, {"OTS"}, {"48"}},  {30, {"OTR"}, {"61"}},
    {31, {"C5R"}, {"73"}},  {32, {"DR"}, {"75"}},
    {33, {"C6R"}, {"77"}},  {34, {"PCR"}, {"79"}},
    {35, {"N10"}, {"91"}},  {36, {"N7R"}, {"93"}},
    {37, {"OT1"}, {"120"}}, {38, {"OT4"}, {"121"}},
    {39, {"OT6"}, {"122"}}, {40, {"OT8"}, {"123"}},
    {41, {"NCS"}, {"128"}}, {50, {"L3"}, {}},
    {51, {"L3R"}, {}},      {52, {"MNR"}, {}},
    {53, {"CMR"}, {}},      {56, {"DL+"}, {"41"}},
};

// The order of the network names in the service's table.
const std::vector<std::string> kPaperNetworkOrder = {
    "-1", "FR1", "OT1", "A3",  "DL+", "A3R", "B4",  "B4R", "A4",  "A4R", "B5",  "B5R",
    "A5", "A5R", "B6",  "B6R", "A6",  "A6R", "DLT", "DLR", "LG",  "LGR", "LT",  "LTR",
    "EX", "EXR", "HLT", "HLR", "L3",  "L3R", "FLR", "MNR", "CMR", "OTS", "OTR", "C5R",
    "DR", "C6R", "PCR", "FR1", "FR2", "N10", "N7R", "OT1", "OT4", "OT6", "OT8", "NCS",
};

TEST(Vocabulary, NetworkPaperTableFollowsTheServiceOrder) {
    // Fatal, because the loop indexes the table by the length of the list.
    ASSERT_EQ(std::size(kPaperNetworkRows), kPaperNetworkOrder.size());
    // Each name stands with a code that defines it; the second "OT1" is 37.
    int seenOt1 = 0;
    for (size_t i = 0; i < kPaperNetworkOrder.size(); ++i) {
        const VocabularyRow& row = kPaperNetworkRows[i];
        EXPECT_EQ(row.name, kPaperNetworkOrder[i]) << i;
        // 0 means no definition found yet, which works because no paper code is 0. Later
        // definitions of the same name are then passed over.
        uint32_t expected = 0;
        for (const PaperRow& def : kPaperDefinition) {
            for (const std::string& name : def.network) {
                if (name == row.name && expected == 0) {
                    expected = def.code;
                }
            }
        }
        // The counter moves on OT1 rows alone, as the right side is evaluated just for them. It
        // yields 0 at the first, which keeps code 3, and 1 at the second, which gets 37.
        if (row.name == "OT1" && seenOt1++ == 1) {
            expected = 37;
        }
        EXPECT_EQ(row.code, expected) << row.name;
    }
}

TEST(Vocabulary, ParallelPaperTableHoldsEveryDefinedText) {
    size_t texts = 0;
    for (const PaperRow& def : kPaperDefinition) {
        // Codes 50 to 53 have no parallel text, so this loop does nothing for them.
        for (const std::string& text : def.parallel) {
            ++texts;
            EXPECT_EQ(ParallelCode(Vocabulary::PaperSize, text), def.code) << text;
        }
    }
    // The defined texts are all different and each was found above, so equal counts leave no room
    // for extra rows.
    EXPECT_EQ(std::size(kPaperParallelRows), texts);
}

TEST(Vocabulary, BinTablesFollowTheirFormulas) {
    ASSERT_EQ(std::size(kBinNetworkRows), 21u);
    EXPECT_EQ(kBinNetworkRows[0].name, "Standard");
    EXPECT_EQ(kBinNetworkRows[0].code, 1u);
    for (uint32_t n = 1; n <= 20; ++n) {
        EXPECT_EQ(kBinNetworkRows[n].name, "Bin" + std::to_string(n));
        // Numbered bins start at 7 on the network, so Bin12 is 18. On the parallel side the text
        // is the code itself.
        EXPECT_EQ(kBinNetworkRows[n].code, n + 6);
    }
    ASSERT_EQ(std::size(kBinParallelRows), 26u);
    for (uint32_t n = 1; n <= 26; ++n) {
        EXPECT_EQ(kBinParallelRows[n - 1].name, std::to_string(n));
        EXPECT_EQ(kBinParallelRows[n - 1].code, n);
    }
}

TEST(Vocabulary, EmulationAndFontCodesCountFromOne) {
    ASSERT_EQ(std::size(kEmulationRows), 13u);
    ASSERT_EQ(std::size(kFontRows), 20u);
    for (size_t i = 0; i < std::size(kEmulationRows); ++i) {
        // The code is the row index plus one. 0 stays free, as the parallel lookup returns it for
        // an unknown emulation or font.
        EXPECT_EQ(kEmulationRows[i].code, i + 1);
    }
    for (size_t i = 0; i < std::size(kFontRows); ++i) {
        EXPECT_EQ(kFontRows[i].code, i + 1);
    }
    // The loops check the numbers alone; these names pin down the order, so that a swapped or
    // inserted row shows.
    EXPECT_EQ(kEmulationRows[12].name, "RTF");
    EXPECT_EQ(kFontRows[10].name, "MINCYO-EXTRA BOLD");
    EXPECT_EQ(kFontRows[19].name, "KYOUKASHO");
}

// For a name that is not found, code is not used.
struct NetworkCase {
    Vocabulary vocabulary;
    const char* name;
    bool found;
    uint32_t code;
};

TEST(Vocabulary, NetworkNamesIgnoreTrailingBlanksAndTakeTheFirstRow) {
    // Blanks are dropped at the end but not at the front, and case counts. A name of blanks alone
    // matches nothing. OT1 stands in two rows and gives 3, the code of the first.
    const NetworkCase cases[] = {
        {Vocabulary::PaperSize, "A3R", true, 5},
        {Vocabulary::PaperSize, "OT1", true, 3},
        {Vocabulary::PaperSize, "FR2", true, 2},
        {Vocabulary::PaperSize, "DL+", true, 56},
        {Vocabulary::PaperSize, "A4   ", true, 8},
        {Vocabulary::PaperSize, " A4", false, 0},
        {Vocabulary::PaperSize, "a4", false, 0},
        {Vocabulary::PaperSize, "   ", false, 0},
        {Vocabulary::Bin, "Bin12", true, 18},
        {Vocabulary::Bin, "Standard", true, 1},
        {Vocabulary::Bin, "Bin21", false, 0},
        {Vocabulary::Tray, "BypassTray ", true, 1},
        {Vocabulary::Tray, "LCT", true, 7},
        {Vocabulary::Tray, "1", false, 0},
        {Vocabulary::Emulation, "GL2 ", true, 12},
        {Vocabulary::Font, "GOTHIC-EXTRA BOLD  ", true, 14},
        {Vocabulary::Font, "GOTHIC", true, 13},
    };
    for (const NetworkCase& c : cases) {
        // A value no table holds, to show that a failed lookup leaves the caller's variable
        // untouched.
        uint32_t code = 0xDEADBEEF;
        EXPECT_EQ(NetworkCode(c.vocabulary, c.name, code), c.found) << c.name;
        EXPECT_EQ(code, c.found ? c.code : 0xDEADBEEF) << c.name;
    }
}

struct ParallelCase {
    Vocabulary vocabulary;
    const char* text;
    uint32_t code;
};

TEST(Vocabulary, ParallelTextsMatchByteForByteElseTheNoMatchValue) {
    // The no-match value is 255 for bins and 0 for the other vocabularies. Trailing blanks are not
    // dropped here, so "6 " fails where the network lookup would accept "A4   ". Network names
    // such as A4 are unknown on this side, and 80 is the second text for paper code 2.
    const ParallelCase cases[] = {
        {Vocabulary::Tray, "T", 1},        {Vocabulary::Tray, "7", 7},
        {Vocabulary::Tray, "6", 0},        {Vocabulary::Tray, "Tray1", 0},
        {Vocabulary::Bin, "26", 26},       {Vocabulary::Bin, "27", 255},
        {Vocabulary::Bin, "", 255},        {Vocabulary::PaperSize, "80", 2},
        {Vocabulary::PaperSize, "6 ", 0},  {Vocabulary::PaperSize, "A4", 0},
        {Vocabulary::Emulation, "RPS", 2}, {Vocabulary::Emulation, "rps", 0},
        {Vocabulary::Font, "GYOUSHO", 18}, {Vocabulary::Font, "GOTHIC ", 0},
    };
    for (const ParallelCase& c : cases) {
        EXPECT_EQ(ParallelCode(c.vocabulary, c.text), c.code) << c.text;
    }
}

}  // namespace
