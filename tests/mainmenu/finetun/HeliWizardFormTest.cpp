#include "mainmenu/finetun/HeliTuningTestSupport.h"

#include "devices/registry/DeviceRegistry.h"
#include "gui/Frame.h"
#include "gui/MenuPositions.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/finetun/CurveEditForm.h"
#include "mainmenu/finetun/HeliWizardForm.h"
#include "mainmenu/finetun/SpiritUnit.h"
#include "model/record/ModelEdit.h"
#include "model/tick/SwashMixer.h"
#include "platform/String.h"
#include "support/GoldenImage.h"

#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, int> openings;

// A screen of another key: counted, closed at its first update.
template <const auto& Key, typename... Argument> std::unique_ptr<Form> standIn(Argument...)
{
    ++openings[Key.name];
    return std::make_unique<AnsweringForm>(0);
}

// A working folder whose files the test writes.
class DeviceFolder : public ScratchFolder
{
public:
    using TempWorkDir::writeFile;
};

using Item = HeliWizardForm::Item;

// A helicopter with throttle and pitch curves shared by all flight modes,
// the screens the page opens replaced by stand-ins.
class HeliWizardFormTest : public HeliTuningFixture
{
protected:
    void SetUp() override
    {
        HeliTuningFixture::SetUp();
        addFunctions({{FunctionId::Throttle, "Throttle"}, {FunctionId::Collective, "Pitch"}});
        openings.clear();
        FormTable::add(form_key::SwashMix, standIn<form_key::SwashMix, EditedModel>);
        FormTable::add(form_key::FMode, standIn<form_key::FMode>);
        FormTable::add(form_key::FuncCurve, standIn<form_key::FuncCurve>);
        FormTable::add(form_key::Gyro, standIn<form_key::Gyro>);
        FormTable::add(form_key::Governor, standIn<form_key::Governor>);
        FormTable::add(form_key::DevExplorer, standIn<form_key::DevExplorer>);
        FormTable::add(form_key::RxOutput, standIn<form_key::RxOutput>);
        FormTable::add(form_key::Trainer, standIn<form_key::Trainer>);
        model().modified = 0;
    }

    static std::vector<int> items(const HeliWizardForm& form)
    {
        std::vector<int> codes;
        for (int row = 0; row < form.itemCount(); ++row)
            codes.push_back(form.itemAt(row));
        return codes;
    }
    static int rowOf(const HeliWizardForm& form, Item item)
    {
        for (int row = 0; row < form.itemCount(); ++row)
            if (form.itemAt(row) == static_cast<uint8_t>(item))
                return row;
        // Means the item is not listed. enterAt() passes the result on unchecked, so it may be
        // used only for rows the page shows.
        return -1;
    }
    // Presses Enter on the row of `item` at `atMs` (held 100 ms).
    void enterAt(HeliWizardForm& form, Item item, int64_t atMs)
    {
        harness->at(atMs - 50, [&form, item] { form.list()->childAt(rowOf(form, item))->focus(); });
        press(KEY_ENTER, atMs);
    }
    static std::vector<std::string> labels()
    {
        std::vector<std::string> out;
        for (int m = 0; m < model().flightModeCount; ++m)
            out.emplace_back(model().flightModes[m].label.c_str());
        return out;
    }
};

TEST_F(HeliWizardFormTest, RowsForTheHelicopter)
{
    // Code 3 leads the list for a mixed swash unless rotorDirection is set: then 10 takes its
    // place, with a mixed or an unmixed swash. Code 9 follows at the end when the governor option
    // is on.
    const struct
    {
        int32_t swash;
        uint8_t heli;
        bool governor;
        std::vector<int> codes;
    } cases[] = {
        {0, 0, false, {3, 4, 5, 6, 7, 8}},
        {SwashType::Unmixed, 0, false, {4, 5, 6, 7, 8}},
        {SwashType::Unmixed, 1, false, {10, 4, 5, 6, 7, 8}},
        {1, 1, true, {10, 4, 5, 6, 7, 8, 9}},
        {1, 0, true, {3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        model().swashType = c.swash;
        model().rotorDirection = c.heli;
        {
            const ModelEdit edit(model());
            model().setGlobalOption(Model::OptGovernor, c.governor);
        }
        HeliWizardForm form;
        EXPECT_EQ(items(form), c.codes) << c.swash << " " << int(c.heli) << " " << c.governor;
        EXPECT_EQ(form.itemAt(form.itemCount()), 0);
    }
    HeliWizardForm form;
    const auto* throttle =
        static_cast<TextLabel*>(form.list()->childAt(rowOf(form, Item::ThrottleCurve)));
    EXPECT_STREQ(throttle->text.c_str(), " - Throttle curve ");
    EXPECT_TRUE(throttle->textFlags & TextLabel::ShowMarker);
}

TEST_F(HeliWizardFormTest, OpensForHelicoptersOnly)
{
    for (int32_t type : {Model::TypeHelicopter, Model::TypeAircraft, Model::TypeMulticopter}) {
        model().modelType = type;
        harness = std::make_unique<LoopHarness>();
        const int64_t closed =
            runScreen<HeliWizardForm>(new HeliWizardForm, [](HeliWizardForm&) {});
        // A helicopter's page stays until runScreen() closes it at its default of 3000 ms; for the
        // other two types it has to close by itself before 100 ms.
        EXPECT_EQ(closed < 100, type != Model::TypeHelicopter) << type;
    }
}

TEST_F(HeliWizardFormTest, IdleUpFlightModes)
{
    // With one or two flight modes the page asks. Yes appends three, so 2 become 5, and No leaves
    // them; with three already there it neither asks nor adds.
    const struct
    {
        int modes;
        uint32_t answer; // KEY_5 yes, KEY_1 no, 0: not asked
        std::vector<std::string> labels;
    } cases[] = {
        {2, KEY_5, {"Default", "FM1", "Idle 3", "Idle 2", "Idle 1"}},
        {1, KEY_5, {"Default", "Idle 3", "Idle 2", "Idle 1"}},
        {2, KEY_1, {"Default", "FM1"}},
        {3, 0, {"Default", "FM1", "FM2"}},
    };
    for (const auto& c : cases) {
        resetModel();
        model().modelType = Model::TypeHelicopter;
        addFlightModes(c.modes);
        // Flight mode 0 gets a delay and a switch so that the checks below can tell a new flight
        // mode from a plain copy of it.
        model().flightModes[0].delay = 30;
        model().flightModes[0].modeSwitch.assignInput(4, 5, 0);
        openings.clear();
        harness = std::make_unique<LoopHarness>();
        auto* form = new HeliWizardForm;
        enterAt(*form, Item::FlightModes, 300);
        if (c.answer)
            press(c.answer, 800);
        enterAt(*form, Item::FlightModes, 1500); // asks nothing the second time
        runScreen<HeliWizardForm>(
            form, [](HeliWizardForm&) {}, 2500);
        EXPECT_EQ(labels(), c.labels) << c.modes << " " << c.answer;
        // Two openings are expected after a No as well: with the count still at 2, it is the
        // earlier answer that keeps the page from asking again.
        EXPECT_EQ(openings[":fMode"], 2) << c.modes << " " << c.answer;
        const int last = model().flightModeCount - 1;
        if (last >= c.modes) {
            EXPECT_EQ(model().flightModes[last].delay, 0);
            EXPECT_FALSE(model().flightModes[last].modeSwitch.isAssigned());
            EXPECT_NE(model().flightModes[last].id, model().flightModes[0].id);
            EXPECT_EQ(model().modified, 1);
        }
    }
}

TEST_F(HeliWizardFormTest, CurvesAskOnceEachToBecomeSeparate)
{
    auto* form = new HeliWizardForm;
    std::vector<bool> editorOpen;
    const auto checkEditor = [&] {
        // The cast gives null unless the curve editor is on top. Escape follows 10 ms later to
        // close it, which must be over before the next Enter is due on the page.
        editorOpen.push_back(dynamic_cast<CurveEditForm*>(harness->manager.topForm()) != nullptr);
        harness->holdKey(KEY_ESC, harness->clock.now + 10, harness->clock.now + 110);
    };
    enterAt(*form, Item::ThrottleCurve, 300);
    press(KEY_5, 700); // Yes: separate per flight mode
    harness->at(1000, checkEditor);
    enterAt(*form, Item::ThrottleCurve, 1500); // asks nothing now
    harness->at(1800, checkEditor);
    enterAt(*form, Item::PitchCurve, 2500);
    press(KEY_1, 2900); // No: stays shared
    harness->at(3200, checkEditor);
    runScreen<HeliWizardForm>(
        form, [](HeliWizardForm&) {}, 4000);
    EXPECT_EQ(editorOpen, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(model().findFunction(FunctionId::Throttle)->flags &
                 ModelFunction::FlagGlobalCurve);
    EXPECT_TRUE(model().findFunction(FunctionId::Collective)->flags &
                ModelFunction::FlagGlobalCurve);
    EXPECT_EQ(model().modified, 1) << "the choice is saved with the model";
    EXPECT_FALSE(reloaded()->findFunction(FunctionId::Throttle)->flags &
                 ModelFunction::FlagGlobalCurve);
}

TEST_F(HeliWizardFormTest, KeysAndEntries)
{
    {
        const ModelEdit edit(model());
        model().setGlobalOption(Model::OptGovernor, true);
    }
    auto* form = new HeliWizardForm;
    press(KEY_2, 200);
    press(KEY_3, 500);
    press(KEY_MENU, 800);
    enterAt(*form, Item::SwashMix, 1100);
    enterAt(*form, Item::FunctionCurves, 1400);
    enterAt(*form, Item::Gyro, 1700);
    press(KEY_UP, 2000); // the next row: Governor
    press(KEY_ENTER, 2300);
    press(KEY_1, 2600);
    const int64_t closed = runScreen<HeliWizardForm>(
        form, [](HeliWizardForm&) {}, 5000);
    EXPECT_LT(closed, 2800) << "F1 closes";
    for (const char* key :
         {":rxOutput", ":trainer", ":swashMix", ":funcCurve", ":gyro", ":governor"})
        EXPECT_EQ(openings[key], 1) << key;
    // The page remembers the row used last. Its index is taken from a second form: with the codes
    // 3 to 9 listed, Governor is row 6.
    EXPECT_EQ(menuPosition(MenuPositionEntry), rowOf(HeliWizardForm(), Item::Governor));
}

TEST_F(HeliWizardFormTest, SafeDeviceNames)
{
    // A name becomes part of a file name. It may hold 12 characters at most: the 12 of
    // "Spirit+_2-bc" pass and one more fails. Letters, digits, plus, minus and underscore pass; an
    // empty name, dots, slashes, colons, asterisks, control characters and bytes above 0x7e do
    // not.
    const struct
    {
        const char* name;
        bool safe;
    } cases[] = {{"SPIRIT", true},       {"Spirit+_2-bcd", false},
                 {"Spirit+_2-bc", true}, {"", false},
                 {"SPIRIT.x", false},    {"SPIRIT/../a", false},
                 {"SPIRIT\\a", false},   {"SPIRIT\x01", false},
                 {"SPIRIT\x7f", false},  {"SPIRIT\xc3\xa9", false},
                 {"SPIRIT:x", false},    {"SPIRIT*", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isSafeDeviceName(c.name), c.safe) << c.name;
}

TEST_F(HeliWizardFormTest, SpiritSettingsFile)
{
    // Used as an object, not as a fixture, so SetUp() and TearDown() are called by hand. The
    // checks between them are EXPECTs, which go on after a failure, so TearDown() is still
    // reached.
    DeviceFolder folder;
    folder.SetUp();
    folder.writeFile("Devices/spirit B.jsn", "{}");
    folder.writeFile("Devices/SPIRIT A.jsn", "{}");
    folder.writeFile("Devices/SPIRIT E.jsn", "");
    // Matching the start of the name ignores case. With two units that both have a file, the one
    // added last wins, here also the higher id. An empty file counts as none, and "SPIRI" is too
    // short to match.
    const struct
    {
        std::vector<std::pair<uint32_t, const char*>> devices;
        bool found;
        const char* path;
    } cases[] = {
        {{{0x100, "SPIRIT A"}, {0x200, "spirit B"}}, true, "./Devices/spirit B.jsn"},
        {{{0x200, "spirit B"}, {0x300, "Receiver"}}, true, "./Devices/spirit B.jsn"},
        {{{0x100, "SPIRIT E"}}, false, nullptr},
        {{{0x100, "SPIRIT Z"}}, false, nullptr},
        {{{0x100, "SPIRIT.jsn"}}, false, nullptr},
        {{{0x100, "SPIRIT/../A"}}, false, nullptr},
        {{{0x100, "SPIRI"}}, false, nullptr},
        {{}, false, nullptr},
    };
    for (const auto& c : cases) {
        DeviceRegistry registry;
        for (const auto& [id, name] : c.devices)
            registry.addDevice(id, 0, 0, 0, 0, 0, 0, name);
        String path;
        EXPECT_EQ(findSpiritSettingsFile(registry, path), c.found) << c.devices.size();
        if (c.path) {
            EXPECT_STREQ(path.c_str(), c.path);
        }
    }

    // Without a settings file the entry opens the Device Explorer; with one
    // it opens nothing (the device settings screen is not part of this
    // program yet).
    model().rotorDirection = 1;
    for (bool withFile : {false, true}) {
        deviceRegistry().reset(true);
        if (withFile)
            deviceRegistry().addDevice(0x100, 0, 0, 0, 0, 0, 0, "SPIRIT A");
        openings.clear();
        harness = std::make_unique<LoopHarness>();
        auto* form = new HeliWizardForm;
        // This row is listed because rotorDirection is 1; without it rowOf() would give -1.
        enterAt(*form, Item::FlybarlessUnit, 300);
        runScreen<HeliWizardForm>(
            form, [](HeliWizardForm&) {}, 1000);
        EXPECT_EQ(openings[":devExplorer"], withFile ? 0 : 1);
    }
    // The page reads this shared registry, so the unit must not stay in it for later tests.
    deviceRegistry().reset(true);
    folder.TearDown();
}

TEST_F(HeliWizardFormTest, RegisteredAndLooksRight)
{
    registerFineTuningForms();
    std::unique_ptr<Form> created(FormTable::create(form_key::HeliWizard));
    EXPECT_NE(dynamic_cast<HeliWizardForm*>(created.get()), nullptr);

    // With no position stored, building the form is enough to set it to the first row.
    setMenuPosition(MenuPositionEntry, MenuPositionNone);
    HeliWizardForm fresh;
    EXPECT_EQ(menuPosition(MenuPositionEntry), 0) << "nothing remembered";

    {
        const ModelEdit edit(model());
        model().setGlobalOption(Model::OptGovernor, true);
    }
    // Stored before the form is built, since the constructor already looks at it.
    setMenuPosition(MenuPositionEntry, 2);
    HeliWizardForm form;
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("heli_tuning"));
}

} // namespace
