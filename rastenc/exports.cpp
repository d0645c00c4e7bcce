// The ten exports of rastenc32, each forwarding to its encoder in the tier
// chosen for the process or to its curve converter. Contracts in rastenc32.h.
#include "platform/win32.h"
#include "rastenc/curves.h"
#include "rastenc/encoder_tiers.h"
#include "rastenc/rastenc32.h"

using rastenc::chosen;

// Prediction registers start afresh in every encoder call, so no line pair depends on an earlier
// one; `reserved` is ignored.
int32_t WINAPI CwacsMode1Encode(const uint8_t* line, uint16_t stride, uint8_t* out,
                                uint16_t reserved, uint16_t width) {
    return chosen(rastenc::kMode1).pair(line, stride, out, reserved, width);
}

int32_t WINAPI CwacsMode1EncodeLastLine(const uint8_t* line, uint16_t stride, uint8_t* out,
                                        uint16_t reserved, uint16_t width) {
    // The encoder reads `line` as both rows of each block, so `stride` goes unused and a detail
    // block's field is 3 bits, not 8.
    return chosen(rastenc::kMode1).lastLine(line, stride, out, reserved, width);
}

int32_t WINAPI CwacsMode2Encode(const uint8_t* line, uint16_t stride, uint8_t* out,
                                uint16_t reserved, uint16_t width) {
    return chosen(rastenc::kMode2).pair(line, stride, out, reserved, width);
}

int32_t WINAPI CwacsMode2EncodeLastLine(const uint8_t* line, uint16_t stride, uint8_t* out,
                                        uint16_t reserved, uint16_t width) {
    return chosen(rastenc::kMode2).lastLine(line, stride, out, reserved, width);
}

int32_t WINAPI CwacsLsEncode(const uint8_t* line, uint16_t stride, uint8_t* out, uint16_t reserved,
                             uint16_t width) {
    // At 12 codes of up to 13 bits, one block can take 156 bits; `out` needs room for that.
    return chosen(rastenc::kLs).pair(line, stride, out, reserved, width);
}

int32_t WINAPI CwacsLsEncodeLastLine(const uint8_t* line, uint16_t stride, uint8_t* out,
                                     uint16_t reserved, uint16_t width) {
    return chosen(rastenc::kLs).lastLine(line, stride, out, reserved, width);
}

int32_t WINAPI CwacsNlsEncode(const uint8_t* line, uint16_t stride, uint8_t* out, uint16_t reserved,
                              uint16_t width) {
    return chosen(rastenc::kNls).pair(line, stride, out, reserved, width);
}

int32_t WINAPI CwacsNlsEncodeLastLine(const uint8_t* line, uint16_t stride, uint8_t* out,
                                      uint16_t reserved, uint16_t width) {
    // With the row repeated, LH and HH are 0, so only HL is coded; an odd last pixel pairs with
    // itself.
    return chosen(rastenc::kNls).lastLine(line, stride, out, reserved, width);
}

// Returns 13: the start point plus three per quadrant. Only `centre` may be null.
int32_t WINAPI Gl32Ellipse2Bezier(const Rect16* rect, Point16* points, Point16* centre) {
    return rastenc::ellipse_to_bezier(rect, points, centre);
}

// Returns 0 and writes nothing when start or end falls on the centre. Otherwise n arc points give
// 3n - 2: at most 6, so `points` needs room for 16.
int32_t WINAPI Gl32Arc2Bezier(const ArcRecord16* arc, Point16* points, Point16* centre) {
    return rastenc::arc_to_bezier(arc, points, centre);
}
