// What the viewer shows of an accepted page is what its check read and
// counted: pictures decoded from the bytes the check read, each scaled once
// for each size it is drawn at within the memory the check allowed, and
// pictures the viewer could not hold refused, naming the file.
#include "HelpViewerFixture.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace help_test;

// A picture of the size in the working folder, in the format its name says.
void writePicture(const std::string& path, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
}

// One picture drawn at sizes that alternate: each size is scaled once, and
// frames after the first scale nothing; the same picture at sizes whose
// copies the viewer could not hold (a 1 x 1 picture stretched over
// 1000 x 1000, at two sizes) is refused by the check, naming the file.
TEST_F(HelpViewerTest, EachSizeOfAPictureIsScaledOnceWithinTheBudget)
{
    writePicture("Help/en/one.png", 1, 1);
    const auto page = [](int count, int size) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "<img src=one.png style=\"position:absolute;left:0;top:0\" width=" +
                    std::to_string(size + i % 2) + " height=" + std::to_string(size) + ">";
        return text;
    };
    writeFile("Help/en/sizes.htm", page(40, 100));
    ASSERT_EQ(openPage("./Help/en/sizes.htm"), PageCheck::Accepted);
    for (int frame = 0; frame < 10; ++frame)
        drawAt(HelpViewer::ViewWidth, HelpViewer::ViewHeight);
    EXPECT_EQ(viewer->images().decodeCount(), 1);
    EXPECT_EQ(viewer->images().scaleCount(), 2);
    EXPECT_LE(viewer->images().heldBytes(), viewer->checker().pictureBudget());

    writeFile("Help/en/sizes.htm", page(40, 1000));
    EXPECT_EQ(openPage("./Help/en/sizes.htm"), PageCheck::PicturesTooLarge);
    EXPECT_STREQ(viewer->refusalText().c_str(),
                 "Page refused: pictures needing more than 2 MiB of memory or 16 MiB of files: "
                 "Help/en/one.png");
}

// A picture the firmware's memory could not hold decoded is refused by the
// check, naming the file, rather than shown as an empty box.
TEST_F(HelpViewerTest, APictureTheViewerCouldNotHoldIsRefused)
{
    writePicture("Help/en/square.png", 1000, 1000);
    writeFile("Help/en/square.htm", "<p><img src=square.png>");
    EXPECT_EQ(openPage("./Help/en/square.htm"), PageCheck::PicturesTooLarge);
    EXPECT_NE(std::string(viewer->refusalText().c_str()).find("Help/en/square.png"),
              std::string::npos);
}

// The viewer decodes the bytes the check read: pictures renamed over the
// page's after its check change nothing on screen until it is opened again.
TEST_F(HelpViewerTest, PicturesAreDecodedFromTheBytesTheCheckRead)
{
    std::string page;
    for (int i = 0; i < 4; ++i) {
        writePicture("Help/en/small" + std::to_string(i) + ".jpg", 64, 48);
        writePicture("Help/en/large" + std::to_string(i) + ".jpg", 1600, 1200);
        page += "<img src=small" + std::to_string(i) + ".jpg>";
    }
    writeFile("Help/en/photos.htm", page);
    ASSERT_EQ(openPage("./Help/en/photos.htm"), PageCheck::Accepted);
    for (int i = 0; i < 4; ++i)
        std::filesystem::rename("Help/en/large" + std::to_string(i) + ".jpg",
                                "Help/en/small" + std::to_string(i) + ".jpg");
    drawAt(HelpViewer::ViewWidth, HelpViewer::ViewHeight);
    for (int i = 0; i < 4; ++i) {
        const ImageCache::Entry* entry =
            viewer->images().find(("Help/en/small" + std::to_string(i) + ".jpg").c_str());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->image.width(), 64);
        EXPECT_EQ(entry->image.height(), 48);
    }
    // Opened again, the page is judged with the pictures it now has.
    EXPECT_EQ(openPage("./Help/en/photos.htm"), PageCheck::PicturesTooLarge);
}

} // namespace
