#!/usr/bin/env bash
# Watermarks drawn with the wmkdraw tool: a screened page-mode text with a
# circle frame, rotated text in a box, outlined text and a bitmap.
set -euo pipefail
build=${KSV_BUILD_DIR:?KSV_BUILD_DIR names the build folder}
out=${KSV_DEMO_OUT:?KSV_DEMO_OUT names the output folder}
tool=$build/bin/wmkdraw
mkdir -p "$out"

# le32 N: N as four little-endian bytes for printf.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }

# A 96 x 64 24-bit bitmap of vertical colour stripes.
write_bitmap() {
    local width=96 height=64 row="" x
    local stride=$((width * 3))
    local size=$((54 + stride * height))
    for ((x = 0; x < width; ++x)); do
        case $(((x / 16) % 3)) in
        0) row+='\xe0\x60\x20' ;;
        1) row+='\x40\xc0\x40' ;;
        2) row+='\x30\x30\xd0' ;;
        esac
    done
    {
        printf "BM$(le32 $size)\\x00\\x00\\x00\\x00$(le32 54)"
        printf "$(le32 40)$(le32 $width)$(le32 $height)\\x01\\x00\\x18\\x00$(le32 0)$(le32 0)$(le32 2835)$(le32 2835)$(le32 0)$(le32 0)"
        for ((y = 0; y < height; ++y)); do printf "$row"; done
    } >"$1"
}

run() {
    local name=$1
    shift
    echo "$name.png: $("$tool" --out "$out/$name.png" "$@")"
}

run wmk-page-circle --text "社外秘" --size 120 --frame circle --angle 30 --color C03030 --dpi 300
run wmk-box-rotated --text "Confidential" --place box --box 300,400,1900,900 --align 0 \
    --angle 20 --frame rect --size 60 --color 2050C0 --opaque --bold --dpi 300
run wmk-outline --text "DRAFT" --frame outline --angle 45 --size 150 --color 008000 --dpi 300
write_bitmap "$out/wmk-stripes.bmp"
run wmk-bitmap --in "$out/wmk-page-circle.png" --bitmap "$out/wmk-stripes.bmp" --dpi 100 \
    --size 400 --place box --box 100,100,2280,600 --align 3
echo "files in $out (A4 pages at 300 dpi):"
echo "  wmk-page-circle.png  red Japanese text turned 30 degrees in a circle, page mode"
echo "  wmk-box-rotated.png  opaque bold blue text turned 20 degrees in a framed box"
echo "  wmk-outline.png      green outlined text at 45 degrees"
echo "  wmk-stripes.bmp      the 96 x 64 bitmap drawn next"
echo "  wmk-bitmap.png       that bitmap enlarged in a box over the first page"
