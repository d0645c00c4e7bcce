// Hand-made DIB headers, colour tables and bits, byte by byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/gdi/gdi.h"

namespace dibtest {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Fields of an information header of `size` bytes (40 and up). Masks go
// inside a header of 52 bytes or more, after a 40-byte one.
struct Header {
    DWORD size = 40;
    LONG width = 1;
    LONG height = 1;
    WORD bitCount = 24;
    DWORD compression = BI_RGB;
    DWORD sizeImage = 0;
    DWORD clrUsed = 0;
    WORD planes = 1;
    std::vector<uint32_t> masks = {};
    std::vector<COLORREF> table = {};
};

inline void put_table(Bytes& b, const std::vector<COLORREF>& table, bool triples) {
    for (COLORREF c : table) {
        b.push_back(GetBValue(c));
        b.push_back(GetGValue(c));
        b.push_back(GetRValue(c));
        if (!triples) {
            b.push_back(0);
        }
    }
}

inline Bytes info(const Header& h) {
    Bytes b;
    put32(b, h.size);
    put32(b, static_cast<uint32_t>(h.width));
    put32(b, static_cast<uint32_t>(h.height));
    put16(b, h.planes);
    put16(b, h.bitCount);
    put32(b, h.compression);
    put32(b, h.sizeImage);
    put32(b, 0);
    put32(b, 0);
    put32(b, h.clrUsed);
    put32(b, 0);
    for (uint32_t m : h.masks) {
        put32(b, m);
    }
    // Headers of the largest known size at most: a bigger size field is
    // there to be refused.
    b.resize(std::max<size_t>(b.size(), std::min<size_t>(h.size, 124)), 0);
    put_table(b, h.table, false);
    return b;
}

// A 12-byte core header with its table of 3-byte entries.
inline Bytes core_info(WORD width, WORD height, WORD bitCount, const std::vector<COLORREF>& table,
                       WORD planes = 1) {
    Bytes b;
    put32(b, 12);
    put16(b, width);
    put16(b, height);
    put16(b, planes);
    put16(b, bitCount);
    put_table(b, table, true);
    return b;
}

// Rows of 16- or 32-bit pixels, each row padded to 32 bits.
inline Bytes packed_rows(int bits, std::initializer_list<std::initializer_list<uint32_t>> rows) {
    Bytes b;
    for (const auto& row : rows) {
        for (uint32_t v : row) {
            bits == 16 ? put16(b, v) : put32(b, v);
        }
        while (b.size() % 4 != 0) {
            b.push_back(0);
        }
    }
    return b;
}

inline const BITMAPINFO* as_info(const Bytes& b) {
    return reinterpret_cast<const BITMAPINFO*>(b.data());
}

}  // namespace dibtest
