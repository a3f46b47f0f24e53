/*
 * Prepares the emulator's data folder inside the test's own configuration location and compares
 * the result with the shipped resources. needsPreparation decides from Config.jsn whether a folder
 * has to be set up or renewed, and prepare then creates folders and copies files without replacing
 * the user's settings and calibration. One test goes on to load the copied English voice files and
 * turns telemetry values into spoken words.
 */
#include "HostTestSupport.h"

#include "host/UserDataFolder.h"
#include "model/record/Telemetry.h"
#include "model/sounds/NumberAnnouncer.h"
#include "platform/NumberVoiceTables.h"
#include "platform/ResultCode.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Reads the file byte for byte. One that cannot be opened gives an empty string, so a missing copy
// differs from a resource that has content.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders first, since opening a stream for writing does not make them. An
// existing file is replaced.
void spit(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Language codes whose Lang/<code>/lang.jsn a first start must copy unchanged.
const char* const Languages[] = {"cz", "jp", "en", "de", "fr", "it", "es", "pt", "se", "zh"};

} // namespace

class UserDataFolderTest : public HostTest
{
protected:
    QString folder() const { return QString::fromStdString(dataFolder()); }
};

TEST_F(UserDataFolderTest, FolderLiesUnderTheConfigurationLocation)
{
    EXPECT_EQ(UserDataFolder::path(), folder());
}

TEST_F(UserDataFolderTest, FirstStartCreatesFoldersSettingsCalibrationAndLanguages)
{
    // Asked before prepare, because afterwards the same question answers no.
    ASSERT_TRUE(UserDataFolder::needsPreparation(folder()));
    ASSERT_TRUE(UserDataFolder::prepare(folder()));
    for (const char* sub : {"Model", "Log", "Img", "Lang", "Apps"})
        EXPECT_TRUE(fs::is_directory(dataFile(sub))) << sub;
    EXPECT_EQ(slurp(dataFile("Config.jsn")), slurp(RCE_RESOURCES_DIR "/Config.jsn"));
    EXPECT_EQ(slurp(dataFile("Calib.jsn")), slurp(RCE_RESOURCES_DIR "/Calib.jsn"));
    for (const char* code : Languages) {
        EXPECT_EQ(slurp(dataFile(std::string("Lang/") + code + "/lang.jsn")),
                  slurp(std::string(RCE_RESOURCES_DIR "/Lang/") + code + "/lang.jsn"))
            << code;
    }
    for (const char* file : {"Voice/en/numbers.jsn", "Voice/en/msg.jsn"})
        EXPECT_EQ(slurp(dataFile(file)), slurp(std::string(RCE_RESOURCES_DIR "/") + file)) << file;
    // The copies of the read-only resources are writable.
    EXPECT_NE(fs::status(dataFile("Config.jsn")).permissions() & fs::perms::owner_write,
              fs::perms::none);
}

// The built-in settings carry this version: a folder prepared once and never
// saved is not prepared again at the next start.
TEST_F(UserDataFolderTest, PreparedFolderIsNotPreparedAgain)
{
    ASSERT_TRUE(UserDataFolder::prepare(folder()));
    EXPECT_FALSE(UserDataFolder::needsPreparation(folder()));
}

// Whether the folder is prepared, by what its Config.jsn holds.
TEST_F(UserDataFolderTest, PreparationFollowsTheSettingsFile)
{
    struct Case
    {
        const char* config; // null: no Config.jsn
        bool prepare;
    };
    // Only the text "6.03" under the key version counts as current: an older text, a missing key
    // or the number 603 asks for preparation. An array and an object without its closing brace do
    // not, so such a file leaves the folder as it is.
    const Case cases[] = {
        {nullptr, true},
        {"{\"version\":\"6.03\"}", false},
        {"{\"version\":\"4.24\"}", true},
        {"{\"language\":\"en\"}", true},
        {"{\"version\":603}", true},
        // Read as the firmware reads it.
        {"// comment\n{\"version\":\"4.24\"}", true},
        {"// comment\n{\"version\":\"6.03\"}", false},
        {"{\"language\":\"en\",\"Version\":\"4.24\",}", true},
        {"{\"version\":\"6.03\",}", false},
        {"[1,2]", false},
        {"{\"version\":\"6.03\"", false},
    };
    fs::create_directories(dataFolder());
    for (const Case& c : cases) {
        // Removes what the previous case wrote, so that a case with null really runs without the
        // file. Removing a file that does not exist is no error here.
        fs::remove(dataFile("Config.jsn"));
        if (c.config)
            spit(dataFile("Config.jsn"), c.config);
        EXPECT_EQ(UserDataFolder::needsPreparation(folder()), c.prepare)
            << (c.config ? c.config : "(none)");
    }
}

TEST_F(UserDataFolderTest, AnotherVersionRenewsLanguagesAndKeepsTheUsersFiles)
{
    // A folder from another version with one file of each kind: settings and calibration belong to
    // the user and must survive, while the edited language file must be replaced.
    spit(dataFile("Config.jsn"), "{\"version\":\"5.00\",\"user-Name\":\"Kim\"}");
    spit(dataFile("Calib.jsn"), "[]");
    spit(dataFile("Lang/de/lang.jsn"), "edited");
    ASSERT_TRUE(UserDataFolder::needsPreparation(folder()));
    ASSERT_TRUE(UserDataFolder::prepare(folder()));
    // The old version number stays in the file too, as preparing does not rewrite existing
    // settings.
    EXPECT_EQ(slurp(dataFile("Config.jsn")), "{\"version\":\"5.00\",\"user-Name\":\"Kim\"}");
    EXPECT_EQ(slurp(dataFile("Calib.jsn")), "[]");
    EXPECT_EQ(slurp(dataFile("Lang/de/lang.jsn")), slurp(RCE_RESOURCES_DIR "/Lang/de/lang.jsn"));
}

TEST_F(UserDataFolderTest, ShippedEnglishVoiceFilesWork)
{
    ASSERT_TRUE(UserDataFolder::prepare(folder()));
    auto tables = std::make_unique<NumberVoiceTables>();
    const std::string numbers = dataFile("Voice/en/numbers.jsn");
    ASSERT_EQ(loadNumbersFile(tables.get(), numbers.c_str()), ResultOk) << tables->errorLine;
    struct Case
    {
        int32_t value;
        uint8_t decimals;
        const char* label;
        const char* unit;
        const char* said;
    };
    // The value is an integer and decimals places the point: 12345 with 2 is 123.45, and 5 with 2
    // is 0.05, where the zero after the point is spoken as well. The label "U Rx" is said as
    // rx_voltage, while "Alt" is said as it stands.
    const Case cases[] = {
        {12345, 2, "Voltage", "V", "voltage one hundred twenty three point four five volts"},
        {-20015, 0, "Alt", "m", "Alt minus twenty thousand fifteen meters"},
        {5, 2, "U Rx", "V", "rx_voltage zero point zero five volts"},
    };
    for (const Case& c : cases) {
        TelemetrySample item;
        std::strcpy(item.item.label, c.label);
        std::strcpy(item.item.unit, c.unit);
        item.values.value = c.value;
        item.item.decimals = c.decimals;
        VoiceFileList files;
        announceNumber(*tables, item, files);
        std::string said;
        for (const AudioFileName& file : files) {
            std::string name = file.name;
            // Cuts the last four characters, the file extension, and joins the rest with spaces. A
            // name of fewer than four characters would stay whole, because the unsigned length
            // wraps to a huge count.
            said += (said.empty() ? "" : " ") + name.substr(0, name.size() - 4);
        }
        EXPECT_EQ(said, c.said) << c.value;
    }
}

TEST_F(UserDataFolderTest, ReportsAFolderThatCannotBeCreated)
{
    // A plain file takes the place of the parent folder, so creating Emulator below it fails
    // whatever rights the user has, even for root.
    spit(workDir() + "/blocked", "a file where a folder should be");
    EXPECT_FALSE(UserDataFolder::prepare(QString::fromStdString(workDir() + "/blocked/Emulator")));
}
