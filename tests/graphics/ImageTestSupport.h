#pragma once

#include "support/TempWorkDir.h"

#include "graphics/ImageFileCache.h"
#include "support/FreshGraphicsHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

// Bytes of a file in tests/data/images.
inline std::string imageFixture(const std::string& name)
{
    const char* root = std::getenv("RCE_TEST_DATA");
    EXPECT_NE(root, nullptr) << "RCE_TEST_DATA is not set";
    std::ifstream in(std::string(root ? root : ".") + "/images/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// A fresh working folder and a fresh firmware heap for every test; the image
// caches are emptied before the heap goes away.
class ImageFileTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        freshGraphicsHeap();
    }
    void TearDown() override
    {
        clearImageCaches();
        TempWorkDir::TearDown();
    }
    void copyFixture(const std::string& name, const std::string& as)
    {
        writeFile(as, imageFixture(name));
    }
};

// A decoded reference picture (binary PPM, red, green, blue).
struct ReferencePicture
{
    int width = 0;
    int height = 0;
    std::string rgb;
};

inline ReferencePicture readPpm(const std::string& bytes)
{
    ReferencePicture picture;
    std::istringstream in(bytes);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    in.read(picture.rgb.data(), static_cast<std::streamsize>(picture.rgb.size()));
    return picture;
}

inline void putLittleEndian(std::string& bytes, size_t offset, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// A BMP with a 40-byte information header, a two-entry palette and rows
// (bottom-up, padded to 4 bytes) where row r, byte b holds r * 16 + b.
inline std::string makeBmp(int32_t width, int32_t height, int bitCount, bool blackFirst)
{
    const uint32_t rows = static_cast<uint32_t>(height < 0 ? -height : height);
    const uint32_t rowBytes = ((static_cast<uint32_t>(width) * bitCount + 31) / 32) * 4;
    std::string bytes(14 + 40 + 8, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    putLittleEndian(bytes, 10, static_cast<uint32_t>(bytes.size()), 4);
    putLittleEndian(bytes, 14, 40, 4);
    putLittleEndian(bytes, 18, static_cast<uint32_t>(width), 4);
    putLittleEndian(bytes, 22, static_cast<uint32_t>(height), 4);
    putLittleEndian(bytes, 26, 1, 2);
    putLittleEndian(bytes, 28, static_cast<uint32_t>(bitCount), 2);
    const char white[4] = {'\xFF', '\xFF', '\xFF', 0};
    std::memcpy(&bytes[54 + (blackFirst ? 4 : 0)], white, 4);
    for (uint32_t r = 0; r < rows && rows * rowBytes < 100000; ++r)
        for (uint32_t b = 0; b < rowBytes; ++b)
            bytes += static_cast<char>(r * 16 + b);
    return bytes;
}
