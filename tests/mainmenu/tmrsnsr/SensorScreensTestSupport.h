#pragma once

#include "mainmenu/MainMenuTestSupport.h"
#include "mainmenu/advprops/AdvPropsTestSupport.h"
#include "mainmenu/model/ModelFiles.h"
#include "mainmenu/tmrsnsr/TimersSensorsRegistration.h"

#include "gui/FormKeys.h"
#include "gui/Keys.h"
#include "model/record/ModelEdit.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The main-menu fixture with this group's screens registered, a fresh
// working folder and a cleared running model.
class SensorScreensFixture : public MainMenuFixture
{
protected:
    static constexpr uint32_t VarioId = 0x00A40001;
    static constexpr uint32_t GpsId = 0x00B20002;

    void SetUp() override
    {
        MainMenuFixture::SetUp();
        folder.SetUp();
        registerTimersSensorsForms();
        AnsweringMessageBox::install();
        resetRunningModel();
        model().ensureDefaultContent();
    }
    void TearDown() override
    {
        resetRunningModel();
        appConfig().debugOptions = 0;
        appConfig().temperatureFahrenheit = 0;
        folder.TearDown();
        MainMenuFixture::TearDown();
    }
    static Model& model() { return appConfig().model; }

    // Adds a telemetry entry (param 0: the device) as the parser would.
    static Telemetry& addSensor(uint32_t id, uint8_t param, const char* label,
                                const char* unit = "")
    {
        Telemetry record;
        record.resetFor(id, param);
        std::strncpy(record.label, label, Telemetry::LabelSize - 1);
        std::strncpy(record.unit, unit, Telemetry::UnitSize);
        ModelEdit edit(model());
        model().addTelemetry(record);
        return *model().findTelemetry(id, param);
    }
    static bool hasSensor(const Model& m, uint32_t id, uint8_t param)
    {
        for (uint16_t i = 0; i < m.telemetryItems.count(); ++i) {
            if (m.telemetryItems[i].sensorId == id && m.telemetryItems[i].param == param)
                return true;
        }
        return false;
    }

    // Pushes the form of `key` through the loop; `script` runs on the open
    // form at 200 ms; everything closes at `closeMs`.
    template <typename F> void runForm(const FormKey<void>& key, int64_t closeMs, F script)
    {
        std::unique_ptr<Form> form = FormTable::create(key);
        ASSERT_NE(form.get(), nullptr);
        const int64_t start = harness->clock.now;
        harness->at(start + 200, [shown = form.get(), script] { script(*shown); });
        harness->closeEverythingAt(start + closeMs);
        harness->manager.pushForm(std::move(form), true);
    }

    // The running model written to its file and read back into a new one.
    std::unique_ptr<Model> savedAndLoaded()
    {
        Model& running = model();
        running.name = "Sensors";
        running.runtime.runState = Model::RunLoaded;
        EXPECT_EQ(running.save(true), 0);
        auto loaded = std::make_unique<Model>();
        EXPECT_EQ(loaded->load(running.fileName, false), 0);
        return loaded;
    }

    WorkFolder folder;
};
