#!/usr/bin/env bash
# Compresses a sample A4 page raster (600 dpi) in every form of rastenc32 and
# prints, per form and variant, the size, ratio and speed; LS is decoded and
# compared with the page byte for byte.
set -euo pipefail
: "${KSV_BUILD_DIR:?build directory}" "${KSV_DEMO_OUT:?output folder}"
tool=$KSV_BUILD_DIR/bin/rastenc
page=$KSV_DEMO_OUT/rastenc-sample-page.ppm

"$tool" --sample 4960 7016 "$page"
"$tool" --variants --verify "$page"
"$tool" --form ls --out "$KSV_DEMO_OUT/rastenc-sample-page.ls" "$page" >/dev/null
echo "LS stream of the page written to $KSV_DEMO_OUT/rastenc-sample-page.ls"
