// Placement and rotation geometry that the text, frame and bitmap renderers share.
#pragma once

#include "platform/win32.h"
#include "wmkdraw/wmkdraw32.h"

namespace wmk {

// Results of the placement runs of one drawing call.
struct PlacementState {
    uint16_t resolution;
    POINT inner[4];  // K0..K3: the rotated content rectangle
    POINT outer[4];  // L0..L3: the same widened by the margin
    RECT page;       // the page rectangle of the page-mode passes
};

// What one placement run yields besides the state.
struct Placement {
    POINT origin;       // O: where the content is drawn
    POINT frameOrigin;  // F
    SIZE frameSize;     // R
};

// Truncation toward zero, saturated where a value leaves the 32-bit range.
LONG truncate_toward_zero(double value);

// (cos, sin) of `angle` degrees, exact for the right angles.
struct Turn {
    double cos;
    double sin;
};
Turn turn_of(int angle);

// Rotates the content rectangle of size `content` at `origin` (text only):
// fills the corners of `state` and moves `content` and `origin` as the
// mode asks.
void rotate(const WMK_INFO& info, PlacementState& state, SIZE& content, POINT& origin);

// Places content of size `content`; may change `content` and fills `state`.
Placement place(const WMK_INFO& info, PlacementState& state, SIZE& content);

}  // namespace wmk
