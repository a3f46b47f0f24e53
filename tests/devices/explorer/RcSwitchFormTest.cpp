#include "DeviceScreenFixture.h"

#include "devices/explorer/RcSwitchForm.h"
#include "graphics/BuiltinIcons.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "model/system/SystemStatus.h"
#include "support/UiText.h"

#include <string>

namespace {

class RcSwitchFormTest : public DeviceScreenFixture
{
protected:
    void SetUp() override
    {
        DeviceScreenFixture::SetUp();
        resetSwitch();
    }
    void TearDown() override
    {
        resetSwitch();
        DeviceScreenFixture::TearDown();
    }
    static void resetSwitch()
    {
        Model& model = appConfig().model;
        model.setGlobalOption(Model::OptRcSwitchEnabled, false);
        model.setGlobalOption(Model::OptRcSwitchPending, false);
        model.rcSwitchId = 0;
        systemState().rcSwitchStatus = 0;
    }
    static bool shows(const Buttonbox* box, BuiltinIcon icon)
    {
        return box->icon == &builtinIcon(icon);
    }
    // Updates for `ms` milliseconds.
    static void run(RcSwitchForm& form, int ms)
    {
        for (int t = 0; t < ms; t += RcSwitchForm::UpdatePeriodMs)
            form.update(RcSwitchForm::UpdatePeriodMs);
    }
    Model& model = appConfig().model;
};

TEST_F(RcSwitchFormTest, EnablingShowsTheRowsAndTheStateKey)
{
    systemState().rcSwitchStatus = RcSwitchForm::StatusValid | RcSwitchForm::StatusOn;
    RcSwitchForm form;
    EXPECT_FALSE(form.childAt(2)->isVisible());
    EXPECT_TRUE(form.softKeys[0].isEmpty()) << "disabled: no state whatever the status";
    form.enableBox->notifyHandler();
    EXPECT_TRUE(model.globalOption(Model::OptRcSwitchEnabled));
    EXPECT_EQ(model.modified, 1);
    for (int i = 0; i < form.childCount(); ++i)
        EXPECT_TRUE(form.childAt(i)->isVisible()) << i;
    form.update(RcSwitchForm::UpdatePeriodMs);
    EXPECT_EQ(form.softKeys[0].icon(), &builtinIcon(BuiltinIcon::OkBig));
    EXPECT_EQ(form.idLabel->text.c_str(), std::string("ID:     0:    0"));
}

TEST_F(RcSwitchFormTest, PairingThatFindsNothingEndsAfterFiveSeconds)
{
    model.setGlobalOption(Model::OptRcSwitchEnabled, true);
    model.rcSwitchId = 0x00020001;
    RcSwitchForm form;
    EXPECT_TRUE(shows(form.pairBox, BuiltinIcon::Ok));
    form.pairBox->notifyHandler();
    EXPECT_EQ(model.rcSwitchId, 0);
    EXPECT_TRUE(model.globalOption(Model::OptRcSwitchPending));
    EXPECT_EQ(std::string(toastText.c_str()), uiText(TextId::Searching));
    run(form, 900);
    EXPECT_TRUE(shows(form.pairBox, BuiltinIcon::Wait));
    run(form, 4100);
    EXPECT_EQ(form.pairingCountdown(), 0);
    EXPECT_FALSE(model.globalOption(Model::OptRcSwitchPending));
    EXPECT_TRUE(shows(form.pairBox, BuiltinIcon::Cross));
}

TEST_F(RcSwitchFormTest, ASwitchPairingAfterTwoSecondsShowsItsId)
{
    model.setGlobalOption(Model::OptRcSwitchEnabled, true);
    RcSwitchForm form;
    form.pairBox->notifyHandler();
    run(form, 2000);
    model.rcSwitchId = 0x00070003;
    model.setGlobalOption(Model::OptRcSwitchPending, false);
    run(form, RcSwitchForm::UpdatePeriodMs);
    EXPECT_TRUE(toastText.isEmpty());
    EXPECT_TRUE(shows(form.pairBox, BuiltinIcon::Ok));
    EXPECT_EQ(form.idLabel->text.c_str(), std::string("ID:     3:    7"));
}

TEST_F(RcSwitchFormTest, ClosingDuringASearchEndsIt)
{
    model.setGlobalOption(Model::OptRcSwitchEnabled, true);
    {
        RcSwitchForm form;
        form.pairBox->notifyHandler();
        run(form, 1000);
    }
    EXPECT_FALSE(model.globalOption(Model::OptRcSwitchPending));
    EXPECT_TRUE(toastText.isEmpty());
}

} // namespace
