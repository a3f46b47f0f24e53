#pragma once

#include "support/TempWorkDir.h"

#include "graphics/ImageFileCache.h"
#include "support/FreshGraphicsHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
