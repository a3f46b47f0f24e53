/*
 * A single shared request slot is filled with a path, and openPendingExternal is called by hand in
 * place of the loop's pass. The fixture swaps the form table for factories that note in `opened`
 * what they were asked for and return a form that answers by itself, so a test sees both the
 * choice of form and its argument. Each test then checks that text and whether the slot's waiting
 * flag was cleared. Because the slot, the table and `opened` are shared by all the tests, SetUp
 * refills the table and empties `opened`, and request() rewrites the slot.
 */
#include "LuaTestHost.h"

#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/FormFactory.h"
#include "gui/LoopHarness.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaExternalView.h"

#include <cstring>
#include <memory>
#include <string>

// What an application asked to show outside itself: a form of the form table
// by its key, a picture in the slideshow, a page in the help viewer.
namespace {

using namespace lua_runtime;

// What the last request opened: "images:<path>", "images:(null)",
// "microphone" or "page:<path>".
std::string opened;

class LuaExternalViewTest : public LuaTestHost
{
protected:
    void SetUp() override
    {
        LuaTestHost::SetUp();
        checkHeapReturned = false; // the fonts live on the heap
        engineStarter = std::make_unique<Font>(FONT_NORMAL);
        display = std::make_unique<DisplayDriver>();
        harness = std::make_unique<LoopHarness>();
        // The table starts empty so that only the recording factories below can be found; a key
        // that is not added here opens nothing.
        FormTable::clear();
        FormTable::add(form_key::Images, [](PicturePath path) -> std::unique_ptr<Form> {
            opened = std::string("images:") + (path ? path : "(null)");
            return std::make_unique<AnsweringForm>(0);
        });
        FormTable::add(form_key::Microphone, []() -> std::unique_ptr<Form> {
            opened = "microphone";
            return std::make_unique<AnsweringForm>(0);
        });
        // Boot and power-off are registered although no request may open them: were one opened by
        // mistake, `opened` would name it, while a missing entry would look the same as a refusal.
        FormTable::add(form_key::Boot, []() -> std::unique_ptr<Form> {
            opened = "boot";
            return std::make_unique<AnsweringForm>(0);
        });
        FormTable::add(form_key::PowerOff, [](PowerOffRequest) -> std::unique_ptr<Form> {
            opened = "powerOff";
            return std::make_unique<AnsweringForm>(0);
        });
        FormTable::add(form_key::HelpPage, [](PagePath path) -> std::unique_ptr<Form> {
            opened = std::string("page:") + (path.path ? path.path : "(null)");
            return std::make_unique<AnsweringForm>(0);
        });
        opened.clear();
    }
    void TearDown() override
    {
        // The factories go first, then the rest in the reverse order of SetUp, with the font
        // released last.
        FormTable::clear();
        harness.reset();
        display.reset();
        engineStarter.reset();
        LuaTestHost::TearDown();
    }

    static void request(const char* path)
    {
        ExternalViewRequest& pending = externalViewRequest();
        // strncpy fills the rest of the count with zeros, so a short path leaves no tail of a
        // longer one before it.
        std::strncpy(pending.path, path, sizeof pending.path - 1);
        pending.appId = 0; // the firmware's own request, whatever a test before left
        pending.waiting = true;
    }

    std::unique_ptr<Font> engineStarter;
    std::unique_ptr<DisplayDriver> display;
    std::unique_ptr<LoopHarness> harness;
};

TEST_F(LuaExternalViewTest, KeysPicturesAndPagesOpenTheirFormsInsideTheWorkingFolder)
{
    writeFile("Help/notes.txt", "Some notes");
    // A leading colon selects a form by key; anything else is a path whose extension picks the
    // viewer in either letter case, and an empty `opens` means refused. The last paths carry
    // extensions that would otherwise open, so only their location can refuse them:
    // "Img/../../outside.htm" enters one folder and climbs two, ending above the working folder.
    struct Case
    {
        const char* path;
        const char* opens;
    } cases[] = {
        {":microphone", "microphone"},
        {":images", "images:(null)"},
        {":noSuchForm", ""},
        {":Microphone", ""}, // keys are matched exactly
        {":boot", ""},       // the loop's own forms
        {":powerOff", ""},
        {"./Img/Plane.PNG", "images:./Img/Plane.PNG"},
        {"Img/glider.jpeg", "images:Img/glider.jpeg"},
        {"Img/glider.Jpg", "images:Img/glider.Jpg"},
        {"Audio/song.wav", ""},
        {"Audio/SONG.Mp3", ""},
        {"Help/notes.txt", "page:Help/notes.txt"},
        {"Help/index.HTM", "page:Help/index.HTM"},
        {"Help/index.html", "page:Help/index.html"},
        {"Apps/tool.lua", ""},
        {"picture", ""},
        {"../outside.png", ""},
        {"Img/../../outside.htm", ""},
        {"/etc/passwd.txt", ""},
        {"C:/Img/a.png", ""},
        {"Img\\a.png", ""},
    };
    for (const Case& c : cases) {
        opened.clear();
        request(c.path);
        openPendingExternal();
        EXPECT_EQ(opened, c.opens) << c.path;
        // A refused request is used up as well, otherwise it would be tried again on each pass.
        EXPECT_FALSE(externalViewRequest().waiting);
        EXPECT_EQ(harness->manager.formCount(), 0) << c.path;
    }
}

TEST_F(LuaExternalViewTest, NothingWaitingOpensNothingAndTheRequestIsTakenOnce)
{
    // A path alone is not a request: the key is a valid one, and only the cleared flag keeps it
    // from opening.
    std::strcpy(externalViewRequest().path, ":microphone");
    externalViewRequest().waiting = false;
    openPendingExternal();
    EXPECT_EQ(opened, "");
    request(":microphone");
    openPendingExternal();
    opened.clear();
    openPendingExternal();
    EXPECT_EQ(opened, "");
}

// What Lua asked to show goes with it: a request still waiting once its end
// is pending (Lua closing and running its destroy pass, a reload asked for)
// opens nothing.
TEST_F(LuaExternalViewTest, ARequestWaitingWhenLuaEndsOpensNothing)
{
    struct Case
    {
        const char* name;
        void (*end)(LoopHarness& harness, bool ends);
    } cases[] = {
        {"closing", [](LoopHarness&, bool ends) { setLuaClosing(ends); }},
        {"reload asked",
         [](LoopHarness& harness, bool ends) { harness.services.luaReloadRequested = ends; }},
    };
    for (const Case& c : cases) {
        opened.clear();
        request("Help/index.htm");
        c.end(*harness, true);
        openPendingExternal();
        // The end is taken back before the checks, so the next case starts with Lua running. The
        // request must not survive it: the flag is expected to be cleared, not kept for later.
        c.end(*harness, false);
        EXPECT_EQ(opened, "") << c.name;
        EXPECT_FALSE(externalViewRequest().waiting) << c.name;
    }
}

TEST_F(LuaExternalViewTest, ARequestPlacedWhileAViewIsOpenWaitsForTheNextPass)
{
    // This entry takes the place of the fixture's microphone. It appends to `opened`, so opening
    // twice in one pass would show as "microphone;microphone;".
    FormTable::add(form_key::Microphone, []() -> std::unique_ptr<Form> {
        opened += "microphone;";
        request("Img/next.png"); // an application running in the form's ticks
        return std::make_unique<AnsweringForm>(0);
    });
    request(":microphone");
    openPendingExternal();
    EXPECT_EQ(opened, "microphone;");
    // The new request was placed while the first was still being opened, so the flag has to be
    // cleared before the form is made; clearing it afterwards would lose this request.
    EXPECT_TRUE(externalViewRequest().waiting);
    openPendingExternal();
    EXPECT_EQ(opened, "images:Img/next.png");
}

} // namespace
