/*
 * Covers the voice command list and the two screens it opens, one for learning a word and one for
 * the keyword settings. The recognition mode and the enable bits live in the model, while the
 * names and the learning state belong to the application's settings. Command 0 is the keyword and
 * the numbered commands start at 1, so their rows and boxes are offset by one. A stub notes
 * message boxes without opening them, and the test of the linked screens runs on the simulated
 * clock.
 */
#include "mainmenu/MainMenuTestSupport.h"

#include "audio/FeatureSequence.h"
#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Textbox.h"
#include "mainmenu/advprops/AdvPropsRegistration.h"
#include "mainmenu/advprops/VoiceCommandsForm.h"
#include "mainmenu/advprops/VoiceKeywordForm.h"
#include "mainmenu/advprops/VoiceKeywordSettingsForm.h"
#include "support/GoldenImage.h"
#include "support/UiText.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The titles of all boxes asked for since SetUp(). Its size tells a test whether an action asked
// anything.
std::vector<std::string> askedTitles;

// Stands in for the message box: notes the headline and opens nothing, so
// the screen reads the answer the test left in lastResult.
std::unique_ptr<Form> noteMessageBox(MessageBoxRequest request)
{
    askedTitles.emplace_back(request.title ? request.title->c_str() : "");
    return nullptr;
}

class VoiceCommandsFormTest : public MainMenuFixture
{
protected:
    // The stub is added after the real forms are registered, so it is the one in use. The voice
    // settings are part of the global model and are reset to make each test start with recognition
    // off.
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        registerAdvPropsForms();
        FormTable::add(form_key::MessageBox, noteMessageBox);
        askedTitles.clear();
        model().voiceRec = VoiceRecSettings();
    }
    void TearDown() override
    {
        model().voiceRec = VoiceRecSettings();
        // Clears the names of the numbered commands, which start at 1. The changed mark is cleared
        // afterwards, since giving a name sets it.
        for (int c = 1; c < VoiceCommandSet::CommandCount; ++c)
            appConfig().voiceCommands.nameAt(c)->clear();
        appConfig().clearChanged();
        MainMenuFixture::TearDown();
    }
    static Model& model() { return appConfig().model; }
    static void chooseMode(VoiceCommandsForm& form, int mode)
    {
        form.modeBox->select(mode);
        form.modeBox->notifyHandler();
    }
    // Asks the rows in child order, so the result can be indexed with the form's row constants.
    static std::vector<bool> visibleRows(VoiceCommandsForm& form)
    {
        std::vector<bool> rows;
        for (int i = 0; i < form.childCount(); ++i)
            rows.push_back(form.childAt(i)->isVisible());
        return rows;
    }
};

TEST_F(VoiceCommandsFormTest, ModeDecidesTheRowsAndTheFirstChoiceInforms)
{
    VoiceCommandsForm form;
    auto rows = visibleRows(form);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), true), 1) << "off: only the mode row";

    // The information box appears when the mode leaves off, not at every change. The count goes to
    // 1 at off to push-to-talk, stays there for the next two steps and reaches 2 at off to
    // keyword.
    struct Step
    {
        int mode;
        bool switchRow, keywordRow, commands;
        size_t boxesSoFar;
    } steps[] = {
        {1, true, false, true, 1}, // push-to-talk: the information box once
        {2, false, true, true, 1}, // keyword: no box, the old mode was not off
        {0, false, false, false, 1},
        {2, false, true, true, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mode);
        chooseMode(form, s.mode);
        rows = visibleRows(form);
        EXPECT_EQ(rows[VoiceCommandsForm::SwitchRow], s.switchRow);
        EXPECT_EQ(rows[VoiceCommandsForm::KeywordRow], s.keywordRow);
        // One command row checked on behalf of the others.
        EXPECT_EQ(rows[VoiceCommandsForm::FirstCommandRow + 3], s.commands);
        EXPECT_EQ(model().voiceRec.recognitionMode, s.mode);
        EXPECT_EQ(askedTitles.size(), s.boxesSoFar);
    }
    EXPECT_EQ(askedTitles[0], uiText(TextId::VoiceCommands));
}

TEST_F(VoiceCommandsFormTest, EnableMarksAndNamesReachTheModelAndTheSettings)
{
    model().voiceRec.recognitionMode = 1;
    // Bit n belongs to command n, whose box is enableBoxes[n - 1]: bit 5 is shown by box 4.
    model().voiceRec.active = 1 << 5;
    VoiceCommandsForm form;
    EXPECT_TRUE(form.enableBoxes[4]->isChecked);
    Buttonbox* v03 = form.enableBoxes[2];
    v03->isChecked = 1;
    v03->notifyHandler();
    EXPECT_EQ(model().voiceRec.active, (1 << 5) | (1 << 3));
    EXPECT_EQ(v03->icon, &builtinIcon(BuiltinIcon::Ok));
    // Notifying again without touching isChecked clears the bit, so each notification flips the
    // command. The mask goes from 32 to 40 and back to 32, and bit 5 is left alone throughout.
    v03->notifyHandler();
    EXPECT_EQ(model().voiceRec.active, 1 << 5);
    EXPECT_EQ(v03->icon, &builtinIcon(BuiltinIcon::Cross));

    // Box 6 holds the name of command 7. Names are kept in the settings and not in the model, so
    // it is the settings that are marked as changed.
    form.nameBoxes[6]->text.assign("Gear");
    form.nameBoxes[6]->notifyHandler();
    EXPECT_STREQ(appConfig().voiceCommands.name(7).c_str(), "Gear");
    EXPECT_TRUE(appConfig().isChanged());
}

TEST_F(VoiceCommandsFormTest, ResetAsksOnCommandRowsOnly)
{
    // The keyword mode is needed here because only it shows the keyword row.
    model().voiceRec.recognitionMode = 2;
    VoiceCommandsForm form;
    form.focusChild(true, VoiceCommandsForm::ModeRow);
    EXPECT_EQ(form.focusedCommand(), -1);
    EXPECT_TRUE(form.handleEvent(KEY_3, 0));
    EXPECT_TRUE(askedTitles.empty()) << "F3 on the mode row does nothing";
    EXPECT_TRUE(form.update(20) == false);
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::IconDisabled);

    // The keyword row counts as command 0, so it can be reset like the others. The mode row gives
    // -1 and has its key disabled.
    form.focusChild(true, VoiceCommandsForm::KeywordRow);
    EXPECT_EQ(form.focusedCommand(), 0);
    form.update(20);
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::IconKey);
    // The answer No. It has to be set before the key, because the stub returns no form and the
    // screen reads lastResult right after asking.
    harness->manager.lastResult = 0;
    form.handleEvent(KEY_3, 0);
    ASSERT_EQ(askedTitles.size(), 1u);
    EXPECT_EQ(askedTitles[0], uiText(TextId::ResetVoiceCommand));
    form.focusChild(true, VoiceCommandsForm::FirstCommandRow + 2);
    EXPECT_EQ(form.focusedCommand(), 3);
}

TEST_F(VoiceCommandsFormTest, OpensLearnAndSettingsScreensAndCloses)
{
    model().voiceRec.recognitionMode = 1;
    std::unique_ptr<Form> form = FormTable::create(form_key::VoiceCommands);
    ASSERT_NE(form.get(), nullptr);
    std::vector<std::string> tops;
    // Notes which screen is on top, with the detail that matters for it. An unexpected screen adds
    // nothing, and the comparison at the end then fails because an entry is missing.
    auto noteTop = [&] {
        Form* top = harness->manager.topForm();
        if (auto* learn = dynamic_cast<VoiceKeywordForm*>(top))
            tops.push_back("learn " + std::to_string(learn->command()));
        else if (auto* settings = dynamic_cast<VoiceKeywordSettingsForm*>(top))
            tops.push_back(settings->distancesHidden() ? "settings hidden" : "settings");
        else if (dynamic_cast<VoiceCommandsForm*>(top))
            tops.push_back("commands");
    };
    // The raw pointer is taken now because the form is moved into pushForm() later. It stays
    // usable while the manager shows the form. Row FirstCommandRow + 4 is command 5.
    harness->at(100, [shown = form.get()] {
        shown->focusChild(true, VoiceCommandsForm::FirstCommandRow + 4);
    });
    harness->holdKey(KEY_4, 200, 300);
    harness->at(500, noteTop);
    harness->at(550,
                [&] { tops.push_back(appConfig().voiceCommands.isLearning() ? "learning" : "-"); });
    // F5 leaves the learning screen, F2 then opens the settings and Esc closes them. The notes are
    // taken between the key presses, when the screens are at rest.
    harness->holdKey(KEY_5, 600, 700);
    harness->holdKey(KEY_2, 1000, 1100);
    harness->at(1300, noteTop);
    harness->holdKey(KEY_ESC, 1400, 1500);
    harness->at(1700, noteTop);
    harness->holdKey(KEY_5, 1800, 1900);
    // A fallback in case the last F5 does not close the list. The clock check below tells the two
    // apart: F5 comes at 1800 ms, the fallback only at 5000 ms.
    harness->closeEverythingAt(5000);
    harness->manager.pushForm(std::move(form), true);
    EXPECT_LT(harness->clock.now, 3000);
    EXPECT_EQ(tops,
              (std::vector<std::string>{"learn 5", "learning", "settings hidden", "commands"}));
    EXPECT_FALSE(appConfig().voiceCommands.isLearning());
}

TEST_F(VoiceCommandsFormTest, LooksRight)
{
    model().voiceRec.recognitionMode = 1;
    // Bits 1 and 3, so the first and the third command are drawn as enabled.
    model().voiceRec.active = 0b1010;
    appConfig().voiceCommands.nameAt(1)->assign("Gear up");
    VoiceCommandsForm form;
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("voice_commands"));
    // Command 0, so this is the learning screen for the keyword itself.
    VoiceKeywordForm learn(0);
    paintScreen(learn);
    EXPECT_TRUE(matchesGoldenScreen("voice_keyword"));
    VoiceKeywordSettingsForm settings(false);
    // F3 turns to page 1 before painting, so the golden image shows that page.
    settings.handleEvent(KEY_3, 0);
    paintScreen(settings);
    EXPECT_TRUE(matchesGoldenScreen("voice_keyword_settings"));
    EXPECT_EQ(settings.page(), 1);
}

} // namespace
