#pragma once

#include "devices/registry/DeviceRegistry.h"
#include "gui/Form.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Buttonbox;
class Model;

// The file stores within reach: the first row, "SD Card", browses the
// working folder and shows the chosen picture (slideshow), page or text
// (help viewer); below it the devices of the registry that offer files, as
// a tree by parent, each with its answering state, open the device file
// browser. The rows follow the registry while the screen is open. F5 or Esc
// closes.
class FileBrowserForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 20;

    FileBrowserForm();

    // The focused row first ("SD Card" handles Enter itself); then F5 and
    // Esc close and Enter on a device row opens that device's files.
    bool handleEvent(int event, int repeat) override;
    // Rebuilds the rows when the registry's devices changed, else refreshes
    // the state icons; never asks for a redraw itself.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    // The last path the file selector handed back, upper-cased; empty
    // before the first choice.
    const String& path() const { return path_; }
    // Device rows in screen order (screen row = index + 1).
    int deviceRowCount() const { return rows_.count(); }
    uint32_t rowDevice(int index) const { return rows_[index].id; }
    const Buttonbox* rowStatus(int index) const { return rows_[index].status; }

private:
    struct DeviceRow
    {
        uint32_t id = 0;
        Buttonbox* status = nullptr;
    };

    void rebuild();
    void addDeviceRows(uint32_t parentId, int depth);
    // The snapshot has the registry's devices at the same places, with the
    // same hardware versions.
    bool snapshotMatches() const;
    void refreshStatusIcons();
    // Selector, viewer, selector again, until the selector is left.
    void browseCard();
    // Shows the file at path_ (as the selector offered it) in its viewer;
    // nothing for a file without one (audio files among them).
    void showFile();

    Model& model_;
    String path_;
    Vector<DeviceInfo> devices_;
    Vector<DeviceRow> rows_;
};
