#pragma once

#include "devices/registry/DeviceRegistry.h"
#include "gui/Form.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Buttonbox;
class Model;

// The devices the registry knows on the serial bus as a tree (attached
// devices below their parent), each with its answering state; Enter opens
// a device's settings from its description in ./Devices, or its
// application in ./Apps. The last row opens the RC switch settings.
class DeviceExplorerForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 20;
    static constexpr int RowTextWidth = 14;
    static constexpr int IndentPerLevel = 8;
    static constexpr uint8_t FeatureFileSystem = 0x04;

    // Registers the model's receivers and the simulated devices in the
    // registry (the model's ids stay as they are), asks for the passphrase
    // when the model lock is engaged and builds the rows.
    DeviceExplorerForm();
    // Loads the model's Lua applications again (one may have been added).
    ~DeviceExplorerForm() override;

    int32_t updatePeriod() override { return UpdatePeriodMs; }
    // Refreshes the state icons; rebuilds the rows when the registry's
    // devices changed.
    bool update(int elapsedMs) override;
    bool handleEvent(int event, int repeat) override;

    // The row text of a device: its name, or "[low:high]" of its id, padded
    // to 14 characters, then "[index]" for an attached device.
    static void rowText(const DeviceInfo& device, String& out);
    // Rows in screen order; the RC switch row follows them.
    int deviceRowCount() const { return rows_.count(); }
    uint32_t rowDevice(int row) const { return rows_[row].id; }
    const Buttonbox* rowStatus(int row) const { return rows_[row].status; }

private:
    struct RowEntry
    {
        uint32_t id = 0;
        Buttonbox* status = nullptr;
    };

    // The model's receivers and the simulated devices; restart empties the
    // registry first, so that discovery starts over.
    void registerDevices(bool restart);
    void rebuildList();
    void addDeviceRows(uint32_t parentId, int depth);
    bool registryMatchesList();
    void updateStatusIcons();
    void updateBrowserKey();
    // The device of the focused row, or 0 on the RC switch row.
    uint32_t focusedDevice() const;
    bool focusedHasFileSystem();
    void addExtensionDevice();
    void openDevice(uint32_t id);
    bool openDeviceApp(const char* name, uint32_t id);

    Model& model_;
    Vector<DeviceInfo> devices_{8};
    Vector<RowEntry> rows_;
};
