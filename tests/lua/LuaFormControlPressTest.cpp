// One key press on a control of an application form acts once: every kind of
// control that takes Enter, beside a label in a row, beside another control
// of its kind or directly in the form, is pressed once (a value box edited
// with one step, a pop-up answered), and its change function runs exactly
// once, with the new value.
#include "LuaFormTestSupport.h"

#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/widgets/AudioFilebox.h"
#include "lua/LuaAppForms.h"
#include "model/record/SwitchItem.h"

#include <string>
#include <vector>

namespace {

using LuaFormControlPressTest = LuaFormFixture;

// Pop-ups that give their control a new value and answer Ok.
std::unique_ptr<Form> typeNewText(TextKeyboardRequest request)
{
    // The text is written through the request before the form exists, so it is in place by the
    // time the box receives the answer.
    request.target->assign("Falcon");
    return std::make_unique<AnsweringForm>(1);
}

std::unique_ptr<Form> assignControl(SwitchItem* source)
{
    // Any assignment will do here: the script reports only whether the switch is assigned, not
    // which source it has.
    source->assignProportional(0, 1);
    return std::make_unique<AnsweringForm>(1);
}

std::unique_ptr<Form> chooseFirstFile(AudioFilebox* box)
{
    // Entry 0 is the one the box reports as "...", which is why the audio case expects that text
    // and not a file name.
    box->select(0);
    return std::make_unique<AnsweringForm>(1);
}

TEST_F(LuaFormControlPressTest, EachControlCallsItsChangeFunctionOnceWithTheNewValue)
{
    // These stand in for the real pop-ups, so one Enter on the box is enough to open, fill and
    // confirm them.
    FormTable::add(form_key::TextKeyboard, typeNewText);
    FormTable::add(form_key::InputSelect, assignControl);
    FormTable::add(form_key::AudioFileSelect, chooseFirstFile);
    const struct
    {
        const char* control;
        const char* init; // adds the controls; `record` and `other` are change functions
        // Boxes edited in place take three keys: Enter starts the edit, Up makes one step (5
        // becomes 6, option 1 becomes 2) and Enter accepts it.
        std::vector<uint32_t> keys;
        // Each call adds its value and a semicolon, so a check box acting twice would read
        // "true;false;" and one that never called back would read as empty. A press landing on the
        // wrong box would show as "other true;".
        const char* calls;
    } cases[] = {
        {"check box beside a label",
         "form.addRow(2) form.addLabel({label = 'Beep'}) form.addCheckbox(false, record)",
         {KEY_ENTER},
         "true;"},
        {"check box beside another check box (Enter goes into the row, Up to the second box)",
         "form.addRow(2) form.addCheckbox(false, other) form.addCheckbox(true, record)",
         {KEY_ENTER, KEY_UP, KEY_ENTER},
         "false;"},
        {"check box directly in the form", "form.addCheckbox(true, record)", {KEY_ENTER}, "false;"},
        {"link", "form.addRow(1) form.addLink(record, {label = 'More'})", {KEY_ENTER}, "1;"},
        {"integer box",
         "form.addRow(2) form.addLabel({label = 'Rate'}) form.addIntbox(5, 0, 9, 0, 0, 1, record)",
         {KEY_ENTER, KEY_UP, KEY_ENTER},
         "6;"},
        {"option box",
         "form.addRow(2) form.addLabel({label = 'Mode'})"
         " form.addSelectbox({'a', 'b', 'c'}, 1, false, record)",
         {KEY_ENTER, KEY_UP, KEY_ENTER},
         "2;"},
        {"option box with a list",
         "form.addRow(2) form.addLabel({label = 'Mode'})"
         " form.addSelectbox({'a', 'b', 'c'}, 1, true, record)",
         {KEY_ENTER, KEY_UP, KEY_ENTER},
         "2;"},
        {"text box",
         "form.addRow(2) form.addLabel({label = 'Name'}) form.addTextbox('Glider', 20, record)",
         {KEY_ENTER},
         "Falcon;"},
        {"input box",
         "form.addRow(2) form.addLabel({label = 'Switch'}) form.addInputbox(nil, true, record)",
         {KEY_ENTER},
         "assigned;"},
        {"audio file box",
         "form.addRow(2) form.addLabel({label = 'Sound'}) form.addAudioFilebox('', record)",
         {KEY_ENTER},
         "...;"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // Each case gets a file name of its own, and with it an identifier of its own, because the
        // applications of earlier cases stay listed.
        const std::string name = "press" + std::to_string(++number) + ".lua";
        const int32_t appId = startApp(name, std::string(R"(
            local function shown(v)
              if type(v) == 'userdata' then
                return system.getSwitchInfo(v).assigned and 'assigned' or 'unassigned'
              end
              return tostring(v)
            end
            local function record(v) calls = calls .. shown(v) .. ';' end
            local function other(v) calls = calls .. 'other ' .. shown(v) .. ';' end
            local function init() calls = '' )") +
                                                 c.init + R"( end
            return {init = function() system.registerForm(1, MENU_APPS, 'Press', init) end})");
        // The old harness is destroyed before the new one is built; assigning directly would have
        // both alive for a moment.
        harness.reset();
        harness = std::make_unique<LoopHarness>();
        // Keys are held for 60 and start 300 apart, so each is released well before the next. With
        // three keys they start at 300, 600 and 900, `calls` is read at 1400 and everything closes
        // at 1600.
        int64_t at = 300;
        for (uint32_t key : c.keys) {
            harness->holdKey(key, at, at + 60);
            at += 300;
        }
        std::string beforeClose;
        // The calls are read while the form is still open, so nothing that runs on closing can add
        // to them. Keys, reading and closing are all scheduled before the form is opened below,
        // which runs them.
        harness->at(at + 200, [&] { beforeClose = global("calls"); });
        harness->closeEverythingAt(at + 400);
        ASSERT_TRUE(lua_runtime::openAppMenuForm(appId, 0));
        EXPECT_EQ(beforeClose, c.calls);
    }
    FormTable::clear();
    registerLuaForms();
}

} // namespace
