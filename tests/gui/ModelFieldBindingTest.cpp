/*
 * Binds widgets to fields of a Model, drives them with key events or direct notifications, and
 * looks at what ends up in the model. A large table runs one scenario over the widget kinds: show
 * the field, change it as a user would, then read the field and the modified mark. Later tests use
 * a single widget for finer rules: a store that changes nothing, the lock around the setter,
 * reloading without writing back, and repeated toggling. The model is a fixture member set before
 * binding, because the binding reads it to fill the widget.
 */
#include "LoopHarness.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/ModelFieldBinding.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Datebox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Textbox.h"
#include "gui/widgets/Timebox.h"
#include "model/record/Model.h"
#include "platform/String.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Gives each test its own model with modified at 0 and brackets it with lock checks, so a binding
// that leaves the model locked fails in the test that caused it.
class ModelFieldBindingTest : public LoopFixture
{
protected:
    void SetUp() override
    {
        LoopFixture::SetUp();
        // A lock left over from earlier would make the lock expectations in the tests meaningless,
        // so the test stops here instead of running on.
        ASSERT_FALSE(Model::isLocked());
        model.modified = 0;
    }
    void TearDown() override
    {
        // Checked before the base class tears down, while the state is still what the test body
        // left.
        EXPECT_FALSE(Model::isLocked());
        LoopFixture::TearDown();
    }

    Model model;
};

// Three labels for indexes 0 to 2; the Selectbox tests pass the count 3 separately, so a change
// here must be matched there.
const char* const Items[] = {"Off", "Slow", "Fast"};

// One kind of widget bound to a model field: what the binding shows first,
// the user's change and what it leaves in the model.
struct WidgetCase
{
    const char* name;
    // Builds the widget, binds it and answers it.
    std::function<FormComponent*(Model&)> bind;
    // True when the widget shows the field's starting value.
    std::function<bool(FormComponent&)> showsStart;
    // Changes the widget as the user does.
    std::function<void(FormComponent&)> change;
    // True when the model holds the changed value.
    std::function<bool(const Model&)> stored;
};

TEST_F(ModelFieldBindingTest, EveryWidgetKindShowsItsFieldAndStoresTheUsersChange)
{
    // The functions take the model and widget as parameters and capture nothing, so one model
    // serves the whole table. Each bind function writes the starting value first and then binds,
    // since the widget is filled from the field.
    const WidgetCase cases[] = {
        {"Intbox",
         [](Model& m) {
             // The box is constructed with 150 as a limit and 0 as a number, so finding 40 in it
             // shows that the value came from the field.
             m.servoAngle = 40;
             auto* box = new Intbox(30, 150, 0, 1, 4, nullptr, fontForRole(0));
             bindModelField(
                 *box, m, [](const Model& r) { return r.servoAngle; },
                 [](Model& r, int32_t v) { r.servoAngle = uint8_t(v); });
             return box;
         },
         [](FormComponent& w) { return static_cast<Intbox&>(w).value == 40; },
         [](FormComponent& w) {
             // Enter comes before the arrow key, which then moves the value by one step: 40
             // becomes 41, and the setter narrows it to uint8_t for the field.
             w.handleEvent(KEY_ENTER, 1);
             w.handleEvent(KEY_UP, 1);
         },
         [](const Model& m) { return m.servoAngle == 41; }},
        {"Selectbox",
         [](Model& m) {
             // Starting at index 1 leaves room for one step up, to 2, the last of the three items.
             m.gimbalMode = 1;
             auto* box = new Selectbox(Items, 3, fontForRole(0), false);
             bindModelField(
                 *box, m, [](const Model& r) { return r.gimbalMode; },
                 [](Model& r, int v) { r.gimbalMode = uint8_t(v); });
             return box;
         },
         [](FormComponent& w) { return static_cast<Selectbox&>(w).selected == 1; },
         [](FormComponent& w) {
             w.handleEvent(KEY_ENTER, 1);
             w.handleEvent(KEY_UP, 1);
         },
         [](const Model& m) { return m.gimbalMode == 2; }},
        {"Buttonbox check box",
         [](Model& m) {
             m.backgroundShown = 0;
             // The case returns the row and not the box: the loop then owns and deletes the row,
             // and the other functions reach the box through childAt(0).
             auto* row = new Row();
             auto* box = new Buttonbox(nullptr, nullptr, fontForRole(0));
             row->addChild(box);
             bindModelField(
                 *box, m, [](const Model& r) { return r.backgroundShown != 0; },
                 [](Model& r, bool on) { r.backgroundShown = on ? 1 : 0; });
             return row;
         },
         [](FormComponent& w) {
             // The child is tested for null before the cast is used. A field of 0 must show as the
             // Cross icon, which is how the binding displays an unchecked box.
             return w.childAt(0) &&
                    static_cast<Buttonbox*>(w.childAt(0))->icon == &builtinIcon(BuiltinIcon::Cross);
         },
         [](FormComponent& w) { w.childAt(0)->handleEvent(KEY_ENTER, 1); },
         [](const Model& m) { return m.backgroundShown == 1; }},
        {"Textbox",
         [](Model& m) {
             m.name.assign("Glider");
             auto* box = new Textbox(String(), 20, fontForRole(0), false);
             bindModelField(
                 *box, m, [](const Model& r) { return r.name; },
                 [](Model& r, const String& v) { r.name.assign(v); });
             return box;
         },
         [](FormComponent& w) {
             // Both sides are compared as std::string so that the characters count and not the
             // pointers.
             return std::string(static_cast<Textbox&>(w).text.c_str()) == "Glider";
         },
         [](FormComponent& w) {
             // As the keyboard leaves it when it closes.
             static_cast<Textbox&>(w).text.assign("Trainer");
             // Assigning the text directly bypasses the key handling, so the handler has to be
             // notified by hand; without this call nothing would reach the model.
             w.notifyHandler();
         },
         [](const Model& m) { return std::string(m.name.c_str()) == "Trainer"; }},
        {"Inputbox",
         [](Model& m) {
             // The start and the changed source differ in kind alone, first + 2 against first + 5,
             // so comparing the kind is enough to tell them apart.
             m.trainerSwitch.assignSource(SwitchItem::KindLogicalSwitchFirst + 2, 0, 0);
             auto* box = new Inputbox(nullptr, fontForRole(0));
             bindModelField(
                 *box, m, [](const Model& r) { return r.trainerSwitch; },
                 [](Model& r, const SwitchItem& v) { r.trainerSwitch = v; });
             return box;
         },
         [](FormComponent& w) {
             return static_cast<Inputbox&>(w).source.kind == SwitchItem::KindLogicalSwitchFirst + 2;
         },
         [](FormComponent& w) {
             // As the source dialog leaves it when it closes.
             static_cast<Inputbox&>(w).source.assignSource(SwitchItem::KindLogicalSwitchFirst + 5,
                                                           0, 0);
             // As with the text box, the source was written straight into the widget, and this
             // notification is what makes the binding store it.
             w.notifyHandler();
         },
         [](const Model& m) {
             return m.trainerSwitch.kind == SwitchItem::KindLogicalSwitchFirst + 5;
         }},
        {"Datebox",
         [](Model& m) {
             m.servoAngle = 5; // the month of a date in the field's own year
             // Built with a date that differs from the field's in year, month and day, so all
             // three parts must have been replaced by the binding for the start check to pass.
             auto* box = new Datebox(2020, 1, 1, fontForRole(0));
             bindModelField(
                 *box, m,
                 [](const Model& r) {
                     // Year and day are fixed here and the setter keeps the month alone, so the
                     // single uint8_t field can stand for a whole date: May 9 goes in, June leaves
                     // 6.
                     return CalendarDate{2024, r.servoAngle, 9};
                 },
                 [](Model& r, const CalendarDate& d) { r.servoAngle = d.month; });
             return box;
         },
         [](FormComponent& w) {
             const auto& box = static_cast<Datebox&>(w);
             return box.year == 2024 && box.month == 5 && box.day == 9;
         },
         [](FormComponent& w) {
             w.handleEvent(KEY_ENTER, 1); // the year
             w.handleEvent(KEY_ENTER, 1); // the month
             w.handleEvent(KEY_UP, 1);
         },
         [](const Model& m) { return m.servoAngle == 6; }},
        {"Timebox",
         [](Model& m) {
             m.swashRingValue = 10; // seconds
             auto* box = new Timebox(true, 0, fontForRole(0));
             // The getter and setter convert between the field's seconds and the box's
             // milliseconds: 10 is shown as 10000, one second more gives 11000, and dividing by
             // 1000 stores 11.
             bindModelField(
                 *box, m, [](const Model& r) { return int32_t(r.swashRingValue) * 1000; },
                 [](Model& r, int32_t ms) { r.swashRingValue = uint8_t(ms / 1000); });
             return box;
         },
         [](FormComponent& w) { return static_cast<Timebox&>(w).milliseconds() == 10000; },
         [](FormComponent& w) {
             // Four presses are needed before the arrow key acts on the seconds; one press fewer
             // would change the minutes.
             w.handleEvent(KEY_ENTER, 1); // the sign
             w.handleEvent(KEY_ENTER, 1); // the hours
             w.handleEvent(KEY_ENTER, 1); // the minutes
             w.handleEvent(KEY_ENTER, 1); // the seconds
             w.handleEvent(KEY_UP, 1);
         },
         [](const Model& m) { return m.swashRingValue == 11; }},
    };
    // All cases share the fixture's model, so modified is reset for each one and the widget is
    // destroyed at the end of its round, before the next case binds to the same model.
    for (const WidgetCase& c : cases) {
        SCOPED_TRACE(c.name);
        model.modified = 0;
        std::unique_ptr<FormComponent> widget(c.bind(model));
        EXPECT_TRUE(c.showsStart(*widget));
        // The bind function writes the field directly, which does not touch modified; a nonzero
        // value here would mean that the binding stored while it was filling the widget.
        EXPECT_EQ(model.modified, 0) << "showing the field is no change";
        c.change(*widget);
        EXPECT_FALSE(Model::isLocked());
        EXPECT_TRUE(c.stored(model));
        // The extra Enter presses in the date and time cases must leave no trace in modified; the
        // value is 1 after the whole key sequence.
        EXPECT_EQ(model.modified, 1);
    }
}

// Shows that the modified mark depends on the field's value before and after the setter, not on
// the setter having run.
TEST_F(ModelFieldBindingTest, ANotificationThatLeavesTheFieldAsItWasMarksNothing)
{
    model.motorCount = 4;
    Intbox box(0, 9, 0, 1, 1, nullptr, fontForRole(0));
    int stores = 0;
    bindModelField(
        box, model, [](const Model& m) { return m.motorCount; },
        [&stores](Model& m, int32_t v) {
            ++stores;
            m.motorCount = uint8_t(v > 4 ? 4 : v); // the model caps the value
        });
    box.handleEvent(KEY_ENTER, 1);
    // The box goes from 4 to 5 and the setter runs once, but the cap puts 4 back into the field,
    // so the model counts as unchanged.
    box.handleEvent(KEY_UP, 1);
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(model.motorCount, 4);
    EXPECT_EQ(model.modified, 0);
    // The box still holds 5 after the capped store. The first press gives 4, which equals the
    // field, and the second gives 3, which is the change that marks the model. Had the box been
    // reset to 4, two presses would have ended at 2.
    box.handleEvent(KEY_DOWN, 1);
    box.handleEvent(KEY_DOWN, 1);
    EXPECT_EQ(model.motorCount, 3);
    EXPECT_EQ(model.modified, 1);
}

// Records the lock state inside both callbacks. The order of the entries matters as much as their
// values: the setter first with the lock held, then the after-store callback with it released, so
// that callback can take the lock itself.
TEST_F(ModelFieldBindingTest, TheSetterRunsUnderTheLockAndAfterStoreAfterItsRelease)
{
    Selectbox box(Items, 3, fontForRole(0), false);
    std::vector<bool> lockedIn;
    bindModelField(
        box, model, [](const Model& m) { return m.gimbalMode; },
        [&lockedIn](Model& m, int v) {
            lockedIn.push_back(Model::isLocked());
            m.gimbalMode = uint8_t(v);
        },
        [&lockedIn] { lockedIn.push_back(Model::isLocked()); });
    box.handleEvent(KEY_ENTER, 1);
    box.handleEvent(KEY_UP, 1);
    // Two entries also mean that the Enter press stored nothing; only one of the two keys led to a
    // store.
    EXPECT_EQ(lockedIn, (std::vector<bool>{true, false}));
}

// Division loses the last digit, so any write-back would be visible: 57 shows as 5 and would
// return as 50, 83 shows as 8 and would return as 80.
TEST_F(ModelFieldBindingTest, LoadingShowsTheFieldWithoutWritingItBack)
{
    // A lossy view: the box shows tenths of the stored value.
    model.swashRingValue = 57;
    Intbox box(0, 100, 0, 1, 3, nullptr, fontForRole(0));
    int stores = 0;
    bindModelField(
        box, model, [](const Model& m) { return m.swashRingValue / 10; },
        [&stores](Model& m, int32_t v) {
            ++stores;
            m.swashRingValue = uint8_t(v * 10);
        });
    EXPECT_EQ(box.value, 5);
    model.swashRingValue = 83;
    // Reloading runs the getter again and puts the result into the box without notifying, which is
    // why the store count stays at 0 and 83 survives.
    EXPECT_TRUE(loadModelField(box));
    EXPECT_EQ(box.value, 8);
    EXPECT_EQ(stores, 0);
    EXPECT_EQ(model.swashRingValue, 83);
    EXPECT_EQ(model.modified, 0);

    Intbox unbound(0, 100, 0, 1, 3, nullptr, fontForRole(0));
    // A box that was never bound has no getter to run, and the call reports this with false
    // instead of failing.
    EXPECT_FALSE(loadModelField(unbound));
}

// Starts from a checked field, the opposite of the table's case, and presses three times so that
// both directions are covered.
TEST_F(ModelFieldBindingTest, ACheckBoxTogglesItsFieldAtEveryPress)
{
    Row row;
    auto* box = new Buttonbox(nullptr, nullptr, fontForRole(0));
    row.addChild(box);
    model.backgroundShown = 1;
    bindModelField(
        *box, model, [](const Model& m) { return m.backgroundShown != 0; },
        [](Model& m, bool on) { m.backgroundShown = on ? 1 : 0; });
    EXPECT_EQ(box->icon, &builtinIcon(BuiltinIcon::Ok));
    for (const uint8_t expected : {0, 1, 0}) {
        box->handleEvent(KEY_ENTER, 1);
        EXPECT_EQ(model.backgroundShown, expected);
        // The box's own isChecked stays 0 throughout: the state lives in the model field, and the
        // icon is what shows it.
        EXPECT_EQ(box->isChecked, 0);
        EXPECT_EQ(box->icon, &builtinIcon(expected ? BuiltinIcon::Ok : BuiltinIcon::Cross));
    }
}

} // namespace
