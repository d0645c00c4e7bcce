// PNG files of 24-bit DIB sections, for tools and tests (cairo's PNG codec).
//
//   void* bits = nullptr;
//   HBITMAP page = platform::read_png("in.png", &bits);   // or CreateDIBSection
//   HDC dc = CreateCompatibleDC(0);
//   HGDIOBJ old = SelectObject(dc, page);
//   ... draw ...
//   SelectObject(dc, old);
//   DeleteDC(dc);
//   platform::write_png(page, "out.png");
//   DeleteObject(page);
#pragma once

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/output/output_file.h"

namespace platform {

// Writes a 24-bit DIB section as an RGB PNG into `out`, which the caller
// commits or discards. False with the reason in `error` when the handle is
// not one or a write fails.
bool write_png(HBITMAP bitmap, OutputFile& out, std::string& error);

// Writes a 24-bit DIB section as an RGB PNG file, complete or not at all (see
// OutputFile); false when the handle is not one or the file cannot be
// written, with the reason in *error when `error` is given.
bool write_png(HBITMAP bitmap, const std::string& path, std::string* error = nullptr);

// Reads a PNG into a new top-down 24-bit DIB section (alpha dropped); 0 when
// the file is missing or not a PNG. *bits receives the pixel address when
// bits is not null. The caller deletes the bitmap with DeleteObject.
HBITMAP read_png(const std::string& path, void** bits);

}  // namespace platform
