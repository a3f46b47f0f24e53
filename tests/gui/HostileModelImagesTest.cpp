#include "../graphics/ImageTestSupport.h"

#include "graphics/ImageFileCache.h"
#include "model/record/Model.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The working folder is <temp>/box/work; a real picture lies at
// <temp>/outside.png, where the model file's pictures point.
class HostileModelImagesTest : public ImageFileTest
{
protected:
    void SetUp() override
    {
        ImageFileTest::SetUp();
        copyFixture("rgb8.png", "outside.png");
        writeFile("box/work/Model/hostile.jsn", modelFixture("hostile-images.jsn"));
        writeFile("box/work/Img/own.png", imageFixture("rgb8.png"));
        enterSubfolder("box/work");
    }

    static std::string modelFixture(const std::string& name)
    {
        std::ifstream in(std::string(RCE_TEST_DATA) + "/model/" + name, std::ios::binary);
        std::ostringstream contents;
        contents << in.rdbuf();
        return contents.str();
    }
};

} // namespace

TEST_F(HostileModelImagesTest, PicturesOutsideTheWorkingFolderAreNeverOpened)
{
    Model model;
    ASSERT_EQ(model.load("hostile.jsn", false), 0);
    ASSERT_STREQ(model.image.c_str(), "../../outside.png");
    ASSERT_STREQ(model.backgroundImage.c_str(), "Img/../../../outside.png");
    ASSERT_TRUE(fs::exists(model.image.c_str())); // a file layer that let it out would show it
    ASSERT_TRUE(fs::exists(model.backgroundImage.c_str()));

    LogCapture log;
    EXPECT_TRUE(cachedModelImage(model.image.c_str(), ModelImageLarge).isEmpty());
    EXPECT_TRUE(cachedModelImage(model.image.c_str(), ModelImageSmall).isEmpty());
    EXPECT_TRUE(cachedBackgroundImage(model.backgroundImage.c_str()).isEmpty());
    EXPECT_EQ(log.count("Opened file"), 0);
    EXPECT_GE(log.count("Refused path (read): ../../outside.png"), 1);
    EXPECT_GE(log.count("Refused path (read): Img/../../../outside.png"), 1);

    // The same picture inside the working folder is shown.
    EXPECT_FALSE(cachedModelImage("Img/own.png", ModelImageLarge).isEmpty());
}
