// Thunk table data of rastenc32.
#include "rastenc/thunk16/thunk_table.h"

namespace {

// Five arguments take 4 bytes each on the 32-bit side, 20 in all; on the 16-bit side two far
// pointers and three 16-bit words take 4 + 4 + 6 = 14.
constexpr uint8_t kEncoderBytes = 20, kEncoderBytes16 = 14, kEncoderPointers = 2;
constexpr uint8_t kCurveBytes = 12, kCurveBytes16 = 12, kCurvePointers = 3;

}  // namespace

// Rows must stay in thunkIndex order, the third field matching the row's position from 0 to 9.
// Ordinals are numbered separately, so they do not follow the rows.
extern "C" const thunk::RastencThunkData thk_ThunkData32 = {{
    {"Gl32Arc2Bezier", 9, 0, kCurveBytes, kCurveBytes16, kCurvePointers},
    {"Gl32Ellipse2Bezier", 10, 1, kCurveBytes, kCurveBytes16, kCurvePointers},
    {"CwacsMode2EncodeLastLine", 6, 2, kEncoderBytes, kEncoderBytes16, kEncoderPointers},
    {"CwacsMode2Encode", 5, 3, kEncoderBytes, kEncoderBytes16, kEncoderPointers},
    {"CwacsMode1EncodeLastLine", 4, 4, kEncoderBytes, kEncoderBytes16, kEncoderPointers},
    {"CwacsMode1Encode", 3, 5, kEncoderBytes, kEncoderBytes16, kEncoderPointers},
    {"CwacsLsEncodeLastLine", 2, 6, kEncoderBytes, kEncoderBytes16, kEncoderPointers},
    {"CwacsLsEncode", 1, 7, kEncoderBytes, kEncoderBytes16, kEncoderPointers},
    {"CwacsNlsEncodeLastLine", 8, 8, kEncoderBytes, kEncoderBytes16, kEncoderPointers},
    {"CwacsNlsEncode", 7, 9, kEncoderBytes, kEncoderBytes16, kEncoderPointers},
}};
