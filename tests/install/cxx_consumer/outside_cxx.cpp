// A third party's C++ program against the installed ksv package: every
// encoder's stream within its bound, an arc, a band copied, and a watermark
// drawn onto the program's own pixels. Exits 0 when every check holds.
#include <ksv/dibops32.h>
#include <ksv/ksvclient.h>
#include <ksv/ksvwin32.h>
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

// Black text in box mode onto the program's own white page: pixels darken
// inside the box, none outside it.
void watermark() {
    constexpr int width = 300, height = 120, stride = width * 3 + 4;
    std::vector<uint8_t> page(static_cast<size_t>(stride) * height, 0xFF);
    const uint32_t dc = KsvCreateBufferDC(page.data(), width, height, stride);
    check(dc != 0, "buffer device context");
    WMK_INFO info{};
    info.placeMode = WMK_PLACE_BOX;
    info.size = 40;
    info.boxX = 10;
    info.boxY = 10;
    info.boxWidth = 140;
    info.boxHeight = 100;
    info.font.lfCharSet = 128;
    std::strcpy(info.font.lfFaceName, "IPAexGothic");
    std::strcpy(info.text, "KSV");
    int32_t result = 0;
    check(WMK_Draw32(dc, &info, 100, &result) == 1 && result != 0, "watermark drawn");
    check(KsvDeleteBufferDC(dc) == 1, "buffer device context deleted");
    int inside = 0, outside = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool changed = page[static_cast<size_t>(y) * stride + x * 3] != 0xFF;
            const bool inBox = x >= 10 && x < 150 && y >= 10 && y < 110;
            (inBox ? inside : outside) += changed ? 1 : 0;
        }
    }
    check(inside > 100, "text inside the box");
    check(outside == 0, "nothing outside the box");
    check(page[static_cast<size_t>(stride) * height - 1] == 0xFF, "row padding untouched");
}

}  // namespace

int main() {
    encoders();
    arc();
    copy_band();
    watermark();
    if (failures == 0) {
        std::printf("outside_cxx: all checks hold\n");
    }
    return failures == 0 ? 0 : 1;
}
