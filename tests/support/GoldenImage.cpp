/*
 * Compares pictures with stored PNG files and reports the outcome as a gtest assertion.
 * matchesGoldenScreen copies a region of the front buffer into packed RGB bytes and hands it to
 * matchesGoldenImage, which does the comparing.
 */
#include "GoldenImage.h"

#include "graphics/DisplayDriver.h"

#include <QImage>

#include <vector>

namespace {

std::string goldenPath(const std::string& name, const char* suffix)
{
    return std::string(RCE_GOLDEN_DIR) + "/" + name + suffix;
}

} // namespace

::testing::AssertionResult matchesGoldenImage(const std::string& name, const uint8_t* rgb,
                                              int width, int height)
{
    // QImage wraps rgb without copying, so the buffer must outlive it. The stride is given because
    // QImage otherwise expects rows padded to 4 bytes: a width of 5 has 15 bytes here, not 16.
    QImage actual(rgb, width, height, width * 3, QImage::Format_RGB888);
    QImage expected(QString::fromStdString(goldenPath(name, ".png")));
    const std::string actualPath = goldenPath(name, ".actual.png");
    // A file that exists but cannot be decoded is null too and ends up here.
    if (expected.isNull()) {
        actual.save(QString::fromStdString(actualPath));
        return ::testing::AssertionFailure()
               << "no golden image " << name << ".png; wrote " << actualPath << " to review";
    }
    // A PNG may load with 4 bytes per pixel or a palette; the loop below needs 3 bytes in RGB
    // order.
    expected = expected.convertToFormat(QImage::Format_RGB888);
    if (expected.size() != actual.size()) {
        actual.save(QString::fromStdString(actualPath));
        return ::testing::AssertionFailure() << "golden image " << name << " has another size";
    }
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        const uchar* a = actual.constScanLine(y);
        const uchar* e = expected.constScanLine(y);
        // x counts bytes, three per pixel, so a pixel wrong in several channels counts once.
        for (int x = 0; x < width * 3; x += 3)
            if (a[x] != e[x] || a[x + 1] != e[x + 1] || a[x + 2] != e[x + 2])
                ++differing;
    }
    if (differing != 0) {
        actual.save(QString::fromStdString(actualPath));
        return ::testing::AssertionFailure() << differing << " pixels differ from golden image "
                                             << name << "; wrote " << actualPath;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult matchesGoldenScreen(const std::string& name, int x, int y, int width,
                                               int height)
{
    if (displayDriver == nullptr)
        return ::testing::AssertionFailure() << "no display";
    // The default 480 x 480 region takes 691,200 bytes.
    std::vector<uint8_t> region(size_t(width) * height * 3);
    displayDriver->withFrontBuffer([&](const uint32_t* front) {
        uint8_t* out = region.data();
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column, out += 3) {
                const uint32_t colour = DisplayDriver::frontColour(front, x + column, y + row);
                // Red is the lowest byte: 0x00332211 gives 0x11, 0x22, 0x33.
                out[0] = colour & 0xFF;
                out[1] = (colour >> 8) & 0xFF;
                out[2] = (colour >> 16) & 0xFF;
            }
        }
    });
    return matchesGoldenImage(name, region.data(), width, height);
}
