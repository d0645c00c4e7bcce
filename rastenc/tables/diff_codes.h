// The four prefix-code tables for signed differences, as run notation and
// as the expanded arrays the encoders look codes up in.
#pragma once

#include "rastenc/tables/table_build.h"

namespace rastenc {

// Each table has 2^N entries indexed by the coded value modulo 2^N (two's
// complement), so the last entry holds the code of -1. The runs are listed in
// index order; the codes are a fixed prefix code, not a canonical one.

// DiffCode7: 128 entries, Mode 2 detail levels and NLS high-pass values.
inline constexpr CodeRun kDiffCode7Runs[] = {
    {0, 0, 0x1, 1},     {1, 1, 0x3, 3},    {2, 2, 0x2, 4},      {3, 3, 0x3, 6},
    {4, 4, 0x35, 8},    {5, 5, 0x68, 9},   {6, -55, 0x1bc, 11}, {-54, -7, 0x0, 10},
    {-6, -6, 0xd3, 10}, {-5, -5, 0x6e, 9}, {-4, -4, 0x36, 8},   {-3, -3, 0xc, 6},
    {-2, -2, 0x1, 4},   {-1, -1, 0x2, 3},
};
inline constexpr auto DiffCode7 = expand_code_runs<7>(kDiffCode7Runs);

// DiffCode8: 256 entries, Mode 1 levels.
inline constexpr CodeRun kDiffCode8Runs[] = {
    {0, 0, 0x0, 2},       {1, 1, 0x5, 3},        {2, 2, 0x8, 4},      {3, 3, 0x1c, 5},
    {4, 4, 0x3c, 6},      {5, 5, 0x7d, 7},       {6, 6, 0x3d, 7},     {7, 7, 0xf8, 8},
    {8, 8, 0x1fa, 9},     {9, 9, 0xff, 9},       {10, 10, 0x3f3, 10}, {11, 11, 0x80, 9},
    {12, -17, 0x104, 10}, {-16, -11, 0x1f8, 10}, {-10, -10, 0x81, 9}, {-9, -9, 0x1f8, 9},
    {-8, -8, 0x1fb, 9},   {-7, -7, 0xf9, 8},     {-6, -6, 0x3e, 7},   {-5, -5, 0x7f, 7},
    {-4, -4, 0x3d, 6},    {-3, -3, 0x1d, 5},     {-2, -2, 0x9, 4},    {-1, -1, 0x6, 3},
};
inline constexpr auto DiffCode8 = expand_code_runs<8>(kDiffCode8Runs);

// DiffCode9: 512 entries, Mode 2 flat values and NLS means and fine detail.
inline constexpr CodeRun kDiffCode9Runs[] = {
    {0, 0, 0x2, 2},        {1, 1, 0xf, 4},       {2, 2, 0x3, 4},        {3, 3, 0x1b, 5},
    {4, 4, 0xc, 5},        {5, 5, 0x3a, 6},      {6, 6, 0x32, 6},       {7, 7, 0x9, 6},
    {8, 8, 0x6a, 7},       {9, 9, 0x61, 7},      {10, 10, 0x1, 7},      {11, 11, 0xd6, 8},
    {12, 12, 0x2f, 8},     {13, 13, 0x2c, 8},    {14, 14, 0x1af, 9},    {15, 15, 0x18e, 9},
    {16, 16, 0x18a, 9},    {17, 17, 0x5c, 9},    {18, 19, 0x0, 9},      {20, 20, 0x31e, 10},
    {21, 21, 0xbb, 10},    {22, 23, 0x18, 10},   {24, 27, 0x680, 11},   {28, 28, 0xd0f, 12},
    {29, 31, 0x3a, 11},    {32, -37, 0x84, 12},  {-36, -33, 0x2e8, 12}, {-32, -28, 0x3d, 11},
    {-27, -25, 0x684, 11}, {-24, -22, 0x1a, 10}, {-21, -20, 0x318, 10}, {-19, -19, 0x31f, 10},
    {-18, -17, 0x2, 9},    {-16, -16, 0x18b, 9}, {-15, -15, 0x18d, 9},  {-14, -14, 0x1ae, 9},
    {-13, -13, 0x2d, 8},   {-12, -12, 0xc4, 8},  {-11, -11, 0xd1, 8},   {-10, -10, 0x2, 7},
    {-9, -9, 0x60, 7},     {-8, -8, 0x69, 7},    {-7, -7, 0xa, 6},      {-6, -6, 0x33, 6},
    {-5, -5, 0x3b, 6},     {-4, -4, 0xd, 5},     {-3, -3, 0x1c, 5},     {-2, -2, 0x7, 4},
    {-1, -1, 0x2, 3},
};
inline constexpr auto DiffCode9 = expand_code_runs<9>(kDiffCode9Runs);

// DiffCode11: 2048 entries, every LS value.
inline constexpr CodeRun kDiffCode11Runs[] = {
    {0, 0, 0xf, 4},         {1, 1, 0xb, 4},        {2, 2, 0x2, 4},         {3, 3, 0x1b, 5},
    {4, 4, 0x11, 5},        {5, 5, 0x1, 5},        {6, 6, 0x35, 6},        {7, 7, 0x28, 6},
    {8, 8, 0xc, 6},         {9, 9, 0x77, 7},       {10, 10, 0x56, 7},      {11, 11, 0x49, 7},
    {12, 12, 0xa, 7},       {13, 13, 0xed, 8},     {14, 14, 0xd0, 8},      {15, 15, 0xa8, 8},
    {16, 16, 0x90, 8},      {17, 17, 0x12, 8},     {18, 18, 0x1d9, 9},     {19, 19, 0x1a4, 9},
    {20, 20, 0x154, 9},     {21, 21, 0x12d, 9},    {22, 22, 0x105, 9},     {23, 23, 0x22, 9},
    {24, 24, 0x3b1, 10},    {25, 25, 0x34c, 10},   {26, 26, 0x2ad, 10},    {27, 27, 0x25e, 10},
    {28, 28, 0x20f, 10},    {29, 29, 0x58, 10},    {30, 30, 0x5, 10},      {31, 31, 0x40, 10},
    {32, 32, 0x55f, 11},    {33, 33, 0x69c, 11},   {34, 34, 0x4b3, 11},    {35, 35, 0x87, 11},
    {36, 38, 0xb4, 11},     {39, 40, 0xd3e, 12},   {41, 42, 0xec0, 12},    {43, 48, 0x172, 12},
    {49, 50, 0x2fe, 13},    {51, -78, 0x680, 13},  {-77, -62, 0x1040, 13}, {-61, -54, 0x1070, 13},
    {-53, -51, 0x12c8, 13}, {-50, -44, 0x178, 12}, {-43, -42, 0xec2, 12},  {-41, -40, 0x8, 11},
    {-39, -39, 0x86, 11},   {-38, -37, 0xb7, 11},  {-36, -35, 0x558, 11},  {-34, -34, 0x55e, 11},
    {-33, -32, 0x69d, 11},  {-31, -30, 0x41, 10},  {-29, -29, 0x59, 10},   {-28, -28, 0x258, 10},
    {-27, -27, 0x25f, 10},  {-26, -26, 0x2ae, 10}, {-25, -25, 0x34d, 10},  {-24, -24, 0x3, 9},
    {-23, -23, 0x23, 9},    {-22, -22, 0x106, 9},  {-21, -21, 0x12e, 9},   {-20, -20, 0x155, 9},
    {-19, -19, 0x1a5, 9},   {-18, -18, 0x0, 8},    {-17, -17, 0x13, 8},    {-16, -16, 0x91, 8},
    {-15, -15, 0xa9, 8},    {-14, -14, 0xd1, 8},   {-13, -13, 0x1, 7},     {-12, -12, 0x40, 7},
    {-11, -11, 0x4a, 7},    {-10, -10, 0x57, 7},   {-9, -9, 0x1, 6},       {-8, -8, 0x21, 6},
    {-7, -7, 0x29, 6},      {-6, -6, 0x3a, 6},     {-5, -5, 0x3, 5},       {-4, -4, 0x13, 5},
    {-3, -3, 0x1c, 5},      {-2, -2, 0x7, 4},      {-1, -1, 0xc, 4},
};
inline constexpr auto DiffCode11 = expand_code_runs<11>(kDiffCode11Runs);

}  // namespace rastenc
