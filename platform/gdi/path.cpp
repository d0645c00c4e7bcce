// Path recording and its conversion into figures.
#include "platform/gdi/path.h"

namespace platform::gdi {

// Each op has a fixed number of points: one for Move and Line, three for Curve, none for Close. A
// reader must step through both lists together, so an op and its points have to be added as a
// pair.
void Geometry::move(double x, double y) {
    ops.push_back(Op::Move);
    points.push_back({x, y});
}

void Geometry::line(double x, double y) {
    ops.push_back(Op::Line);
    points.push_back({x, y});
}

void Geometry::curve(Pt c1, Pt c2, Pt end) {
    ops.push_back(Op::Curve);
    points.push_back(c1);
    points.push_back(c2);
    points.push_back(end);
}

void PathRecorder::begin() {
    discard();
    state_ = State::Open;
}

// Resets all recording state; begin() relies on it to drop an earlier path, even one still open.
void PathRecorder::discard() {
    state_ = State::None;
    figureOpen_ = false;
    points_.clear();
    types_.clear();
}

// Adds the PT_MOVETO lazily, when something is drawn, so moves with no drawing after them leave no
// points. Lines (0,0) to (5,0) to (5,5) record types 6, 2, 2.
void PathRecorder::start_figure(POINT from) {
    if (!figureOpen_) {
        points_.push_back(from);
        types_.push_back(PT_MOVETO);
        figureOpen_ = true;
    }
}

void PathRecorder::line_to(POINT from, POINT p) {
    start_figure(from);
    points_.push_back(p);
    types_.push_back(PT_LINETO);
}

void PathRecorder::bezier_to(POINT from, const POINT* points, size_t count) {
    start_figure(from);
    for (size_t i = 0; i < count; ++i) {
        points_.push_back(points[i]);
        types_.push_back(PT_BEZIERTO);
    }
}

bool PathRecorder::close_figure() {
    // Refuses a figure that has only its starting point, as bezier_to leaves with count 0.
    if (!figureOpen_ || types_.back() == PT_MOVETO) {
        return false;
    }
    // The flag is a separate bit on the last point: a final PT_LINETO goes from 2 to 3. The next
    // line then starts a new figure at its `from`.
    types_.back() |= PT_CLOSEFIGURE;
    figureOpen_ = false;
    return true;
}

// Needs at least one point, since the last type is flagged at the end. A figure in progress is
// ended but not closed.
void PathRecorder::closed_polygon(const POINT* points, size_t count) {
    figureOpen_ = false;
    for (size_t i = 0; i < count; ++i) {
        points_.push_back(points[i]);
        types_.push_back(i == 0 ? PT_MOVETO : PT_LINETO);
    }
    types_.back() |= PT_CLOSEFIGURE;
}

void PathRecorder::closed_beziers(POINT start, const POINT* points, size_t count) {
    figureOpen_ = false;
    points_.push_back(start);
    types_.push_back(PT_MOVETO);
    for (size_t i = 0; i < count; ++i) {
        points_.push_back(points[i]);
        types_.push_back(PT_BEZIERTO);
    }
    types_.back() |= PT_CLOSEFIGURE;
}

void PathRecorder::append(const std::vector<POINT>& points, const std::vector<BYTE>& types) {
    figureOpen_ = false;
    points_.insert(points_.end(), points.begin(), points.end());
    types_.insert(types_.end(), types.begin(), types.end());
}

Geometry PathRecorder::geometry(bool closeAll) const {
    Geometry g;
    bool inFigure = false;
    auto pt = [](POINT p) { return Geometry::Pt{double(p.x), double(p.y)}; };
    for (size_t i = 0; i < points_.size(); ++i) {
        // Masks the close flag so that the kind can be compared; the flag is tested separately
        // below.
        const BYTE kind = types_[i] & ~PT_CLOSEFIGURE;
        if (kind == PT_MOVETO) {
            if (inFigure && closeAll) {
                g.close();
            }
            g.move(points_[i].x, points_[i].y);
            inFigure = true;
            continue;
        }
        if (!inFigure) {
            continue;
        }
        if (kind == PT_BEZIERTO) {
            // An incomplete triple ends the conversion, which keeps the two reads ahead in range.
            if (i + 2 >= points_.size()) {
                break;
            }
            g.curve(pt(points_[i]), pt(points_[i + 1]), pt(points_[i + 2]));
            // Moves to the end point of the curve, so the close test below reads the third type of
            // the triple, where the flag is set.
            i += 2;
        } else {
            g.line(points_[i].x, points_[i].y);
        }
        if ((types_[i] & PT_CLOSEFIGURE) != 0) {
            g.close();
            inFigure = false;
        }
    }
    // The last figure has no following PT_MOVETO to close it in the loop.
    if (inFigure && closeAll) {
        g.close();
    }
    return g;
}

}  // namespace platform::gdi
