#pragma once

#include "mainmenu/advprops/AdvPropsTestSupport.h"
#include "mainmenu/tmrsnsr/TimersSensorsRegistration.h"
#include "support/FormAs.h"

#include <memory>
#include <string>
#include <vector>

// The advanced-properties fixture with this group's screens registered, the
// running model holding its default flight mode and receiver-voltage alarm,
// and the message box answering Yes unless a test says otherwise.
class TmrSnsrFixture : public AdvPropsFixture
{
protected:
    void SetUp() override
    {
        AdvPropsFixture::SetUp();
        registerTimersSensorsForms();
        AnsweringMessageBox::install();
        model().ensureDefaultContent();
        model().modified = 0;
    }

    // The form of `key`, created as the menus do.
    template <typename FormType, typename... Argument>
    static std::unique_ptr<FormType> make(const FormKey<Argument...>& key)
    {
        auto typed = formAs<FormType>(FormTable::create(key));
        EXPECT_NE(typed.get(), nullptr);
        return typed;
    }
    template <typename FormType>
    static std::unique_ptr<FormType> make(const FormKey<ListItemIndex>& key, int index)
    {
        auto typed = formAs<FormType>(FormTable::create(key, index));
        EXPECT_NE(typed.get(), nullptr);
        return typed;
    }

    // Replaces the screen of `key` by a recorder: each opening notes its
    // argument in `opened` and pushes nothing.
    template <typename Argument> void record(const FormKey<Argument>& key)
    {
        static std::vector<int>* sink;
        sink = &opened;
        if constexpr (std::is_void_v<Argument>)
            FormTable::add(key, []() -> std::unique_ptr<Form> {
                sink->push_back(0);
                return nullptr;
            });
        else
            FormTable::add(key, [](Argument argument) -> std::unique_ptr<Form> {
                sink->push_back(int(argument));
                return nullptr;
            });
    }

    std::vector<int> opened;
};
