// Path brackets, GetPath, and filling or stroking the recorded path.
#include <algorithm>

#include "platform/base/faults.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Paints a closed path with the brush and/or the pen, then drops it.
BOOL paint_path(HDC hdc, bool withBrush, bool withPen) {
    auto dc = find_dc(hdc);
    // A path still open between BeginPath and EndPath cannot be painted, nor can one already used.
    if (!dc || dc->path.state() != PathRecorder::State::Closed) {
        return FALSE;
    }
    const Target target = target_of(*dc);
    // This return keeps the path. An empty clip with a valid surface does not stop here: no
    // painter is made, nothing is drawn, and the path is still dropped.
    if (target.surface.top == nullptr) {
        return FALSE;
    }
    std::unique_ptr<Painter> brush, pen;
    // The results are ignored on purpose of the null pointers: a null brush or pen leaves its
    // painter null, and fill_and_stroke skips that part.
    if (withBrush) {
        brush_painter(*dc, target, &brush);
    }
    if (withPen) {
        pen_painter(*dc, target, &pen);
    }
    const int width = dc->state.pen ? dc->state.pen->width : 1;
    // The fill takes a geometry with open figures closed, while the stroke takes them as recorded,
    // so no extra edge is drawn.
    fill_and_stroke(brush.get(), dc->path.geometry(true), dc->state.fillMode == WINDING, pen.get(),
                    dc->path.geometry(false), width);
    dc->path.discard();
    return TRUE;
}

}  // namespace

BOOL BeginPath(HDC hdc) {
    auto dc = find_dc(hdc);
    if (!dc || should_fail(Fault::Path)) {
        return FALSE;
    }
    dc->path.begin();
    return TRUE;
}

BOOL EndPath(HDC hdc) {
    auto dc = find_dc(hdc);
    if (!dc || !dc->path.open()) {
        return FALSE;
    }
    dc->path.end();
    return TRUE;
}

BOOL AbortPath(HDC hdc) {
    auto dc = find_dc(hdc);
    if (!dc) {
        return FALSE;
    }
    // Works in any state, unlike EndPath and CloseFigure, which need an open path.
    dc->path.discard();
    return TRUE;
}

BOOL CloseFigure(HDC hdc) {
    auto dc = find_dc(hdc);
    if (!dc || !dc->path.open()) {
        return FALSE;
    }
    return dc->path.close_figure() ? TRUE : FALSE;
}

int GetPath(HDC hdc, POINT* points, BYTE* types, int count) {
    auto dc = find_dc(hdc);
    if (!dc || dc->path.state() != PathRecorder::State::Closed || should_fail(Fault::Path)) {
        return -1;
    }
    const int n = static_cast<int>(dc->path.points().size());
    // A count of 0 asks for the size only, so the pointers may be null. The path is not used up,
    // and a second call can fetch the points.
    if (count == 0) {
        return n;
    }
    // A short buffer fails before anything is written; there is no partial copy.
    if (count < n || points == nullptr || types == nullptr) {
        return -1;
    }
    std::copy(dc->path.points().begin(), dc->path.points().end(), points);
    std::copy(dc->path.types().begin(), dc->path.types().end(), types);
    return n;
}

BOOL FillPath(HDC hdc) {
    return paint_path(hdc, true, false);
}
BOOL StrokePath(HDC hdc) {
    return paint_path(hdc, false, true);
}
BOOL StrokeAndFillPath(HDC hdc) {
    return paint_path(hdc, true, true);
}
