/*
 * Checks a page that lists device, radio module and task data, mainly by turning its rows into
 * plain strings and comparing them with a fixed list. Receiver ids, wireless mode and link ages
 * are set in global state, and the form picks them up when built or updated. Holding F1 and F2
 * together adds two lines, which is tested once with timed keys and once by direct events.
 */
#include "SystemTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "mainmenu/system/InfoForm.h"
#include "model/system/SystemStatus.h"
#include "support/GoldenImage.h"

#include <string>
#include <vector>

namespace {

class InfoFormTest : public SystemFixture
{
protected:
    // Puts the model and link fields back before the base fixture shuts down, since they are
    // global and would show up in the rows of a later test.
    void TearDown() override
    {
        Config& config = appConfig();
        config.wirelessMode = 0;
        config.model.receiverId1 = 0;
        config.model.receiverId2 = 0;
        config.model.receiverFlags = 0;
        systemState().link = ReceiverLink();
        SystemFixture::TearDown();
    }

    // Every line as "caption|value" (a single label as its text).
    static std::vector<std::string> lines(InfoForm& form)
    {
        std::vector<std::string> out;
        for (int i = 0; i < form.childCount(); ++i) {
            auto* row = dynamic_cast<Row*>(form.childAt(i));
            auto* single = dynamic_cast<Lbel*>(form.childAt(i));
            if (single)
                out.emplace_back(single->text.c_str());
            if (!row)
                continue;
            std::string line;
            for (int c = 0; c < row->childCount(); ++c) {
                if (auto* label = dynamic_cast<Lbel*>(row->childAt(c)))
                    line += (line.empty() ? "" : "|") + std::string(label->text.c_str());
            }
            out.push_back(line);
        }
        return out;
    }
};

// The rows of a form in its initial state, in display order. The extended view is compared with
// this same list plus two lines, so a changed row needs an edit here only.
const std::vector<std::string> normalView = {
    "Product |Orvo KW-24 II",
    "Version |6.03.1949-CJ",
    "SD Card Free |512.0MB of 4096.0MB",
    "TXP: 00000:00000|Ferrow 2.4 (2400 - 2483MHz)",
    "TXS:       -|Ferrow 2.4 (2400 - 2483MHz)",
    "TXB:       -|Ferrow 900 (863 - 870MHz)",
    "GUI|    0:    0  HW=0.00 SW=0.00",
    "COM|    0:    0  HW=0.00 SW=0.00",
    "TXP|    0:    0  HW=0.00 SW=0.00",
    "TXS|    0:    0  HW=0.00 SW=0.00",
    "TXB|    0:    0  HW=0.00 SW=0.00",
    "SWR|    0:    0  HW=0.00 SW=0.00",
    "SWL|    0:    0  HW=0.00 SW=0.00",
    "PWR|    0:    0  HW=0.00 SW=0.00",
    "EXF|    0:    0  HW=0.00 SW=0.00",
    "ESP|    0:    0  HW=0.00 SW=0.00",
};

TEST_F(InfoFormTest, ShowsTheTransmitterRows)
{
    InfoForm form;
    EXPECT_EQ(lines(form), normalView);
    EXPECT_STREQ(form.title->c_str(), "Info");
    EXPECT_STREQ(form.softKeys[4].text()->c_str(), "Ok");
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("info"));
}

TEST_F(InfoFormTest, ReceiverLinesFollowTheModelAndTheWirelessMode)
{
    Config& config = appConfig();
    // An id is printed as its low 16 bits, then its high 16 bits, both as five decimal digits:
    // 0x00020001 gives 00001:00002, and 0x0003000A gives 00010:00003.
    config.model.receiverId1 = 0x00020001;
    config.model.receiverId2 = 0x0003000A;
    config.model.receiver900Id = 0x00010007;
    struct Case
    {
        int32_t wirelessMode;
        uint8_t receiverFlags;
        const char* secondary;
        const char* rx900;
    } cases[] = {
        {0, 0, "TXS:       -", "TXB:       -"},
        {2, 0, "TXS: 00010:00003", "TXB:       -"},
        {3, Model::Receiver900Enabled, "TXS: 00010:00003", "TXB: 00007:00001"},
    };
    for (const Case& c : cases) {
        config.wirelessMode = c.wirelessMode;
        config.model.receiverFlags = c.receiverFlags;
        InfoForm form;
        form.update(InfoForm::UpdatePeriodMs);
        EXPECT_STREQ(form.moduleLabel(InfoForm::Primary)->text.c_str(), "TXP: 00001:00002");
        EXPECT_STREQ(form.moduleLabel(InfoForm::Secondary)->text.c_str(), c.secondary);
        EXPECT_STREQ(form.moduleLabel(InfoForm::Rx900)->text.c_str(), c.rx900);
    }
}

TEST_F(InfoFormTest, LostLinkShowsTheWaitIconInOddSeconds)
{
    // An age of 5000 counts as a lost link, 100 as a live one. While the link is lost the icon
    // blinks with the lowest bit of the clock's seconds: hidden at 40, shown at 41.
    systemState().link.primaryAge = 5000;
    InfoForm form;
    for (const uint32_t second : {40u, 41u}) {
        harness->clock.seconds = second;
        form.update(InfoForm::UpdatePeriodMs);
        EXPECT_EQ(form.waitIcon(InfoForm::Primary)->isVisible(), (second & 1) != 0) << second;
        EXPECT_FALSE(form.waitIcon(InfoForm::Secondary)->isVisible()) << "no secondary receiver";
    }
    // The clock still stands at the odd second 41, so the icon can be hidden only because the link
    // is back.
    systemState().link.primaryAge = 100;
    form.update(InfoForm::UpdatePeriodMs);
    EXPECT_FALSE(form.waitIcon(InfoForm::Primary)->isVisible());
}

TEST_F(InfoFormTest, HoldingF1AndF2ShowsTheBuildDateUntilReopened)
{
    InfoForm* shown = nullptr;
    // Both flags start with the value that fails the test, so a callback that never runs is
    // noticed.
    bool shortHold = true;
    bool longHold = false;
    // The harness owns the form, so its pointer is fetched once it is on top. It is valid only
    // until the form closes, and both later reads come before F5 at 2600 ms.
    harness->at(10, [&] { shown = static_cast<InfoForm*>(harness->manager.topForm()); });
    harness->maskAt(200, KEY_1);
    harness->maskAt(220, KEY_1 | KEY_2);
    // Both keys were down from 220 to 500 ms, 280 ms in all. The second hold lasts from 1020 to
    // 2300 ms, 1280 ms, and is long enough.
    harness->maskAt(500, 0); // too short
    harness->at(600, [&] { shortHold = shown->extendedView(); });
    harness->maskAt(1000, KEY_1);
    harness->maskAt(1020, KEY_1 | KEY_2);
    harness->maskAt(2300, 0);
    harness->at(2400, [&] { longHold = shown->extendedView(); });
    harness->holdKey(KEY_5, 2600, 2700);
    harness->closeEverythingAt(4000);
    harness->manager.pushForm(std::make_unique<InfoForm>(), true);
    EXPECT_FALSE(shortHold);
    EXPECT_TRUE(longHold);
    EXPECT_EQ(harness->manager.formCount(), 0);

    InfoForm extended;
    // A newly built form starts in the normal view; the extended one is not remembered.
    EXPECT_FALSE(extended.extendedView());
    // The held keys are read from this global mask, while the events carry just F2 with a rising
    // repeat count from 1 to 5. The mask is cleared afterwards so that no keys seem held in later
    // tests.
    buttonMask = KEY_1 | KEY_2;
    for (int i = 0; i < 5; ++i)
        extended.handleEvent(KEY_2, i + 1);
    buttonMask = 0;
    std::vector<std::string> expected = normalView;
    // The two extra lines come after product and version, at index 2, and push the remaining rows
    // down.
    expected.insert(expected.begin() + 2, {"Mar 27 2025", "Bootloader Ver. UNK"});
    EXPECT_EQ(lines(extended), expected);
    paintScreen(extended);
    EXPECT_TRUE(matchesGoldenScreen("info_extended"));
}

} // namespace
