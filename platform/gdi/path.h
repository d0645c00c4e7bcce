// Path recording as GDI points and point types, and the geometry a path or a
// drawing call hands to the rasteriser.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"

namespace platform::gdi {

// Figures in double precision: Move starts one, Line takes one point, Curve
// three (two controls and the end), Close joins the end to the start.
struct Geometry {
    enum class Op : uint8_t { Move, Line, Curve, Close };
    struct Pt {
        double x;
        double y;
    };
    std::vector<Op> ops;
    std::vector<Pt> points;
    void move(double x, double y);
    void line(double x, double y);
    void curve(Pt c1, Pt c2, Pt end);
    void close() { ops.push_back(Op::Close); }
    bool empty() const { return points.empty(); }
};

// The path of a DC: open between BeginPath and EndPath, then closed (ready
// for GetPath, FillPath, StrokePath) until used or begun again.
class PathRecorder {
public:
    enum class State : uint8_t { None, Open, Closed };
    State state() const { return state_; }
    bool open() const { return state_ == State::Open; }

    void begin();
    void end() { state_ = State::Closed; }
    void discard();

    // Drawing calls inside the bracket. A move ends the figure; the next one
    // starts at `from`, the current position when it is drawn.
    void move_to() { figureOpen_ = false; }
    void line_to(POINT from, POINT p);
    void bezier_to(POINT from, const POINT* points, size_t count);  // count % 3 == 0
    bool close_figure();
    // A whole closed figure: a polygon, or a move and Bezier triples.
    void closed_polygon(const POINT* points, size_t count);
    void closed_beziers(POINT start, const POINT* points, size_t count);
    // Glyph outlines and the like, already in point and type form.
    void append(const std::vector<POINT>& points, const std::vector<BYTE>& types);

    const std::vector<POINT>& points() const { return points_; }
    const std::vector<BYTE>& types() const { return types_; }

    // The figures; `closeAll` closes open ones as a fill does.
    Geometry geometry(bool closeAll) const;

private:
    void start_figure(POINT from);
    State state_ = State::None;
    bool figureOpen_ = false;
    std::vector<POINT> points_;
    std::vector<BYTE> types_;
};

}  // namespace platform::gdi
