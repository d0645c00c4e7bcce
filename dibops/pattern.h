// Brush patterns: the three tile caches, tile building and pixel lookups.
//
// Tile layout: mono mode uses the first 128 bytes, 4 bytes a row, pixel
// (x, y) at bit 0x80 >> (x mod 8) of byte x / 8 + 4y; colour mode uses
// 32 rows of 96 bytes, pixel (x, y) at 96y + 3x as blue, green, red.
// Tiles are anchored at the destination origin: x and y are taken mod 32.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dibops/dibops32.h"
#include "dibops/pixel.h"

inline constexpr size_t kTileSide = 32;
inline constexpr size_t kTileBytes = kTileSide * kTileSide * 3;
inline constexpr size_t kTileRowBytes = kTileSide * 3;
inline constexpr size_t kMonoTileRowBytes = kTileSide / 8;

// Block transfer and stretch clear theirs per call; brush output keeps its
// last tile from call to call.
extern uint8_t bltPatternCache[kTileBytes];
extern uint8_t brushPatternCache[kTileBytes];
extern uint8_t stretchPatternCache[kTileBytes];

// Expands brush into cache for pixelMode: 1 when a tile was built (or the mode
// is unknown), 0 when the style builds none and the cache is left as it was.
int DmmBuildPattern(uint8_t* cache, const DmmBrush* brush, const DmmDrawMode* drawMode,
                    int pixelMode);

// Tile pixel (x mod 32, y mod 32): 0, or -1 for an unknown mode.
int DmmPatternPixel(const uint8_t* cache, int x, int y, DmmPixel* out, int pixelMode);

// 1 when bit (x mod 32, y mod 32) of a brush's one-bit pattern is set. A brush
// without pattern bits has none set.
int DmmHatchBit(const uint8_t* pattern, int x, int y);
