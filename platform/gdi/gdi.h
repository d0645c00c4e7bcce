// The GDI calls of the system: device contexts over 24-bit bitmaps, objects,
// drawing modes, paths, text and DIB stretching, with Win32 signatures.
//
// Coordinates are device pixels (no mapping modes). A memory DC made by
// CreateCompatibleDC(0) holds a 1 x 1 monochrome bitmap until a 24-bit DIB
// section is selected into it; drawing needs the DIB section, paths do not.
// Handles are 32-bit numbers of the platform handle table. Deleting an object
// that is still selected into a DC removes its handle at once; the object
// itself goes when the DC lets go of it.
#pragma once

#include <cstddef>

#include "platform/base/win32_types.h"

using COLORREF = uint32_t;  // 0x00BBGGRR

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>(c >> 8);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>(c >> 16);
}

inline constexpr int LF_FACESIZE = 32;

#pragma pack(push, 1)
struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};
#pragma pack(pop)
static_assert(sizeof(LOGFONTA) == 60);
static_assert(offsetof(LOGFONTA, lfHeight) == 0);
static_assert(offsetof(LOGFONTA, lfWidth) == 4);
static_assert(offsetof(LOGFONTA, lfEscapement) == 8);
static_assert(offsetof(LOGFONTA, lfOrientation) == 12);
static_assert(offsetof(LOGFONTA, lfWeight) == 16);
static_assert(offsetof(LOGFONTA, lfItalic) == 20);
static_assert(offsetof(LOGFONTA, lfUnderline) == 21);
static_assert(offsetof(LOGFONTA, lfStrikeOut) == 22);
static_assert(offsetof(LOGFONTA, lfCharSet) == 23);
static_assert(offsetof(LOGFONTA, lfOutPrecision) == 24);
static_assert(offsetof(LOGFONTA, lfClipPrecision) == 25);
static_assert(offsetof(LOGFONTA, lfQuality) == 26);
static_assert(offsetof(LOGFONTA, lfPitchAndFamily) == 27);
static_assert(offsetof(LOGFONTA, lfFaceName) == 28);

#pragma pack(push, 1)
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(offsetof(BITMAPFILEHEADER, bfType) == 0);
static_assert(offsetof(BITMAPFILEHEADER, bfSize) == 2);
static_assert(offsetof(BITMAPFILEHEADER, bfReserved1) == 6);
static_assert(offsetof(BITMAPFILEHEADER, bfReserved2) == 8);
static_assert(offsetof(BITMAPFILEHEADER, bfOffBits) == 10);

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // > 0 bottom-up rows, < 0 top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(offsetof(BITMAPINFOHEADER, biSize) == 0);
static_assert(offsetof(BITMAPINFOHEADER, biWidth) == 4);
static_assert(offsetof(BITMAPINFOHEADER, biHeight) == 8);
static_assert(offsetof(BITMAPINFOHEADER, biPlanes) == 12);
static_assert(offsetof(BITMAPINFOHEADER, biBitCount) == 14);
static_assert(offsetof(BITMAPINFOHEADER, biCompression) == 16);
static_assert(offsetof(BITMAPINFOHEADER, biSizeImage) == 20);
static_assert(offsetof(BITMAPINFOHEADER, biXPelsPerMeter) == 24);
static_assert(offsetof(BITMAPINFOHEADER, biYPelsPerMeter) == 28);
static_assert(offsetof(BITMAPINFOHEADER, biClrUsed) == 32);
static_assert(offsetof(BITMAPINFOHEADER, biClrImportant) == 36);

// The information header of the oldest DIBs: 12 bytes, always bottom-up, a
// colour table of 3-byte blue, green, red entries.
struct BITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);
static_assert(offsetof(BITMAPCOREHEADER, bcWidth) == 4);
static_assert(offsetof(BITMAPCOREHEADER, bcHeight) == 6);
static_assert(offsetof(BITMAPCOREHEADER, bcPlanes) == 8);
static_assert(offsetof(BITMAPCOREHEADER, bcBitCount) == 10);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
static_assert(sizeof(BITMAPINFO) == 44);
static_assert(offsetof(BITMAPINFO, bmiColors) == 40);

// Path point types.
inline constexpr BYTE PT_CLOSEFIGURE = 1;
inline constexpr BYTE PT_LINETO = 2;
inline constexpr BYTE PT_BEZIERTO = 4;
inline constexpr BYTE PT_MOVETO = 6;

// Binary raster operations: result = f(pen or brush P, destination D).
inline constexpr int R2_BLACK = 1;         // 0
inline constexpr int R2_NOTMERGEPEN = 2;   // ~(D | P)
inline constexpr int R2_MASKNOTPEN = 3;    // D & ~P
inline constexpr int R2_NOTCOPYPEN = 4;    // ~P
inline constexpr int R2_MASKPENNOT = 5;    // P & ~D
inline constexpr int R2_NOT = 6;           // ~D
inline constexpr int R2_XORPEN = 7;        // D ^ P
inline constexpr int R2_NOTMASKPEN = 8;    // ~(D & P)
inline constexpr int R2_MASKPEN = 9;       // D & P
inline constexpr int R2_NOTXORPEN = 10;    // ~(D ^ P)
inline constexpr int R2_NOP = 11;          // D
inline constexpr int R2_MERGENOTPEN = 12;  // D | ~P
inline constexpr int R2_COPYPEN = 13;      // P
inline constexpr int R2_MERGEPENNOT = 14;  // P | ~D
inline constexpr int R2_MERGEPEN = 15;     // D | P
inline constexpr int R2_WHITE = 16;        // 1

// Polygon fill modes.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Stretch modes (every mode samples points: no averaging).
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
inline constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
inline constexpr int STRETCH_ORSCANS = WHITEONBLACK;
inline constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
inline constexpr int STRETCH_HALFTONE = HALFTONE;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_NULL = 5;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Raster operations of StretchDIBits.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;

// DIB colour tables and compression.
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;
inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr DWORD BI_JPEG = 4;
inline constexpr DWORD BI_PNG = 5;
// StretchDIBits' answer for an embedded JPEG or PNG image the device cannot take.
inline constexpr int GDI_ERROR = -1;

// Font weights, precisions, character sets, qualities.
inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
inline constexpr BYTE DEFAULT_QUALITY = 0;

// Region types answered by SelectClipRgn; ERROR is also the failure of other
// calls that answer a region type.
inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

// C linkage, as the system exports them: libksvwin32 exports these names.
extern "C" {

// Device contexts and their state.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// Saves pens, brush, font, bitmap, colours, modes, position and clip region;
// answers the new save level (1, 2, ...) or 0.
int SaveDC(HDC hdc);
// A positive level restores that saved state, a negative one counts back
// from the latest (-1 = the latest); later saves are dropped.
BOOL RestoreDC(HDC hdc, int savedDC);

// Objects.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
inline constexpr UINT OBJ_PEN = 1;
inline constexpr UINT OBJ_BRUSH = 2;
inline constexpr UINT OBJ_FONT = 6;
inline constexpr UINT OBJ_BITMAP = 7;

// Bitmaps: CreateBitmap makes 1-bit monochrome bitmaps (rows padded to 16
// bits, bit 7 of a byte leftmost, 1 = white); CreateDIBSection makes 24-bit
// DIB sections (rows padded to 32 bits, blue, green, red).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

// Regions (rectangles) and clipping; SelectClipRgn copies the region, and a
// null region removes the clip.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
int SelectClipRgn(HDC hdc, HRGN region);

// Pens, brushes, fonts.
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// A monochrome bitmap (its top-left 8 x 8 pixels at most) as a pattern
// anchored at the DC origin: 0 bits take the text colour, 1 bits the
// background colour.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// Negative lfHeight: character height in pixels; positive: cell height.
// lfEscapement (tenths of a degree, counter-clockwise) turns the text about
// its reference point, the top left of the first character cell. Weight 600
// and above is bold, lfItalic italic: the face's own when it has them, else
// an emboldened or slanted outline. lfUnderline and lfStrikeOut add lines
// across the text. Character set, precisions, quality, pitch and
// lfOrientation do not change the outlines.
HFONT CreateFontIndirectA(const LOGFONTA* font);

// Drawing modes; each setter answers the previous value (0 when refused).
int SetROP2(HDC hdc, int mode);
int GetROP2(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);

// Lines and shapes; inside a path bracket they add to the path instead.
// Lines leave out their last pixel. Rectangle and Ellipse put the pen
// through the outer pixels of the box, whose right and bottom edges are
// excluded, and fill inside: with the null pen a rectangle covers
// right - left - 1 columns and bottom - top - 1 rows (in a path they add
// that same outline). Polygon and path fills take the pixels whose centres
// are inside, so integer edges include left and top but not right and
// bottom. Pens of width 1 draw GDI lines; wider ones have round ends and
// joins.
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
BOOL GetCurrentPositionEx(HDC hdc, POINT* position);
BOOL LineTo(HDC hdc, int x, int y);
BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count);
BOOL PolyBezierTo(HDC hdc, const POINT* points, DWORD count);  // count a multiple of 3
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL Polygon(HDC hdc, const POINT* points, int count);

// Text in the selected font, code page 932; count is in bytes.
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, SIZE* size);

// Paths.
BOOL BeginPath(HDC hdc);
BOOL EndPath(HDC hdc);
BOOL AbortPath(HDC hdc);
BOOL CloseFigure(HDC hdc);
// With count 0 answers the number of points; else copies them when count is
// large enough. -1 when there is no closed path or the buffers are short.
int GetPath(HDC hdc, POINT* points, BYTE* types, int count);
BOOL FillPath(HDC hdc);
BOOL StrokePath(HDC hdc);
BOOL StrokeAndFillPath(HDC hdc);

// Stretches a DIB onto the DC with SRCCOPY, SRCAND, SRCPAINT or SRCINVERT;
// answers the number of source scan lines, 0 on failure (nothing drawn), or
// GDI_ERROR for an embedded JPEG or PNG image. Takes 1-, 4-, 8-, 16-, 24- and
// 32-bit DIBs with 12-, 40-, 52-, 56-, 108- and 124-byte headers, BI_RGB (16
// bits 5-5-5, 32 bits 8-8-8 with the high byte ignored), BI_BITFIELDS masks of
// 16- and 32-bit DIBs, bottom-up BI_RLE8 and BI_RLE4 (pixels the stream skips
// keep the destination's colour), and DIB_RGB_COLORS only. Uncompressed bits
// are read up to stride x rows bytes, a compressed stream up to biSizeImage
// bytes (which it must give). ySrc counts from the bottom of a bottom-up DIB.
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);

}  // extern "C"
