// The clip region of box mode: the box itself.
#pragma once

#include "platform/win32.h"
#include "wmkdraw/wmkdraw32.h"

namespace wmk {

// In box mode creates the box region into `clip` and selects it as the clip
// region of `hdc`; outside box mode leaves `clip` 0. False when the region
// cannot be created.
bool clip_to_box(HDC hdc, const WMK_INFO& info, HRGN& clip);

}  // namespace wmk
