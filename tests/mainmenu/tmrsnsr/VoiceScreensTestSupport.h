#pragma once

#include "mainmenu/advprops/RunningModelTestSupport.h"
#include "mainmenu/tmrsnsr/TimersSensorsRegistration.h"

#include "gui/Keys.h"
#include "model/tick/ModelSwitchSources.h"
#include "support/FormAs.h"

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

// The running-model fixture with the Timers/Sensors screens registered and
// the program's switch sources in place.
class TimersSensorsFixture : public RunningModelFixture
{
protected:
    void SetUp() override
    {
        RunningModelFixture::SetUp();
        registerTimersSensorsForms();
        setSwitchSources(&sources);
    }
    void TearDown() override
    {
        setSwitchSources(nullptr);
        RunningModelFixture::TearDown();
    }

    // A form of the table as its own type (null when it is another one).
    template <typename FormType, typename Key, typename... Argument>
    static std::unique_ptr<FormType> make(const Key& key, Argument... argument)
    {
        return formAs<FormType>(FormTable::create(key, argument...));
    }

    // Pushes `form` through the loop with `keys` pressed 200 ms apart from
    // 300 ms on, and answers the type of the top form seen just before each
    // press.
    std::vector<std::type_index> pushWithKeys(Form* form, std::initializer_list<uint32_t> keys)
    {
        std::vector<std::type_index> tops;
        const int64_t start = harness->clock.now;
        int64_t at = start + 300;
        for (uint32_t key : keys) {
            harness->at(at - 10, [this, &tops] {
                const Form& top = *harness->manager.topForm();
                tops.emplace_back(typeid(top));
            });
            harness->holdKey(key, at, at + 100);
            at += 200;
        }
        harness->closeEverythingAt(at + 1000);
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
        return tops;
    }

    ModelSwitchSources sources;
};

// A source that is on exactly when `on` (the always-on source, reversed
// for off).
inline SwitchItem fixedSwitch(bool on)
{
    SwitchItem item;
    item.assign(0, SwitchItem::KindAlwaysOn, !on, false, true, false, 0, true);
    return item;
}
