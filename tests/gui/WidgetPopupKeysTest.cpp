// The shared widgets open their pop-ups through the form table: Enter
// creates the widget's key with the widget (or its value) as the argument,
// and the answer of whatever the table builds reaches the owner.

#include "ValueBoxTestSupport.h"

#include "graphics/Font.h"
#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/OptionSelector.h"
#include "gui/widgets/Selectbox.h"
#include "model/record/DisplayedTelemetry.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <functional>

namespace {

using value_box_test::HostForm;

// What the stand-in pop-ups saw: the argument they were created with.
const void* createdWith = nullptr;

// A pop-up stand-in for a key whose argument is Target*: it remembers the
// argument and answers `Answer` at its first update.
template <typename Target, int64_t Answer> std::unique_ptr<Form> standIn(Target* target)
{
    createdWith = target;
    return std::make_unique<AnsweringForm>(Answer);
}

const char* const Names[] = {"One", "Two"};

class WidgetPopupKeysTest : public LoopFixture
{
protected:
    void SetUp() override
    {
        LoopFixture::SetUp();
        createdWith = nullptr;
    }
    void TearDown() override
    {
        registerDialogForms(); // the real pop-ups again
        LoopFixture::TearDown();
    }

    // Presses Enter on the widget in a host form; the number of
    // notifications once the pop-up closed.
    int notificationsAfterEnter(FormComponent* widget)
    {
        int notifications = 0;
        widget->notifyHandler = [&notifications] { ++notifications; };
        auto* host = new HostForm(widget);
        harness->holdKey(KEY_ENTER, 100, 150);
        harness->at(400, [&] {
            EXPECT_EQ(harness->manager.topForm(), host);
            screenManager().closeForm();
        });
        harness->closeEverythingAt(5000);
        harness->manager.pushForm(std::unique_ptr<Form>(host), true);
        return notifications;
    }

    Vector<TimerTelemList> sources;
    Vector<String*> sourceNames;
};

TEST_F(WidgetPopupKeysTest, EnterOpensTheWidgetsKeyOnTheWidget)
{
    struct Case
    {
        const char* name;
        // Installs the stand-in answering `yes`, builds the widget and says
        // which argument the stand-in must see.
        std::function<FormComponent*(bool yes, const void** expected)> build;
        int notificationsOnNo;
    };
    const Case cases[] = {
        {"Selectbox",
         [](bool yes, const void** expected) -> FormComponent* {
             FormTable::add(form_key::OptionList,
                            yes ? standIn<Selectbox, 1> : standIn<Selectbox, 0>);
             auto* box = new Selectbox(Names, 2, fontForRole(0), false);
             box->opensList = 1;
             *expected = box;
             return box;
         },
         0},
        {"OptionSelector",
         [this](bool yes, const void** expected) -> FormComponent* {
             FormTable::add(form_key::SelectOption,
                            yes ? standIn<OptionSelector, 1> : standIn<OptionSelector, 0>);
             auto* box = new OptionSelector(&sources, &sourceNames, fontForRole(0), false);
             *expected = box;
             return box;
         },
         0},
        {"AudioFilebox",
         [](bool yes, const void** expected) -> FormComponent* {
             FormTable::add(form_key::AudioFileSelect,
                            yes ? standIn<AudioFilebox, 1> : standIn<AudioFilebox, 0>);
             auto* box = new AudioFilebox(Names, 2, fontForRole(0));
             *expected = box;
             return box;
         },
         0},
        {"Inputbox (notifies however the dialog closed)",
         [](bool yes, const void** expected) -> FormComponent* {
             FormTable::add(form_key::InputSelect,
                            yes ? standIn<SwitchItem, 1> : standIn<SwitchItem, 0>);
             auto* box = new Inputbox(nullptr, fontForRole(0));
             *expected = &box->source;
             return box;
         },
         1},
    };
    for (const Case& c : cases) {
        for (bool yes : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (yes ? ", answered" : ", cancelled"));
            harness.reset();
            harness = std::make_unique<LoopHarness>();
            createdWith = nullptr;
            const void* expected = nullptr;
            FormComponent* widget = c.build(yes, &expected);
            EXPECT_EQ(notificationsAfterEnter(widget), yes ? 1 : c.notificationsOnNo);
            EXPECT_EQ(createdWith, expected);
        }
    }
}

TEST_F(WidgetPopupKeysTest, AWidgetWhosePopupIsNotRegisteredStaysUsable)
{
    FormTable::clear();
    auto* box = new Selectbox(Names, 2, fontForRole(0), false);
    box->opensList = 1;
    EXPECT_EQ(notificationsAfterEnter(box), 0);
}

} // namespace
