// The path drawer: the text outline recorded in a memory DC, fetched once,
// replayed into the target and filled or stroked there.
#include "platform/base/cpu_tiers.h"
#include "platform/win32.h"
#include "wmkdraw/page_passes.h"
#include "wmkdraw/path_replay.h"
#include "wmkdraw/record_text.h"
#include "wmkdraw/text_watermark.h"

namespace wmk {
namespace {

// Replays into the path bracket of a device context.
struct DcSink {
    HDC hdc;
    void polyline_to(const POINT* points, DWORD count) { PolylineTo(hdc, points, count); }
    void poly_bezier_to(const POINT* points, DWORD count) { PolyBezierTo(hdc, points, count); }
    void move_to(POINT p) { MoveToEx(hdc, p.x, p.y, nullptr); }
    void close_figure() { CloseFigure(hdc); }
    void end_path() { EndPath(hdc); }
};

// The fetched outline: points and types in two zero-initialised blocks.
struct FetchedPath {
    HGLOBAL pointBlock = 0;
    HGLOBAL typeBlock = 0;
    const POINT* points = nullptr;
    const BYTE* types = nullptr;
    size_t count = 0;
};

void free_path(FetchedPath& path) {
    for (HGLOBAL block : {path.pointBlock, path.typeBlock}) {
        if (block != 0) {
            GlobalUnlock(block);
            GlobalFree(block);
        }
    }
    path = {};
}

// Records the text at `origin` in a memory DC and copies its path out.
bool fetch_text_path(const WMK_INFO& info, HFONT font, POINT origin, FetchedPath& path) {
    HDC memory = CreateCompatibleDC(0);
    if (memory == 0) {
        return false;
    }
    SelectObject(memory, font);
    BeginPath(memory);
    SetBkMode(memory, TRANSPARENT);
    TextOutA(memory, origin.x, origin.y, info.text, text_length(info));
    EndPath(memory);

    int count = GetPath(memory, nullptr, nullptr, 0);
    if (count < 0) {
        DeleteDC(memory);
        return false;
    }
    auto n = static_cast<DWORD>(count);
    path.pointBlock = GlobalAlloc(GPTR, n * sizeof(POINT));
    path.typeBlock = path.pointBlock != 0 ? GlobalAlloc(GPTR, n) : 0;
    if (path.typeBlock == 0) {
        DeleteDC(memory);
        free_path(path);
        return false;
    }
    auto* points = static_cast<POINT*>(GlobalLock(path.pointBlock));
    auto* types = static_cast<BYTE*>(GlobalLock(path.typeBlock));
    int fetched = GetPath(memory, points, types, count);
    DeleteDC(memory);
    if (fetched < 0) {
        free_path(path);
        return false;
    }
    path.points = points;
    path.types = types;
    path.count = static_cast<size_t>(fetched);
    return true;
}

// False when no path bracket could be opened: replaying outside one would
// draw the outline with whatever pen the target holds.
bool replay(HDC hdc, const FetchedPath& path, bool outlined) {
    if (!BeginPath(hdc)) {
        return false;
    }
    DcSink sink{hdc};
    replay_path(path.points, path.types, path.count, outlined, sink);
    return true;
}

int raster_op(const WMK_INFO& info) {
    return info.drawFlags != 0 ? R2_COPYPEN : R2_MASKPEN;
}

bool stroke_outline(HDC hdc, const WMK_INFO& info, const FetchedPath& path) {
    HPEN pen = CreatePen(PS_SOLID, info.placeMode == kPlaceBox ? 1 : 5, info.color);
    if (pen == 0) {
        return false;
    }
    if (!replay(hdc, path, true)) {
        DeleteObject(pen);
        return false;
    }
    int oldRop = SetROP2(hdc, raster_op(info));
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    StrokePath(hdc);
    SelectObject(hdc, oldPen);
    SetROP2(hdc, oldRop);
    DeleteObject(pen);
    return true;
}

bool fill_in_box(HDC hdc, const WMK_INFO& info, const FetchedPath& path) {
    HBRUSH brush = CreateSolidBrush(info.color);
    if (brush == 0) {
        return false;
    }
    if (!replay(hdc, path, false)) {
        DeleteObject(brush);
        return false;
    }
    SavedObjects saved{SelectObject(hdc, brush), SelectObject(hdc, GetStockObject(NULL_PEN))};
    SetBkMode(hdc, TRANSPARENT);
    int oldRop = SetROP2(hdc, raster_op(info));
    SetPolyFillMode(hdc, WINDING);
    FillPath(hdc);
    restore_objects(hdc, saved);
    SetROP2(hdc, oldRop);
    DeleteObject(brush);
    return true;
}

// Pass 1 (XOR), pass 2 (fill through the pattern or solid brush with AND),
// pass 3 (XOR again): black pattern pixels take the colour, everything else
// keeps the page.
bool blend_on_page(HDC hdc, const WMK_INFO& info, const FetchedPath& path, PageXor& pass) {
    FillBrush fill{};
    if (!create_fill_brush(info, fill)) {
        return false;
    }
    enter_xor(hdc, pass);
    bool replayed = replay(hdc, path, false);
    if (replayed) {
        SavedObjects saved = select_blend_fill(hdc, fill.brush);
        SetPolyFillMode(hdc, WINDING);
        FillPath(hdc);
        restore_objects(hdc, saved);
    }
    // A page-mode frame begins with the same XOR pass that this pass 3
    // would be, and the two cancel: the fast path leaves the page XORed
    // for the frame instead.
    bool frameFollows = info.frameStyle == kFrameRect || info.frameStyle == kFrameCircle;
    if (!(replayed && frameFollows && platform::tiers_enabled(platform::kTierFast))) {
        leave_xor(hdc, pass);
    }
    delete_fill_brush(fill);
    return replayed;
}

}  // namespace

int draw_text_path(HDC hdc, const WMK_INFO& info, PlacementState& state, HFONT font, SIZE textSize,
                   PageXor* pass) {
    Placement placement = place(info, state, textSize);
    FetchedPath path;
    if (!fetch_text_path(info, font, placement.origin, path)) {
        return 0;
    }
    bool painted = false;
    if (info.frameStyle == kFrameOutline) {
        painted = stroke_outline(hdc, info, path);
    } else if (info.placeMode == kPlaceBox) {
        painted = fill_in_box(hdc, info, path);
    } else {
        painted = pass != nullptr && blend_on_page(hdc, info, path, *pass);
    }
    free_path(path);
    return painted ? 1 : 0;
}

}  // namespace wmk
