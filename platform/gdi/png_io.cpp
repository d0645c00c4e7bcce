// PNG writing and reading of 24-bit DIB sections through cairo.
#include "platform/gdi/png_io.h"

#include <cairo.h>

#include "platform/gdi/gdi_testing.h"

namespace platform {
namespace {

// Carries both the file and the place for its error text through cairo's single closure pointer.
struct PngSink {
    OutputFile* out;
    std::string* error;
};

cairo_status_t write_to_sink(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<PngSink*>(closure);
    // The detailed reason stays in the sink's error string, since the status handed back to cairo
    // can only say that writing failed.
    return sink->out->write(data, length, *sink->error) ? CAIRO_STATUS_SUCCESS
                                                        : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

bool write_png(HBITMAP bitmap, OutputFile& out, std::string& error) {
    const DibPixels p = dib_pixels(bitmap);
    if (p.top == nullptr) {
        error = "not a 24-bit DIB section";
        return false;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.width, p.height);
    // Cairo reports failure through the status of a non-null surface, which still has to be
    // destroyed.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
        return false;
    }
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < p.height; ++y) {
        // The signed stride makes this work for bottom-up sections too, so y = 0 is the top row in
        // either layout.
        const uint8_t* src = p.top + p.stride * y;
        auto* dst = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(stride) * y);
        for (int x = 0; x < p.width; ++x) {
            // Bytes in the order blue, green, red become one native 32-bit word: 10, 20, 30 in hex
            // give 0xFF302010.
            dst[x] = 0xFF000000u | (uint32_t{src[3 * x + 2]} << 16) |
                     (uint32_t{src[3 * x + 1]} << 8) | src[3 * x];
        }
    }
    // Cairo must be told that the pixels were changed behind its back before it reads them again.
    cairo_surface_mark_dirty(s);
    // Cleared so that text found here after the call can only come from the sink. That text is
    // kept, and cairo's general message fills in only when there is none.
    error.clear();
    PngSink sink{&out, &error};
    const cairo_status_t status = cairo_surface_write_to_png_stream(s, write_to_sink, &sink);
    cairo_surface_destroy(s);
    if (status != CAIRO_STATUS_SUCCESS && error.empty()) {
        error = cairo_status_to_string(status);
    }
    return status == CAIRO_STATUS_SUCCESS;
}

bool write_png(HBITMAP bitmap, const std::string& path, std::string* error) {
    std::string message;
    OutputFile out;
    // The order matters: commit runs only after the file was opened and every byte was written.
    const bool ok =
        out.open(path, message) && write_png(bitmap, out, message) && out.commit(message);
    if (!ok && error != nullptr) {
        *error = message;
    }
    return ok;
}

HBITMAP read_png(const std::string& path, void** bits) {
    if (bits != nullptr) {
        *bits = nullptr;
    }
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return 0;
    }
    // Any PNG format becomes plain 32-bit pixels first.
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(rgb);
    // White goes down first and the image is blended over it, so transparent pixels come out white
    // and half-transparent black comes out mid-grey.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    cairo_surface_flush(rgb);
    BITMAPINFO info{};
    // The negative height asks for a top-down section, so the address handed out in *bits is that
    // of the top row.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* pixels = nullptr;
    const HBITMAP dib = CreateDIBSection(0, &info, DIB_RGB_COLORS, &pixels, 0, 0);
    if (dib != 0 && cairo_surface_status(rgb) == CAIRO_STATUS_SUCCESS) {
        const DibPixels p = dib_pixels(dib);
        const uint8_t* data = cairo_image_surface_get_data(rgb);
        const int stride = cairo_image_surface_get_stride(rgb);
        for (int y = 0; y < h; ++y) {
            const auto* src =
                reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(stride) * y);
            // Source and target strides differ: for a width of 5, cairo's rows take at least 20
            // bytes and the section's take 16.
            uint8_t* dst = p.top + p.stride * y;
            for (int x = 0; x < w; ++x) {
                // The low byte of the word is blue, which undoes the packing in write_png.
                dst[3 * x] = static_cast<uint8_t>(src[x]);
                dst[3 * x + 1] = static_cast<uint8_t>(src[x] >> 8);
                dst[3 * x + 2] = static_cast<uint8_t>(src[x] >> 16);
            }
        }
    }
    cairo_surface_destroy(rgb);
    if (bits != nullptr) {
        *bits = pixels;
    }
    return dib;
}

}  // namespace platform
