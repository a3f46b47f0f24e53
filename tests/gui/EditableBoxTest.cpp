#include "ValueBoxTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Datebox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Timebox.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The same key scripts run against every value box through its public
// interface. Boxes of one kind must agree on every script; the two kinds
// agree on the keys they share and differ where their expectations say.

namespace {

using namespace value_box_test;

// Every box shows Start in the part editing starts on, whose lower limit
// is 0; a long Enter press loads Default.
constexpr int32_t Start = 5;
constexpr int32_t Default = 2;
constexpr int32_t HourMs = 3600000;
constexpr uint16_t ValueOffset = 100; // values of the ValueSelectbox items
constexpr int ItemCount = 11;
constexpr int KnobRepeat = 5; // a repeat count that must not matter

const char* const Numbers[ItemCount] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
const uint16_t ItemValues[ItemCount] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110};

enum class Kind
{
    Committed, // edits a copy: commit on release, restore on Esc, long press default
    Parts,     // edits live, part by part
};

struct BoxUnderTest
{
    const char* name;
    Kind kind;
    std::function<std::unique_ptr<FormComponent>()> make;
    // The value of the part editing starts on.
    std::function<int32_t(FormComponent&)> shown;
};

template <class Box> Box& as(FormComponent& box)
{
    return static_cast<Box&>(box);
}

const BoxUnderTest Boxes[] = {
    {"Intbox", Kind::Committed,
     [] {
         auto box = std::make_unique<Intbox>(0, 10, Default, 1, 3, nullptr, fontForRole(0));
         box->setValue(Start, true);
         return std::unique_ptr<FormComponent>(std::move(box));
     },
     [](FormComponent& b) { return as<Intbox>(b).value; }},
    {"Selectbox", Kind::Committed,
     [] {
         auto box = std::make_unique<Selectbox>(Numbers, ItemCount, fontForRole(0), false);
         box->select(Start);
         box->defaultIndex = Default;
         return std::unique_ptr<FormComponent>(std::move(box));
     },
     [](FormComponent& b) { return int32_t(as<Selectbox>(b).selected); }},
    {"ValueSelectbox", Kind::Committed,
     [] {
         auto box = std::make_unique<ValueSelectbox>(Numbers, ItemCount, fontForRole(0), true);
         box->values = ItemValues;
         box->selectValue(ValueOffset + Start);
         box->defaultIndex = Default;
         return std::unique_ptr<FormComponent>(std::move(box));
     },
     [](FormComponent& b) { return as<ValueSelectbox>(b).selectedValue() - ValueOffset; }},
    {"Datebox", Kind::Parts,
     [] {
         return std::unique_ptr<FormComponent>(
             std::make_unique<Datebox>(Datebox::FirstYear + Start, 6, 15, fontForRole(0)));
     },
     [](FormComponent& b) { return as<Datebox>(b).year - Datebox::FirstYear; }},
    {"Timebox", Kind::Parts,
     [] {
         return std::unique_ptr<FormComponent>(
             std::make_unique<Timebox>(false, Start * HourMs + 1000, fontForRole(0)));
     },
     [](FormComponent& b) { return int32_t(as<Timebox>(b).hours); }},
};

struct Outcome
{
    const char* handled; // per key: '+' handled, '-' left to the form
    std::vector<int32_t> notified;
    int32_t shownAfter;
    bool editingAfter;
    bool waitsForRelease;
};

// Keys: E Enter, R its release, U/D the rotary keys (u with a repeat count),
// M Menu, X Esc, 1 and 5 the number keys; B is no key but the focus leaving
// the box (shown as '.' among the handled keys).
struct Script
{
    const char* what;
    const char* keys;
    Outcome committed;
    Outcome parts;
    bool disabled = false;
};

const Script Scripts[] = {
    {"keys outside editing belong to the form",
     "UDXMR15",
     {"-------", {}, Start, false, false},
     {"-------", {}, Start, false, false}},
    {"a disabled box takes Enter but does not edit",
     "EU",
     {"+-", {}, Start, false, false},
     {"+-", {}, Start, false, false},
     true},
    {"number keys stay the form's while editing, Menu does not",
     "E15M",
     {"+--+", {}, Start, true, false},
     {"+--+", {}, Start, true, false}},
    {"each knob step is one step, whatever its repeat count",
     "EUuD",
     {"++++", {6, 7, 6}, 6, true, false},
     {"++++", {6, 7, 6}, 6, true, false}},
    {"steps stop at the lower limit",
     "EDDDDDDD",
     {"++++++++", {4, 3, 2, 1, 0}, 0, true, false},
     {"++++++++", {4, 3, 2, 1, 0, 0, 0}, 0, true, false}},
    {"Esc ends editing from the first part",
     "EUUX",
     {"++++", {6, 7, Start}, Start, false, false},
     {"++++", {6, 7}, 7, false, false}},
    {"a short Enter commits on its release",
     "ERUERX",
     {"+-+++-", {6}, 6, false, false},
     {"+-++-+", {6}, 6, true, false}},
    {"a long Enter loads the default and goes on editing",
     "EUEERX",
     {"++++-+", {6, Default, Start}, Start, false, true},
     {"++++-+", {6}, 6, true, false}},
    {"Enter after Enter",
     "EEEE",
     {"++++", {Default}, Default, true, true},
     {"++++", {}, Start, false, true}},
    {"Enter after the focus left on the last part",
     "EEEBE",
     {"+++.+", {Default}, Start, true, true},
     {"+++.+", {}, Start, false, true}},
    {"a key between two Enters is no long press",
     "EEUE",
     {"++++", {6}, 6, true, false},
     {"++++", {Start}, Start, true, false}},
};

int eventOf(char key)
{
    switch (key) {
    case 'E':
        return KEY_ENTER;
    case 'R':
        return KEY_RELEASED;
    case 'U':
    case 'u':
        return KEY_UP;
    case 'D':
        return KEY_DOWN;
    case 'M':
        return KEY_MENU;
    case 'X':
        return KEY_ESC;
    case '1':
        return KEY_1;
    default:
        return KEY_5;
    }
}

class EditableBoxTest : public ValueBoxFixture
{
};

TEST_F(EditableBoxTest, EveryBoxFollowsTheScriptsOfItsKind)
{
    for (const BoxUnderTest& box : Boxes) {
        for (const Script& script : Scripts) {
            SCOPED_TRACE(std::string(box.name) + ": " + script.what);
            harness->manager.tick(); // no key down: no wait for a release
            ASSERT_FALSE(harness->manager.waitingForRelease());
            Frame frame(-1, 5, 0, 0); // so that a disabled box cannot take the focus
            FormComponent* widget = box.make().release();
            frame.addChild(widget);
            widget->setDisabled(script.disabled);
            ValueLog<FormComponent> log{box.shown};
            log.attach(*widget);

            std::string handled;
            for (const char* key = script.keys; *key; ++key) {
                if (*key == 'B') {
                    widget->blur();
                    handled += '.';
                    continue;
                }
                const int repeat = *key == 'u' ? KnobRepeat : 1;
                handled += widget->handleEvent(eventOf(*key), repeat) ? '+' : '-';
            }

            const Outcome& want = box.kind == Kind::Committed ? script.committed : script.parts;
            EXPECT_EQ(handled, want.handled);
            EXPECT_EQ(log.values, want.notified);
            EXPECT_EQ(box.shown(*widget), want.shownAfter);
            EXPECT_EQ(widget->isEditing(), want.editingAfter);
            EXPECT_EQ(harness->manager.waitingForRelease(), want.waitsForRelease);
        }
    }
}

} // namespace
