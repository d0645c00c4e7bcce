// The same drawing calls through whichever GDI this program is built on
// (Wine's in the Windows build, ours on Linux), each scene written as raw
// top-down BGR pixels; `--compare A B` counts the pixels two runs differ in.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "wmkdraw/wmkdraw32.h"

namespace {

constexpr int kSize = 48;  // the square the shape scenes draw in

constexpr int kWidth = 128, kHeight = 64;

// Exact scenes: `known` is the number of pixels in which our layer and
// Wine's GDI are known to differ (the reason is the comment above each
// scene); a comparison fails when a scene differs in more. Text
// scenes: the two font rasterisers differ, so only the inked (non-white)
// pixel counts are compared, and `known` is the difference allowed in
// percent of the larger count.
struct Scene {
    const char* name;
    int known;
    std::function<void(HDC)> draw;
    bool text = false;
};

// A watermark record in box mode over the whole canvas.
WMK_INFO Watermark(const char* text, BYTE frameStyle, int16_t angle) {
    WMK_INFO info{};
    info.placeMode = 1;
    info.frameStyle = frameStyle;
    info.angle = angle;
    info.size = 14;
    info.color = RGB(0, 0, 0);
    info.boxWidth = kWidth;
    info.boxHeight = kHeight;
    std::strcpy(info.font.lfFaceName, "Tahoma");
    std::strcpy(info.text, text);
    return info;
}

void DrawWatermark(HDC dc, const WMK_INFO& info) {
    int32_t result = 0;
    WMK_Draw32(dc, &info, 96, &result);
}

// Selects a pen and a brush for one drawing, then deletes them.
void WithPenAndBrush(HDC dc, HPEN pen, HBRUSH brush, const std::function<void()>& draw) {
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    draw();
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// Vertical stripes of four colours under everything a raster-operation scene draws.
void Stripes(HDC dc) {
    const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 170, 85), RGB(255, 255, 255)};
    for (int i = 0; i < 4; ++i) {
        WithPenAndBrush(dc, CreatePen(PS_NULL, 0, 0), CreateSolidBrush(colours[i]),
                        [&] { Rectangle(dc, i * 12, 0, i * 12 + 13, kSize + 1); });
    }
}

HBRUSH CheckerPattern() {
    const WORD rows[8] = {0xF0, 0xE0, 0xC0, 0x80, 0x0F, 0x07, 0x03, 0x01};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(pattern);
    DeleteObject(pattern);
    return brush;
}

std::vector<Scene> Scenes() {
    std::vector<Scene> scenes = {
        {"rectangle", 0,
         [](HDC dc) {
             WithPenAndBrush(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)),
                             CreateSolidBrush(RGB(200, 30, 30)),
                             [&] { Rectangle(dc, 5, 7, 40, 30); });
         }},
        // Outline: ours is flattened Bezier quarters drawn one way round, rounded one way.
        {"ellipse", 20,
         [](HDC dc) {
             WithPenAndBrush(dc, CreatePen(PS_SOLID, 1, RGB(0, 128, 0)),
                             CreateSolidBrush(RGB(30, 30, 200)),
                             [&] { Ellipse(dc, 4, 6, 43, 37); });
         }},
        // Ours is the pen's width centred on the line; Wine's is a pixel wider above it.
        {"wide_pen_line", 64,
         [](HDC dc) {
             WithPenAndBrush(dc, CreatePen(PS_SOLID, 5, RGB(90, 40, 10)),
                             CreateSolidBrush(RGB(0, 0, 0)), [&] {
                                 MoveToEx(dc, 4, 5, nullptr);
                                 LineTo(dc, 43, 30);
                             });
         }},
        {"thin_lines", 0,
         [](HDC dc) {
             WithPenAndBrush(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)),
                             CreateSolidBrush(RGB(0, 0, 0)), [&] {
                                 for (int i = 0; i < 8; ++i) {
                                     MoveToEx(dc, 24, 24, nullptr);
                                     LineTo(dc, (i * 13) % kSize, (i * 29) % kSize);
                                 }
                             });
         }},
        // Points on edges at a vertex and the inner crossing: cairo takes them, Wine not.
        {"polygon_alternate_and_winding", 3,
         [](HDC dc) {
             const POINT star[] = {{12, 2}, {20, 22}, {2, 9}, {22, 9}, {4, 22}};
             POINT moved[5];
             for (int i = 0; i < 5; ++i) {
                 moved[i] = {star[i].x + 22, star[i].y + 22};
             }
             WithPenAndBrush(dc, CreatePen(PS_NULL, 0, 0), CreateSolidBrush(RGB(0, 0, 160)), [&] {
                 SetPolyFillMode(dc, ALTERNATE);
                 Polygon(dc, star, 5);
                 SetPolyFillMode(dc, WINDING);
                 Polygon(dc, moved, 5);
             });
         }},
        {"pattern_brush_anchoring", 0,
         [](HDC dc) {
             SetTextColor(dc, RGB(0, 0, 0));
             SetBkColor(dc, RGB(255, 255, 0));
             WithPenAndBrush(dc, CreatePen(PS_NULL, 0, 0), CheckerPattern(), [&] {
                 Rectangle(dc, 3, 5, 21, 23);
                 Rectangle(dc, 26, 29, 46, 47);
             });
         }},
        {"clip_region", 0,
         [](HDC dc) {
             HRGN clip = CreateRectRgn(10, 8, 35, 40);
             SelectClipRgn(dc, clip);
             DeleteObject(clip);
             WithPenAndBrush(dc, CreatePen(PS_SOLID, 3, RGB(0, 0, 0)),
                             CreateSolidBrush(RGB(0, 160, 160)),
                             [&] { Ellipse(dc, 0, 0, 48, 48); });
             SelectClipRgn(dc, HRGN{});
         }},
        // Ours maps pixel centres into the source; Wine puts one column boundary a pixel on.
        {"stretch_dibits", 40,
         [](HDC dc) {
             BITMAPINFO info{};
             info.bmiHeader.biSize = sizeof info.bmiHeader;
             info.bmiHeader.biWidth = 4;
             info.bmiHeader.biHeight = 3;  // bottom-up
             info.bmiHeader.biPlanes = 1;
             info.bmiHeader.biBitCount = 24;
             info.bmiHeader.biCompression = BI_RGB;
             uint8_t bits[3 * 12];
             for (int i = 0; i < 36; ++i) {
                 bits[i] = static_cast<uint8_t>(i * 37);
             }
             SetStretchBltMode(dc, COLORONCOLOR);
             StretchDIBits(dc, 2, 3, 37, 29, 0, 0, 4, 3, bits, &info, DIB_RGB_COLORS, SRCCOPY);
             StretchDIBits(dc, 40, 34, 7, 11, 0, 0, 4, 3, bits, &info, DIB_RGB_COLORS, SRCINVERT);
         }},
        // Ours fills the exact curve, Wine chords between whole pixels: a pixel off at edges.
        {"path_fill", 15,
         [](HDC dc) {
             const POINT curve[] = {{40, 2}, {46, 40}, {20, 44}};
             WithPenAndBrush(dc, CreatePen(PS_NULL, 0, 0), CreateSolidBrush(RGB(120, 0, 120)), [&] {
                 BeginPath(dc);
                 MoveToEx(dc, 3, 3, nullptr);
                 PolyBezierTo(dc, curve, 3);
                 LineTo(dc, 5, 30);
                 CloseFigure(dc);
                 EndPath(dc);
                 FillPath(dc);
             });
         }},
        // As wide_pen_line and path_fill: Wine's stroke is a pixel wider and follows chords.
        {"path_stroke", 43,
         [](HDC dc) {
             const POINT curve[] = {{30, 0}, {48, 30}, {10, 45}};
             WithPenAndBrush(dc, CreatePen(PS_SOLID, 3, RGB(0, 90, 0)),
                             CreateSolidBrush(RGB(0, 0, 0)), [&] {
                                 BeginPath(dc);
                                 MoveToEx(dc, 4, 4, nullptr);
                                 PolyBezierTo(dc, curve, 3);
                                 EndPath(dc);
                                 StrokePath(dc);
                             });
         }},
    };
    const std::vector<Scene> text = {
        {"text_out", 25,
         [](HDC dc) {
             LOGFONTA face{};
             face.lfHeight = -16;
             std::strcpy(face.lfFaceName, "Tahoma");
             HFONT font = CreateFontIndirectA(&face);
             HGDIOBJ old = SelectObject(dc, font);
             SetBkMode(dc, TRANSPARENT);
             TextOutA(dc, 4, 4, "Status 42", 9);
             SelectObject(dc, old);
             DeleteObject(font);
         }},
        {"watermark_rectangle_frame", 10,
         [](HDC dc) { DrawWatermark(dc, Watermark("KSV 42", 1, 0)); }},
        {"watermark_rotated_outline", 10,
         [](HDC dc) { DrawWatermark(dc, Watermark("Draft", 3, 30)); }},
        {"watermark_circle_frame", 10, [](HDC dc) { DrawWatermark(dc, Watermark("OK", 2, 0)); }},
    };
    for (Scene scene : text) {
        scene.text = true;
        scenes.push_back(scene);
    }
    // Indexed by the ROP2 mode; 0 unused. The outline's four corner pixels,
    // 1.41 from the corner points: ours fills the round join's radius of 1.5
    // over them, Wine leaves them out (two lie on black, two on white, which
    // some modes keep either way; R2_NOP changes nothing).
    const int knownRop2[17] = {0, 2, 4, 2, 4, 4, 4, 4, 4, 2, 4, 0, 2, 4, 4, 2, 2};
    for (int rop2 = 1; rop2 <= 16; ++rop2) {
        static std::string names[17];
        names[rop2] = "rop2_" + std::to_string(rop2);
        scenes.push_back({names[rop2].c_str(), knownRop2[rop2], [rop2](HDC dc) {
                              Stripes(dc);
                              SetROP2(dc, rop2);
                              WithPenAndBrush(dc, CreatePen(PS_SOLID, 3, RGB(60, 200, 120)),
                                              CreateSolidBrush(RGB(240, 120, 15)),
                                              [&] { Rectangle(dc, 6, 10, 42, 38); });
                              SetROP2(dc, R2_COPYPEN);
                          }});
    }
    return scenes;
}

// Draws one scene onto a white 24-bit top-down DIB section and writes it.
bool Render(const Scene& scene, const std::string& folder) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = CreateCompatibleDC(HDC{});
    void* bits = nullptr;
    HBITMAP page = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, HANDLE{}, 0);
    if (dc == HDC{} || page == HBITMAP{} || bits == nullptr) {
        return false;
    }
    const size_t bytes = size_t{kWidth} * kHeight * 3;  // rows of 384 bytes need no padding
    std::memset(bits, 0xFF, bytes);
    HGDIOBJ old = SelectObject(dc, page);
    scene.draw(dc);
#if defined(_WIN32)
    GdiFlush();
#endif
    std::ofstream out(folder + "/" + scene.name + ".bgr", std::ios::binary);
    out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(bytes));
    SelectObject(dc, old);
    DeleteObject(page);
    DeleteDC(dc);
    return bool(out);
}

std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Prints, per scene, the pixels that differ; the answer is the number of
// scenes missing from either folder or differing in more than their known
// pixels.
int Compare(const std::string& a, const std::string& b) {
    int failed = 0, identical = 0, known = 0;
    for (const Scene& scene : Scenes()) {
        const std::vector<char> x = ReadAll(a + "/" + scene.name + ".bgr");
        const std::vector<char> y = ReadAll(b + "/" + scene.name + ".bgr");
        if (x.size() != size_t{kWidth} * kHeight * 3 || x.size() != y.size()) {
            std::printf("%-32s missing\n", scene.name);
            ++failed;
            continue;
        }
        int differing = 0, inkOurs = 0, inkWine = 0;
        for (size_t i = 0; i < x.size(); i += 3) {
            differing += std::memcmp(&x[i], &y[i], 3) != 0 ? 1 : 0;
            inkOurs += std::memcmp(&x[i], "\xFF\xFF\xFF", 3) != 0 ? 1 : 0;
            inkWine += std::memcmp(&y[i], "\xFF\xFF\xFF", 3) != 0 ? 1 : 0;
        }
        bool worse = false;
        if (scene.text) {
            const int larger = std::max(inkOurs, inkWine);
            const int percent = larger == 0 ? 0 : std::abs(inkOurs - inkWine) * 100 / larger;
            worse = percent > scene.known || larger == 0;
            std::printf("%-32s inked %d here, %d under Wine: %d%% apart (allowed %d%%)%s\n",
                        scene.name, inkOurs, inkWine, percent, scene.known,
                        worse ? ": MORE THAN ALLOWED" : "");
        } else {
            worse = differing > scene.known;
            std::printf("%-32s %5d pixels differ (known %d)%s\n", scene.name, differing,
                        scene.known, worse ? ": MORE THAN KNOWN" : "");
        }
        failed += worse ? 1 : 0;
        identical += differing == 0 ? 1 : 0;
        known += differing != 0 && !worse ? 1 : 0;
    }
    std::printf("%zu scenes: %d identical, %d within their known differences, %d failed\n",
                Scenes().size(), identical, known, failed);
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--compare") == 0) {
        return Compare(argv[2], argv[3]) == 0 ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER | --compare FOLDER FOLDER\n", argv[0]);
        return 2;
    }
    int failed = 0;
    for (const Scene& scene : Scenes()) {
        if (!Render(scene, argv[1])) {
            std::fprintf(stderr, "%s: could not draw\n", scene.name);
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
