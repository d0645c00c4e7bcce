#!/usr/bin/env bash
# Draws a sample band through libdibops32 (hatched block, red disc of brush
# spans, dashed pen rows, a 16 x 8 colour ramp enlarged tenfold, the word
# DIBOPS as text glyphs, an inverted stripe) and draws it again with every
# fast path switched off: both images must be identical byte for byte.
set -euo pipefail
: "${KSV_BUILD_DIR:?build directory}" "${KSV_DEMO_OUT:?output folder}"
demo=$KSV_BUILD_DIR/bin/dibops_demo
fast=$KSV_DEMO_OUT/dibops-band.ppm
plain=$KSV_DEMO_OUT/dibops-band-plain.ppm

"$demo" "$fast"
KSV_DISABLE=fast "$demo" "$plain"
if cmp -s "$fast" "$plain"; then
    echo "fast and plain paths drew identical bands"
    rm -f "$plain"
else
    echo "fast and plain paths differ; both are kept: $fast $plain" >&2
    exit 1
fi
echo "files in $KSV_DEMO_OUT:"
echo "  dibops-band.ppm  the band (640 x 320, binary PPM): every drawing operation above"
