#!/usr/bin/env bash
# Compresses a sample A4 page raster (600 dpi) in every form of rastenc32 and
# prints, per form and variant, the size, ratio and speed; LS is decoded and
# compared with the page byte for byte. The page (100 MB) is written to a
# scratch folder and removed; what stays is a small page coded in LS and NLS
# and decoded again by rastdec.
set -euo pipefail
: "${KSV_BUILD_DIR:?build directory}" "${KSV_DEMO_OUT:?output folder}"
bin=$KSV_BUILD_DIR/bin
out=$KSV_DEMO_OUT
work=$(mktemp -d /tmp/rastenc-demo-XXXXXX)
trap 'rm -rf "$work"' EXIT

"$bin/rastenc" --sample 4960 7016 "$work/page.ppm"
"$bin/rastenc" --variants --verify "$work/page.ppm"

small=$out/rastenc-small-page.ppm
"$bin/rastenc" --sample 480 320 "$small"
for form in ls nls; do
    "$bin/rastenc" --form "$form" --out "$out/rastenc-small-page.$form" --header "$small" >/dev/null
    "$bin/rastdec" --out "$out/rastenc-small-page.$form.ppm" "$out/rastenc-small-page.$form"
done
cmp -s "$small" "$out/rastenc-small-page.ls.ppm" || {
    echo "rastdec did not give back the page from its LS stream" >&2
    exit 1
}
echo
echo "files in $out:"
echo "  rastenc-small-page.ppm      a 480 x 320 sample page (the full page is not kept)"
echo "  rastenc-small-page.ls       its LS stream, with the header rastdec reads"
echo "  rastenc-small-page.ls.ppm   decoded by rastdec: identical to the page"
echo "  rastenc-small-page.nls      its NLS stream, with the header"
echo "  rastenc-small-page.nls.ppm  decoded by rastdec: the page with NLS's small errors"
