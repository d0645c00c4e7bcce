// Windows bitmap files written for tests, with their header fields open to
// change, under a private drive folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace wmktest {

struct BitmapFile {
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    std::vector<RGBQUAD> palette;
    std::vector<BYTE> bits;

    // A bottom-up 24-bit bitmap whose pixel (x, y), y from the top, is `colour(x, y)`.
    template <typename F>
    static BitmapFile rgb24(int width, int height, F colour) {
        BitmapFile b;
        b.header(width, height, 24);
        size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
        b.bits.assign(stride * height, 0);
        for (int y = 0; y < height; ++y) {
            BYTE* row = b.bits.data() + stride * (height - 1 - y);
            for (int x = 0; x < width; ++x) {
                COLORREF c = colour(x, y);
                row[x * 3] = GetBValue(c);
                row[x * 3 + 1] = GetGValue(c);
                row[x * 3 + 2] = GetRValue(c);
            }
        }
        b.finish();
        return b;
    }

    void header(int width, int height, WORD bitCount) {
        file.bfType = 0x4D42;
        info.biSize = 40;
        info.biWidth = width;
        info.biHeight = height;
        info.biPlanes = 1;
        info.biBitCount = bitCount;
    }
    // Sizes and offsets from the parts as they stand.
    void finish() {
        file.bfOffBits = static_cast<DWORD>(14 + 40 + palette.size() * 4);
        file.bfSize = static_cast<DWORD>(file.bfOffBits + bits.size());
    }
    std::vector<BYTE> bytes() const {
        size_t colours = palette.size() * sizeof(RGBQUAD);
        std::vector<BYTE> out(sizeof file + sizeof info + colours + bits.size());
        BYTE* p = out.data();
        std::memcpy(p, &file, sizeof file);
        std::memcpy(p + sizeof file, &info, sizeof info);
        p += sizeof file + sizeof info;
        if (colours != 0) {
            std::memcpy(p, palette.data(), colours);
        }
        if (!bits.empty()) {
            std::memcpy(p + colours, bits.data(), bits.size());
        }
        return out;
    }
};

// A private folder that stands for drive W: while the test runs.
struct BitmapDrive {
    std::string root;
    BitmapDrive() {
        char dir[] = "/tmp/wmkdraw-test-XXXXXX";
        EXPECT_NE(mkdtemp(dir), nullptr);
        root = dir;
        setenv("KSVMGR_DRIVE_W", root.c_str(), 1);
    }
    ~BitmapDrive() {
        std::filesystem::remove_all(root);
        unsetenv("KSVMGR_DRIVE_W");
    }
    // Writes the bytes as `name` and answers its Windows path.
    std::string write(const std::string& name, const std::vector<BYTE>& bytes) const {
        std::ofstream(root + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return "W:\\" + name;
    }
};

}  // namespace wmktest
