/*
 * Builds the Fine Tuning menu once, in the constructor, by walking a fixed table of item ids and
 * model tests. Items that pass are added in table order, so moving a table line moves the entry on
 * screen. Application entries follow, and the remembered focus is set last, when all entries
 * exist.
 */
#include "mainmenu/finetun/FineTuningMenuForm.h"

#include "mainmenu/MenuTables.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/tick/ModelTypeMixers.h"

namespace {

// Menu-item ids (mainmenu/MenuTables.h) of the entries.
enum : int
{
    FlightModesItem = 8,
    DigitalTrimItem = 9,
    FlightModeTrimItem = 10,
    DualRateItem = 11,
    FunctionCurvesItem = 12,
    GyroItem = 13,
    AileronDiffItem = 14,
    VTailItem = 15,
    AilevatorItem = 16,
    DeltaItem = 17,
    ButterflyItem = 18,
    FreeMixesItem = 19,
    ThrottleLimitItem = 43,
    SnapRollItem = 45,
    GovernorItem = 52,
};

constexpr int FineTuningAppMenu = 2;

bool isType(const Model& model, int32_t type)
{
    return model.modelType == type;
}

bool anyGyro(const Model& model)
{
    return model.globalOption(Model::OptGyro1) || model.globalOption(Model::OptGyro2) ||
           model.globalOption(Model::OptGyro3);
}

bool isAero(const Model& model)
{
    return isType(model, Model::TypeAircraft);
}

// The test is a plain function pointer, so the lambdas in the table cannot capture anything.
struct Entry
{
    int item;
    bool (*shown)(const Model& model); // null: always
};

// GyroItem stands here three times with tests for different model types, so at most one of them
// passes. Helicopters get it regardless of the gyro options; multicopters and aircraft need at
// least one of the three.
constexpr Entry Entries[] = {
    {FlightModesItem, nullptr},
    {DigitalTrimItem, nullptr},
    {FlightModeTrimItem, nullptr},
    {DualRateItem, nullptr},
    {FunctionCurvesItem, nullptr},
    {GyroItem, [](const Model& m) { return isType(m, Model::TypeHelicopter); }},
    {GovernorItem,
     [](const Model& m) {
         return isType(m, Model::TypeHelicopter) && m.globalOption(Model::OptGovernor);
     }},
    {GyroItem, [](const Model& m) { return isType(m, Model::TypeMulticopter) && anyGyro(m); }},
    {AileronDiffItem,
     [](const Model& m) { return isAero(m) && m.functionOutputCount(FunctionId::Ailerons) > 1; }},
    {VTailItem, [](const Model& m) { return isAero(m) && m.tailType == TailType::VTail; }},
    {AilevatorItem, [](const Model& m) { return isAero(m) && m.tailType == TailType::Ailevator; }},
    {DeltaItem, [](const Model& m) { return isAero(m) && m.tailType == TailType::Elevon; }},
    {ButterflyItem, [](const Model& m) { return isAero(m) && m.wingType != 0; }},
    {SnapRollItem,
     [](const Model& m) {
         // An aircraft with a V-tail, for example, gets the V-tail entry but no snap roll.
         return isAero(m) && (m.tailType == TailType::Normal || m.tailType == TailType::Ailevator ||
                              m.tailType == TailType::Normal2H2V);
     }},
    {GyroItem, [](const Model& m) { return isAero(m) && anyGyro(m); }},
    {ThrottleLimitItem, [](const Model& m) { return isType(m, Model::TypeHelicopter); }},
    {FreeMixesItem, nullptr},
};

} // namespace

FineTuningMenuForm::FineTuningMenuForm() : MenuPageForm(TextId::FineTuning)
{
    {
        const ModelEdit read(appConfig().model);
        for (const Entry& entry : Entries) {
            // Each id in the table must have a menu item, because the result is dereferenced at
            // once.
            if (!entry.shown || entry.shown(read.model()))
                addEntry(*menuItem(entry.item));
        }
    }
    addAppEntries(FineTuningAppMenu);
    focusRememberedEntry();
}
