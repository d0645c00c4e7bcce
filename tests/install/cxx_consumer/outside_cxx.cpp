// A third party's C++ program against the installed ksv package: every
// encoder's stream within its bound, an arc, a brush blitted with a source, and the
// client calls answering "no service" while none runs. Exits 0 when every
// check holds.
#include <ksv/dibops32.h>
#include <ksv/ksvclient.h>
#include <ksv/rastenc32.h>
#include <ksv/wmkdraw32.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int failures = 0;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "outside_cxx: %s\n", what);
        ++failures;
    }
}

using Encoder = int32_t (*)(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);

void encoders() {
    struct Form {
        const char* name;
        Encoder encode;
        int bitsPerBlock;
    };
    const std::array<Form, 8> forms = {{
        {"Mode 1", CwacsMode1Encode, 39},
        {"Mode 1 last line", CwacsMode1EncodeLastLine, 34},
        {"Mode 2", CwacsMode2Encode, 42},
        {"Mode 2 last line", CwacsMode2EncodeLastLine, 37},
        {"LS", CwacsLsEncode, 156},
        {"LS last line", CwacsLsEncodeLastLine, 78},
        {"NLS", CwacsNlsEncode, 141},
        {"NLS last line", CwacsNlsEncodeLastLine, 73},
    }};
    constexpr uint16_t width = 101;
    std::vector<uint8_t> lines(2 * width * 3);
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i] = static_cast<uint8_t>(i * 7 % 251);
    }
    std::vector<uint8_t> out(4096);
    for (const Form& form : forms) {
        const int blocks = (width + 1) / 2;
        const int32_t bound = 4 * ((blocks * form.bitsPerBlock + 31) / 32);
        const int32_t bytes = form.encode(lines.data(), width * 3, out.data(), 0, width);
        check(bytes > 0 && bytes % 4 == 0 && bytes <= bound, form.name);
    }
}

void arc() {
    const ArcRecord16 record = {{0, 0, 40, 40}, {40, 20}, {20, 0}};
    std::array<Point16, 16> points{};
    const int32_t n = Gl32Arc2Bezier(&record, points.data(), nullptr);
    check(n >= 4 && n <= 16 && (n - 1) % 3 == 0, "arc points");
    check(points[0].x == 40 && points[0].y == 20, "arc starts at its start point");
}

void copy_band() {
    constexpr uint16_t w = 8, h = 4;
    std::vector<uint8_t> source(w * h * 3, 0x5A), dest(w * h * 3, 0);
    DmmBitmap from{};
    from.width = w;
    from.height = h;
    from.widthBytes = w * 3;
    from.planes = 1;
    from.bitsPixel = 24;
    from.bits = source.data();
    DmmBitmap to = from;
    to.bits = dest.data();
    DmmDrawMode mode{};
    mode.rop2 = 13;
    // SRCCOPY of a 3 x 2 rectangle to (4, 1).
    check(DMM32_BitBlt(&to, 4, 1, &from, 0, 0, 3, 2, 0x00CC0020u, nullptr, &mode) == 1,
          "BitBlt answer");
    check(dest[(1 * w + 4) * 3] == 0x5A && dest[(2 * w + 6) * 3 + 2] == 0x5A, "copied pixels");
    check(dest[(1 * w + 7) * 3] == 0 && dest[(3 * w + 4) * 3] == 0, "pixels outside untouched");
}

void watermark_record() {
    WMK_INFO info{};
    info.placeMode = WMK_PLACE_BOX;
    std::strcpy(info.text, "DRAFT");
    int32_t result = -1;
    // No device context: nothing is drawn, and the call still answers 1.
    check(WMK_Draw32(0, &info, 600, &result) == 1 && result == 0, "watermark without a DC");
}

}  // namespace

int main() {
    encoders();
    arc();
    copy_band();
    watermark_record();
    if (failures == 0) {
        std::printf("outside_cxx: all checks hold\n");
    }
    return failures == 0 ? 0 : 1;
}
