// wmkdraw: draws one watermark onto a blank page or a PNG and writes a PNG.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/gdi/gdi_testing.h"
#include "platform/gdi/png_io.h"
#include "platform/output/output_file.h"
#include "platform/output/standard_output.h"
#include "tools/common/command_line.h"
#include "tools/wmkdraw/bitmap_file.h"
#include "tools/wmkdraw/draw_warnings.h"
#include "tools/wmkdraw/options.h"

namespace {

// A4 is 8.267 x 11.693 inches.
int a4_pixels(double inches, uint32_t dpi) {
    // Rounds to the nearest pixel: at 600 dpi the width is 8.267 * 600 = 4960.2, so 4960, and the
    // height 11.693 * 600 = 7015.8, so 7016.
    return static_cast<int>(std::lround(inches * dpi));
}

// Makes a white 24-bit page that the caller owns and must delete, or answers 0 when the bitmap
// cannot be created.
HBITMAP blank_page(int width, int height) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    // A negative height stores the rows from the top down.
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP page = CreateDIBSection(0, &bmi, DIB_RGB_COLORS, &bits, 0, 0);
    if (page != 0) {
        // Rows of a DIB are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes
        // (15 + 3) / 4 * 4 = 16.
        size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
        std::memset(bits, 0xFF, stride * static_cast<size_t>(height));
    }
    return page;
}

// The bitmap's name as the library opens it: relative to the working
// folder, so that it is not taken for a path on a Windows drive.
bool set_bitmap_name(const std::string& path, WMK_INFO& info) {
    std::error_code ec;
    std::string name = std::filesystem::proximate(path, ec).string();
    if (ec) {
        return false;
    }
    // "logo.bmp" becomes "./logo.bmp", while a name that climbs out with "../" is already plainly
    // relative and stays as it is.
    if (name.rfind("../", 0) != 0) {
        name = "./" + name;
    }
    // An equal size is refused too, which keeps one byte for the closing zero.
    if (name.size() >= sizeof info.text) {
        return false;
    }
    std::memset(info.text, 0, sizeof info.text);
    std::memcpy(info.text, name.data(), name.size());
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "wmkdraw: %s\n", message.c_str());
    return tool::kFailed;
}

// Why a picture could not be read: the system's reason, or its content.
std::string png_problem(const std::string& path) {
    // The PNG reader only answers 0, so the file is opened once more to tell a system error from
    // bad content.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return std::strerror(errno);
    }
    std::fclose(file);
    return "not a PNG file";
}

void warn(const std::string& message) {
    if (!message.empty()) {
        std::fprintf(stderr, "wmkdraw: warning: %s\n", message.c_str());
    }
}

int draw(int argc, char** argv) {
    wmkcli::Options options;
    std::string error;
    // Only -1 means go on; 0 and above is a finished exit status.
    if (const int status = wmkcli::parse_options(argc, argv, options); status >= 0) {
        return status;
    }
    if (options.bitmap) {
        std::string problem = wmkcli::bitmap_file_problem(options.bitmapPath);
        if (!problem.empty()) {
            return fail(options.bitmapPath + ": " + problem);
        }
        if (!set_bitmap_name(options.bitmapPath, options.info)) {
            return fail("bitmap path too long: " + options.bitmapPath);
        }
    }

    // Opened first, so that an output that cannot be written fails before the work.
    platform::OutputFile out;
    if (!out.open(options.output, error)) {
        return fail(error);
    }
    HBITMAP page = 0;
    if (!options.input.empty()) {
        page = platform::read_png(options.input, nullptr);
        if (page == 0) {
            return fail(options.input + ": cannot read PNG: " + png_problem(options.input));
        }
    } else {
        int width =
            options.pageWidth != 0 ? options.pageWidth : a4_pixels(8.267, options.resolution);
        int height =
            options.pageHeight != 0 ? options.pageHeight : a4_pixels(11.693, options.resolution);
        page = blank_page(width, height);
        if (page == 0) {
            return fail("cannot make a page of " + std::to_string(width) + "x" +
                        std::to_string(height));
        }
    }
    platform::DibPixels pixels = platform::dib_pixels(page);
    // Waits until the page exists, because an input picture sets its own size. The box origin
    // stays at the 0,0 it was initialised with.
    if (!options.boxGiven) {
        options.info.boxWidth = pixels.width;
        options.info.boxHeight = pixels.height;
    }

    if (!options.bitmap) {
        warn(wmkcli::missing_face_warning(options.face, options.info.font));
    }

    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, page);
    int32_t result = 0;
    // The return value is 1 in every case, so success can only be read from `result`, where 0
    // means nothing was drawn.
    WMK_Draw32(dc, &options.info, options.resolution, &result);
    // The page must leave the device context before it is written and deleted.
    SelectObject(dc, old);
    DeleteDC(dc);

    // The low word is the width, read unsigned, and the high word the height, read signed:
    // 0x00C80190 gives 400 wide and 200 high.
    auto packed = static_cast<uint32_t>(result);
    const int drawnWidth = static_cast<int>(packed & 0xFFFFu);
    const int drawnHeight = static_cast<int16_t>(packed >> 16);
    std::printf("result %d %d\n", drawnWidth, drawnHeight);
    if (result != 0) {
        warn(wmkcli::clipping_warning(options.info, drawnWidth, drawnHeight, pixels.width,
                                      pixels.height));
    }
    // The chain stops at the first failure, so the output is committed only after a drawing was
    // made and encoded in full.
    const bool written = result != 0 && platform::write_png(page, out, error) && out.commit(error);
    DeleteObject(page);
    // Tested before `written`, since in this case no writer ran and `error` holds no reason.
    if (result == 0) {
        return fail("nothing was drawn");
    }
    return written ? 0 : fail(error);
}

}  // namespace

int main(int argc, char** argv) {
    return platform::finish_standard_output("wmkdraw", draw(argc, argv));
}
