/*
 * Builds a short list of rows once, in the constructor, and turns a key press into a Choice. The
 * device record is copied first, since the heading, the optional file row and the version line are
 * all made from that copy and never look at the registry again. Each choice row records its Choice
 * under its own child index, and handleEvent uses the focused index to look it up before closing;
 * the opener then reads result().
 */
#include "devices/explorer/DeviceMenuForm.h"

#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "model/record/ModelEdit.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

constexpr int32_t Left = 0; // Lbel alignments
constexpr int32_t Right = 1;
constexpr uint8_t TextPadding = 10;
constexpr int16_t HeadingGap = 15;
constexpr int16_t VersionGap = 30;
constexpr int IdHalfWidth = 5;
constexpr int YearWidth = 4;
constexpr int DateFieldWidth = 2;
constexpr int VersionWidth = 2;

// The firmware package the version line names: a packed date (years since
// 1980, month, day) and a configuration number. Nothing sets them in the
// emulator.
constexpr uint16_t FirmwarePackageDate = 0;
constexpr uint32_t FirmwarePackageConfig = 0;
constexpr int PackageBaseYear = 1980;

Lbel* label(const char* text, int32_t align, uint8_t padding, int role)
{
    return new Lbel(text, align, padding, fontForRole(role));
}

} // namespace

DeviceMenuForm::DeviceMenuForm(Model& model, uint32_t deviceId)
{
    {
        const ModelEdit read(model);
        if (const DeviceInfo* known = deviceRegistry().findDevice(deviceId))
            device_ = *known;
    }
    Locale& locale = appLocale();
    setTitle(&locale.text(TextId::Menu));
    softKeys[0].setText(SoftKey::TextKey, &locale.text(TextId::Back));
    softKeys[4].setText(SoftKey::TextKey, &locale.text(TextId::Ok));
    buildRows();
}

void DeviceMenuForm::addChoice(TextId text, Choice choice)
{
    Row* row = new Row();
    row->addChild(label(appLocale().text(text).c_str(), Left, TextPadding, 0), -1);
    row->addChild(label(">>", Right, TextPadding, 0), -1);
    // The slot is filled before addChild, while childCount() is still the index the new row will
    // get. After the heading and the gap, the first choice therefore lands in slot 2. A further
    // row on this form needs a larger RowCount.
    rowChoices_[childCount()] = choice;
    addChild(row);
}

void DeviceMenuForm::buildRows()
{
    // One byte longer than the record's field and zeroed, so a name filling all NameSize bytes
    // still ends in a null.
    char name[DeviceInfo::NameSize + 1] = {};
    std::copy_n(device_.name, DeviceInfo::NameSize, name);
    String text;
    appendDeviceText(text, name);
    text.append(" [");
    // The id is shown as its low 16 bits, then its high 16: 0x00020001 gives 1 before the colon
    // and 2 after it. Five digits suffice, as a half is at most 65535.
    text.appendFixed(static_cast<int32_t>(device_.id & 0xFFFF), 0, IdHalfWidth);
    text.append(':');
    text.appendFixed(static_cast<int32_t>(device_.id >> 16), 0, IdHalfWidth);
    text.append(']');
    heading = label(text.c_str(), Left, TextPadding, 1);
    addChild(heading);
    addChild(new Spacer(-1, HeadingGap));
    addChoice(TextId::ExportSettings, ChoiceExport);
    addChoice(TextId::ImportSettings, ChoiceImport);
    if (device_.features & FeatureFileService)
        addChoice(TextId::FileBrowser, ChoiceFileBrowser);
    addChild(new Spacer(-1, VersionGap));

    String version;
    // Year from bit 9 up, month in bits 5 to 8, day in bits 0 to 4. The present value 0 therefore
    // reads as year 1980, month 0, day 0.
    version.appendFixed(PackageBaseYear + (FirmwarePackageDate >> 9), 0, YearWidth);
    version.append('/');
    version.appendFixed((FirmwarePackageDate >> 5) & 0x0F, 0, DateFieldWidth, '.', true);
    version.append('/');
    version.appendFixed(FirmwarePackageDate & 0x1F, 0, DateFieldWidth, '.', true);
    version.append(" | ");
    version.append(appLocale().text(TextId::Version));
    version.append(" FW ");
    version.appendHex(device_.fwMajor, VersionWidth);
    version.append('.');
    version.appendHex(device_.fwMinor, VersionWidth, true);
    version.append(", CFG ");
    version.appendUFixed(FirmwarePackageConfig, 0);
    versionLine = label(version.c_str(), Right, 0, 3);
    Row* status = new Row();
    status->addChild(versionLine, -1);
    status->setDisabled(true);
    addChild(status);
}

bool DeviceMenuForm::handleEvent(int event, int repeat)
{
    if (event == KEY_5 || event == KEY_ENTER) {
        // Without a valid focus choice_ keeps ChoiceNone, and a child that is not a choice maps to
        // ChoiceNone too, so Enter then closes like Esc.
        if (focusIndex >= 0 && focusIndex < childCount())
            choice_ = rowChoices_[focusIndex];
        closeForm();
        return true;
    }
    if (event == KEY_1 || event == KEY_ESC) {
        choice_ = ChoiceNone;
        closeForm();
        return true;
    }
    return Form::handleEvent(event, repeat);
}
