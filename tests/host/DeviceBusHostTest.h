#pragma once

#include "HostTestSupport.h"

#include "devices/bus/DeviceSimulate.h"
#include "devices/registry/DeviceRegistry.h"

#include <QSettings>

#include <memory>

// A host test around the device bus: the settings store lives in the test's
// working folder, the device registry starts and ends empty, and the link
// driver the test creates is deleted before the folder goes.
class DeviceBusHostTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(workDir()));
        deviceRegistry().reset(true);
    }
    void TearDown() override
    {
        link.reset();
        deviceRegistry().reset(true);
        HostTest::TearDown();
    }

    std::unique_ptr<DeviceSimulate> link;
};
