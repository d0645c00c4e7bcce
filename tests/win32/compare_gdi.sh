#!/usr/bin/env bash
# Draws the GDI scenes through our layer (the Linux build's gdi_scenes) and
# through Wine's GDI (the Windows build's gdi_scenes.exe), then compares them
# pixel for pixel. Skipped (77) when the Linux build has not been made.
# usage: compare_gdi.sh LINUX_PROGRAM WINDOWS_PROGRAM OUTPUT_FOLDER
set -euo pipefail
linux=$1 windows=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
if [[ ! -x $linux ]]; then
    echo "no Linux build of gdi_scenes at $linux: comparison skipped"
    exit 77
fi
rm -rf "$out"
mkdir -p "$out/ours" "$out/wine"
"$linux" "$out/ours"
(cd "$out/wine" && "$here/wine_run.sh" "$windows" .)
"$linux" --compare "$out/ours" "$out/wine"
