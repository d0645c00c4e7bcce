// The switch that sends every operation through the plain per-pixel path.
#pragma once

// On unless the environment names DIBOPS_PLAIN_ONLY at load or a test turns
// the fast paths off.
bool DmmFastPathsEnabled();
void DmmSetFastPaths(bool enabled);
