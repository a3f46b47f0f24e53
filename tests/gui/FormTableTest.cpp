/*
 * Checks a table that maps text keys to form factories: registering, finding, creating forms with
 * or without an argument, and logging what cannot be created. The table is static and outlives a
 * single test, so the fixture empties it before and after each one. The factories put a number
 * into the form they make, which tells the tests which factory ran and what it was given.
 */
#include "gui/Form.h"
#include "gui/FormFactory.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both marks are negative, so neither can be mistaken for the arguments 0, 1 and 7 used below.
constexpr int PlainMark = -1;
constexpr int NoForm = -100;

// Keeps the argument its factory was given.
class ArgumentForm : public Form
{
public:
    explicit ArgumentForm(int given) : argument(given) {}
    int argument;
};

std::unique_ptr<Form> makePlain()
{
    return std::make_unique<ArgumentForm>(PlainMark);
}
std::unique_ptr<Form> makeNothing()
{
    return nullptr;
}

class FormTableTest : public ::testing::Test
{
protected:
    void SetUp() override { FormTable::clear(); }
    void TearDown() override { FormTable::clear(); }

    // The argument the created form was given; NoForm for none. Deletes it.
    static int argumentOf(const std::unique_ptr<Form>& form)
    {
        // The cast holds only because every factory here that returns a form makes an
        // ArgumentForm.
        return form ? static_cast<ArgumentForm&>(*form).argument : NoForm;
    }
};

TEST_F(FormTableTest, FindsFactoriesByKey)
{
    EXPECT_EQ(FormTable::add(form_key::ServoSetup, makePlain), 0);
    EXPECT_EQ(FormTable::add(form_key::Games, makeNothing), 0);
    EXPECT_EQ(FormTable::add(FormKey<void>{"servoSetup"}, makePlain), 1)
        << "keys begin with a colon";
    // A null factory is refused with 1 like a malformed key, and neither adds to the count.
    EXPECT_EQ(FormTable::add(form_key::Config, nullptr), 1);
    EXPECT_EQ(FormTable::count(), 2);

    EXPECT_EQ(FormTable::find(form_key::ServoSetup), &makePlain);
    EXPECT_EQ(FormTable::find(FormKey<void>{":ServoSetup"}), nullptr);
    EXPECT_EQ(FormTable::find(FormKey<void>{nullptr}), nullptr);
    EXPECT_TRUE(FormTable::registered(form_key::Games));
    EXPECT_FALSE(FormTable::registered(form_key::Config));
    // A registered factory may return no form; create passes that on.
    EXPECT_EQ(argumentOf(FormTable::create(form_key::Games)), NoForm);
    EXPECT_EQ(argumentOf(FormTable::create(form_key::ServoSetup)), PlainMark);

    EXPECT_EQ(FormTable::add(form_key::Games, makePlain), 0)
        << "a key registered again is replaced";
    EXPECT_EQ(FormTable::count(), 2);
    EXPECT_EQ(FormTable::find(form_key::Games), &makePlain);
}

TEST_F(FormTableTest, RefusesEntriesBeyondItsCapacity)
{
    // Static, so the key texts still exist when TearDown clears the table, even if it keeps only
    // pointers to them.
    static char keys[FormTable::Capacity + 1][8];
    // Runs one past the last free entry: indices 0 to Capacity - 1 are accepted and index Capacity
    // is refused.
    for (int i = 0; i <= FormTable::Capacity; ++i) {
        std::snprintf(keys[i], sizeof keys[i], ":k%d", i);
        EXPECT_EQ(FormTable::add(FormKey<void>{keys[i]}, makeNothing),
                  i < FormTable::Capacity ? 0 : 1);
    }
    EXPECT_EQ(FormTable::count(), FormTable::Capacity);
}

TEST_F(FormTableTest, HandsTheArgumentToTheFactoryAndMenusTheDefault)
{
    FormTable::add(form_key::Switches, newForm<ArgumentForm>);
    FormTable::add(form_key::ServoSetup, makePlain);
    // Turns the pointer into a number, so a result of 0 shows that null reached the factory.
    FormTable::add(form_key::SwashMix, [](EditedModel model) -> std::unique_ptr<Form> {
        return std::make_unique<ArgumentForm>(model == nullptr ? 0 : 1);
    });

    EXPECT_EQ(argumentOf(FormTable::create(form_key::Switches, 7)), 7);
    EXPECT_EQ(argumentOf(FormTable::create(form_key::SwashMix, nullptr)), 0);
    // Without an argument the factory gets the zero value of its type, 0 for a number and null for
    // a pointer, while makePlain takes none and leaves its mark.
    EXPECT_EQ(argumentOf(FormTable::createWithoutArgument(form_key::Switches)), 0);
    EXPECT_EQ(argumentOf(FormTable::createWithoutArgument(form_key::SwashMix)), 0);
    EXPECT_EQ(argumentOf(FormTable::createWithoutArgument(form_key::ServoSetup)), PlainMark);
}

TEST_F(FormTableTest, LogsWhatItCannotCreate)
{
    // A key of the same name declared with another argument is refused, not called.
    FormTable::add(FormKey<void>{":switches"}, makePlain);
    // Capturing starts after the registration, so the expected lines come from the calls below, in
    // their order.
    LogCapture log;

    EXPECT_EQ(FormTable::create(form_key::DevExplorer).get(), nullptr);
    EXPECT_EQ(FormTable::createWithoutArgument(form_key::Games).get(), nullptr);
    EXPECT_EQ(FormTable::create(form_key::ModelLock, ModelLockMode::MainMenu).get(), nullptr);
    EXPECT_EQ(FormTable::create(form_key::Switches, 3).get(), nullptr);
    // The lookup compares the argument type as well as the name, so the entry stays hidden from
    // the int key.
    EXPECT_EQ(FormTable::find(form_key::Switches), nullptr);

    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Form not registered: :devExplorer",
                               "Form not registered: :games",
                               "Form not registered: :modelLock",
                               "Form registered with another argument type: :switches",
                           }));
}

} // namespace
