// The six quantisers that map block luminance and colour-difference indexes
// to levels, as threshold lists and as expanded level arrays.
#pragma once

#include <cstddef>

#include "rastenc/tables/table_build.h"

namespace rastenc {

// The level at index x is the number of thresholds t <= x. The Y quantisers
// span 0..255 and are indexed directly; the U and V quantisers span
// -255..255 and are read through quant_level(), which adds the offset 255.

// FlatQuantY: index 0..255, 128 levels, Mode 1 flat blocks.
inline constexpr int16_t kFlatQuantYThresholds[] = {
    11,  16,  21,  26,  30,  34,  37,  41,  44,  47,  50,  53,  56,  59,  62,  64,  67,  70,  72,
    75,  77,  80,  82,  84,  87,  89,  91,  93,  96,  98,  100, 102, 104, 106, 108, 110, 112, 114,
    116, 118, 120, 122, 124, 126, 128, 130, 132, 133, 135, 137, 139, 141, 143, 144, 146, 148, 150,
    151, 153, 155, 156, 158, 160, 162, 163, 165, 167, 168, 170, 171, 173, 175, 176, 178, 180, 181,
    183, 184, 186, 187, 189, 190, 192, 194, 195, 197, 198, 200, 201, 203, 204, 206, 207, 209, 210,
    212, 213, 214, 216, 217, 219, 220, 222, 223, 225, 226, 227, 229, 230, 232, 233, 234, 236, 237,
    239, 240, 241, 243, 244, 245, 247, 248, 249, 251, 252, 253, 255,
};
inline constexpr auto FlatQuantY = expand_thresholds<0, 255>(kFlatQuantYThresholds);

// FlatQuantU: index -255..255, 128 levels, Mode 1 flat blocks.
inline constexpr int16_t kFlatQuantUThresholds[] = {
    -235, -220, -208, -197, -187, -178, -170, -163, -155, -149, -142, -136, -130, -125, -119, -114,
    -109, -104, -100, -95,  -90,  -86,  -82,  -77,  -73,  -69,  -65,  -61,  -57,  -54,  -50,  -46,
    -43,  -39,  -35,  -32,  -28,  -25,  -21,  -18,  -15,  -11,  -8,   -4,   -1,   1,    4,    8,
    11,   14,   18,   21,   24,   27,   30,   34,   37,   40,   43,   46,   49,   52,   55,   59,
    62,   65,   68,   71,   74,   77,   80,   83,   86,   89,   92,   95,   99,   102,  105,  108,
    111,  114,  117,  120,  123,  126,  129,  132,  135,  139,  142,  145,  148,  151,  154,  157,
    160,  163,  166,  169,  172,  175,  178,  182,  185,  188,  191,  194,  197,  200,  203,  206,
    209,  212,  215,  219,  222,  225,  228,  231,  234,  237,  240,  243,  246,  249,  252,
};
inline constexpr auto FlatQuantU = expand_thresholds<-255, 255>(kFlatQuantUThresholds);

// FlatQuantV: index -255..255, 128 levels, Mode 1 flat blocks.
inline constexpr int16_t kFlatQuantVThresholds[] = {
    -243, -233, -224, -215, -208, -201, -194, -188, -182, -176, -171, -165, -160, -155, -150, -145,
    -141, -136, -132, -127, -123, -119, -115, -111, -106, -103, -99,  -95,  -91,  -87,  -84,  -80,
    -76,  -73,  -69,  -66,  -62,  -59,  -56,  -52,  -49,  -46,  -43,  -39,  -36,  -33,  -30,  -26,
    -23,  -20,  -17,  -14,  -11,  -7,   -4,   -1,   1,    4,    7,    11,   14,   17,   20,   23,
    27,   30,   33,   36,   39,   42,   46,   49,   52,   55,   58,   62,   65,   68,   71,   75,
    78,   81,   85,   88,   91,   95,   98,   101,  105,  108,  112,  115,  119,  122,  126,  129,
    133,  137,  140,  144,  148,  151,  155,  159,  163,  166,  170,  174,  178,  182,  186,  190,
    193,  197,  201,  205,  209,  213,  218,  222,  226,  230,  234,  238,  243,  247,  251,
};
inline constexpr auto FlatQuantV = expand_thresholds<-255, 255>(kFlatQuantVThresholds);

// DetailQuantY: index 0..255, 32 levels, detail blocks of Modes 1 and 2.
inline constexpr int16_t kDetailQuantYThresholds[] = {
    26,  41,  53,  64,  75,  84,  93,  102, 110, 118, 126, 133, 141, 148, 155, 162,
    168, 175, 181, 187, 194, 200, 206, 212, 217, 223, 229, 234, 240, 245, 251,
};
inline constexpr auto DetailQuantY = expand_thresholds<0, 255>(kDetailQuantYThresholds);

// DetailQuantU: index -255..255, 32 levels, detail blocks of Modes 1 and 2.
inline constexpr int16_t kDetailQuantUThresholds[] = {
    -196, -162, -136, -114, -94, -77, -61, -45, -31, -17, -3,  10,  23,  35,  48,  60,
    72,   84,   97,   109,  121, 133, 145, 158, 170, 182, 194, 207, 219, 231, 243,
};
inline constexpr auto DetailQuantU = expand_thresholds<-255, 255>(kDetailQuantUThresholds);

// DetailQuantV: index -255..255, 32 levels, detail blocks of Modes 1 and 2.
inline constexpr int16_t kDetailQuantVThresholds[] = {
    -215, -188, -165, -145, -127, -110, -94, -79, -65, -52, -39, -26, -13, 0,   12,  25,
    38,   50,   63,   76,   89,   103,  116, 130, 145, 160, 175, 190, 206, 222, 239,
};
inline constexpr auto DetailQuantV = expand_thresholds<-255, 255>(kDetailQuantVThresholds);

// Offset of index 0 in the U and V quantisers.
inline constexpr int kQuantCentre = 255;

// Level of a signed colour-difference index in -255..255.
// Indexed from the centre with the signed index widened first, so that the
// offset folds into the address.
constexpr uint8_t quant_level(const std::array<uint8_t, 511>& quantiser, int index) {
    return (quantiser.data() + kQuantCentre)[static_cast<std::ptrdiff_t>(index)];
}

}  // namespace rastenc
