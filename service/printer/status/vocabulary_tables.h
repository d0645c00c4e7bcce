// The printer's vocabularies as ordered rows (name, code), one table per
// vocabulary and channel. Lookups search from the first row and the first
// match wins, so the order of rows is part of the meaning.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct VocabularyRow {
    std::string_view name;
    uint32_t code;
};

// Emulations: the same names on both channels.
inline constexpr VocabularyRow kEmulationRows[] = {
    {"R00", 1}, {"RPS", 2}, {"R98", 3},  {"R16", 4},  {"R52", 5},  {"R01", 6},  {"R55", 7},
    {"R35", 8}, {"R36", 9}, {"R73", 10}, {"RGL", 11}, {"GL2", 12}, {"RTF", 13},
};

// Fonts: the same names on both channels.
inline constexpr VocabularyRow kFontRows[] = {
    {"CHUMINCYO 24X24", 1},
    {"CHUMINCYO 32X32", 2},
    {"CHUMINCYO 40X40", 3},
    {"CHUMINCYO 56X56", 4},
    {"GOTHIC 24X24", 5},
    {"GOTHIC 32X32", 6},
    {"GOTHIC 40X40", 7},
    {"GOTHIC 56X56", 8},
    {"CHUMINCYO", 9},
    {"MINCYO-BOLD", 10},
    {"MINCYO-EXTRA BOLD", 11},
    {"GOTHIC-MEDIUM", 12},
    {"GOTHIC", 13},
    {"GOTHIC-EXTRA BOLD", 14},
    {"MARUGOTHIC-LIGHT", 15},
    {"MARUGOTHIC-MEDIUM", 16},
    {"MARUGOTHIC", 17},
    {"GYOUSHO", 18},
    {"KAISHO", 19},
    {"KYOUKASHO", 20},
};

inline constexpr VocabularyRow kTrayNetworkRows[] = {
    {"HandTray", 1}, {"BypassTray", 1}, {"Multi", 2}, {"Tray1", 3},
    {"Tray2", 4},    {"Tray3", 5},      {"Tray4", 6}, {"LCT", 7},
};

inline constexpr VocabularyRow kTrayParallelRows[] = {
    {"T", 1}, {"M", 2}, {"1", 3}, {"2", 4}, {"3", 5}, {"4", 6}, {"5", 7}, {"7", 7},
};

// "Standard" is 1; BinN is N + 6 for N = 1..20.
inline constexpr VocabularyRow kBinNetworkRows[] = {
    {"Standard", 1}, {"Bin1", 7},   {"Bin2", 8},   {"Bin3", 9},   {"Bin4", 10},  {"Bin5", 11},
    {"Bin6", 12},    {"Bin7", 13},  {"Bin8", 14},  {"Bin9", 15},  {"Bin10", 16}, {"Bin11", 17},
    {"Bin12", 18},   {"Bin13", 19}, {"Bin14", 20}, {"Bin15", 21}, {"Bin16", 22}, {"Bin17", 23},
    {"Bin18", 24},   {"Bin19", 25}, {"Bin20", 26},
};

// The decimal text N is bin N for N = 1..26.
inline constexpr VocabularyRow kBinParallelRows[] = {
    {"1", 1},   {"2", 2},   {"3", 3},   {"4", 4},   {"5", 5},   {"6", 6},   {"7", 7},
    {"8", 8},   {"9", 9},   {"10", 10}, {"11", 11}, {"12", 12}, {"13", 13}, {"14", 14},
    {"15", 15}, {"16", 16}, {"17", 17}, {"18", 18}, {"19", 19}, {"20", 20}, {"21", 21},
    {"22", 22}, {"23", 23}, {"24", 24}, {"25", 25}, {"26", 26},
};

// In the service's own order: "DL+" stands early, "FR1" twice (both 2) and
// "OT1" twice, so the later "OT1" row (37) is never chosen.
inline constexpr VocabularyRow kPaperNetworkRows[] = {
    {"-1", 1},   {"FR1", 2},  {"OT1", 3},  {"A3", 4},   {"DL+", 56}, {"A3R", 5},  {"B4", 6},
    {"B4R", 7},  {"A4", 8},   {"A4R", 9},  {"B5", 10},  {"B5R", 11}, {"A5", 12},  {"A5R", 13},
    {"B6", 14},  {"B6R", 15}, {"A6", 16},  {"A6R", 17}, {"DLT", 18}, {"DLR", 19}, {"LG", 20},
    {"LGR", 21}, {"LT", 22},  {"LTR", 23}, {"EX", 24},  {"EXR", 25}, {"HLT", 26}, {"HLR", 27},
    {"L3", 50},  {"L3R", 51}, {"FLR", 28}, {"MNR", 52}, {"CMR", 53}, {"OTS", 29}, {"OTR", 30},
    {"C5R", 31}, {"DR", 32},  {"C6R", 33}, {"PCR", 34}, {"FR1", 2},  {"FR2", 2},  {"N10", 35},
    {"N7R", 36}, {"OT1", 37}, {"OT4", 38}, {"OT6", 39}, {"OT8", 40}, {"NCS", 41},
};

inline constexpr VocabularyRow kPaperParallelRows[] = {
    {"-1", 1},  {"0", 2},   {"80", 2},   {"1", 3},    {"2", 4},    {"3", 5},    {"4", 6},
    {"5", 7},   {"6", 8},   {"7", 9},    {"8", 10},   {"9", 11},   {"10", 12},  {"11", 13},
    {"12", 14}, {"13", 15}, {"14", 16},  {"15", 17},  {"16", 18},  {"17", 19},  {"18", 20},
    {"19", 21}, {"22", 22}, {"23", 23},  {"26", 24},  {"27", 25},  {"28", 26},  {"29", 27},
    {"39", 28}, {"48", 29}, {"61", 30},  {"73", 31},  {"75", 32},  {"77", 33},  {"79", 34},
    {"91", 35}, {"93", 36}, {"120", 37}, {"121", 38}, {"122", 39}, {"123", 40}, {"128", 41},
    {"41", 56},
};

// What a parallel-port text that matches no row gives.
inline constexpr uint32_t kParallelNoMatch = 0;
inline constexpr uint32_t kParallelBinNoMatch = 255;
