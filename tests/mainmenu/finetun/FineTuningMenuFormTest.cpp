/*
 * Tests which entries the fine-tuning menu lists for a model type, wing, tail and option set, and
 * that it remembers the chosen entry. The page picks its entries from the model when it is built,
 * so each case sets the model first and then makes a new page. The remembered position lives
 * outside the page and outlasts it until resetMenuPositions().
 */
#include "mainmenu/finetun/FineTuningTestSupport.h"

#include "gui/widgets/Link.h"
#include "mainmenu/finetun/FineTuningMenuForm.h"
#include "model/record/ModelEdit.h"
#include "model/tick/ModelTypeMixers.h"
#include "support/GoldenImage.h"

#include <string>
#include <vector>

namespace {

class FineTuningMenuFormTest : public FineTuningFixture
{
protected:
    // Reads the labels in list order, so a comparison also checks the order of entries; a child
    // that is not a Link would break the cast.
    static std::vector<std::string> labels(FineTuningMenuForm& form)
    {
        std::vector<std::string> out;
        for (int i = 0; i < form.list()->childCount(); ++i)
            out.emplace_back(static_cast<Link*>(form.list()->childAt(i))->label.c_str());
        return out;
    }
};

// These five head every expected list; common() adds what depends on the model.
const std::vector<std::string> Common = {"Flight Modes", "Digital Trim", "Flight Mode Trim",
                                         "Dual Rate/Exponential", "Function Curves"};

std::vector<std::string> common(std::initializer_list<const char*> more)
{
    std::vector<std::string> out = Common;
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

TEST_F(FineTuningMenuFormTest, EntriesFollowTheModel)
{
    struct Case
    {
        int32_t type;
        int32_t wing;
        int32_t tail;
        uint16_t options; // global options set
        std::vector<std::string> entries;
    };
    // The table pins rules that are easy to miss: V-tail and elevon drop Snap Roll while ailevator
    // keeps it, helicopters list Gyro Settings without a gyro option, and a general model ignores
    // wing, tail and gyro option.
    const Case cases[] = {
        {Model::TypeAircraft, 0, TailType::Normal, 0, common({"Snap Roll", "Free Mixes"})},
        {Model::TypeAircraft, 1, TailType::Normal, 0,
         common({"Aileron Differential", "Butterfly", "Snap Roll", "Free Mixes"})},
        {Model::TypeAircraft, 0, TailType::VTail, Model::OptGyro2,
         common({"V-Tail Mix", "Gyro Settings", "Free Mixes"})},
        {Model::TypeAircraft, 0, TailType::Ailevator, 0,
         common({"Ailevator", "Snap Roll", "Free Mixes"})},
        {Model::TypeAircraft, 4, TailType::Elevon, 0,
         common({"Aileron Differential", "Delta/Elevon Mix", "Butterfly", "Free Mixes"})},
        {Model::TypeHelicopter, 0, 0, 0,
         common({"Gyro Settings", "Throttle Limit (Heli)", "Free Mixes"})},
        {Model::TypeHelicopter, 0, 0, Model::OptGovernor,
         common({"Gyro Settings", "Governor Settings", "Throttle Limit (Heli)", "Free Mixes"})},
        {Model::TypeMulticopter, 1, 0, 0, common({"Free Mixes"})},
        {Model::TypeMulticopter, 0, 0, Model::OptGyro1, common({"Gyro Settings", "Free Mixes"})},
        {Model::TypeGeneral, 1, TailType::VTail, Model::OptGyro1, common({"Free Mixes"})},
    };
    for (const Case& c : cases) {
        Model& m = model();
        m.modelType = c.type;
        m.wingType = c.wing;
        m.tailType = c.tail;
        {
            // Every option below is set or cleared, because the cases share one model and would
            // inherit the options of the case before. The edit ends with this block, before the
            // page is built.
            const ModelEdit edit(m);
            for (auto option :
                 {Model::OptGovernor, Model::OptGyro1, Model::OptGyro2, Model::OptGyro3})
                m.setGlobalOption(option, (c.options & option) != 0);
        }
        FineTuningMenuForm page;
        EXPECT_EQ(labels(page), c.entries) << "type " << c.type << " wing " << c.wing << " tail "
                                           << c.tail << " options " << c.options;
    }
}

TEST_F(FineTuningMenuFormTest, EscReturnsToTheRememberedEntry)
{
    press(KEY_UP, 100);
    press(KEY_UP, 300);
    press(KEY_UP, 500);
    press(KEY_ESC, 800);
    // Ends the loop even if Esc should leave the page open.
    harness->closeEverythingAt(3000);
    harness->manager.pushForm(FormTable::create(form_key::FineTuningMenu), true);
    EXPECT_EQ(menuPosition(MenuPositionEntry), 3);
    FineTuningMenuForm again;
    EXPECT_EQ(again.list()->focusIndex, 3);
    EXPECT_EQ(again.buttonBarShown, 0);
    resetMenuPositions();
    // Building a page after the reset must start at the first entry.
    FineTuningMenuForm fresh;
    EXPECT_EQ(menuPosition(MenuPositionEntry), 0);
}

TEST_F(FineTuningMenuFormTest, AeroPageLooksRight)
{
    model().wingType = 1;
    model().tailType = TailType::VTail;
    FineTuningMenuForm page;
    page.list()->childAt(3)->focus();
    paintScreen(page);
    EXPECT_TRUE(matchesGoldenScreen("fine_tuning_menu_aero"));
}

} // namespace
