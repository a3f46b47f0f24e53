/*
 * Lists what the transmitter is and which receivers the current model uses. build() clears the
 * form and makes all rows, in a short or an extended version, and can be repeated while the screen
 * is open. Product, version, card and processor rows are written once per build, while the module
 * rows keep pointers to their labels and icons so that refreshModules() can rewrite them on each
 * update. The row of the 900 MHz module may be missing; its pointers are then null and are
 * skipped.
 */
#include "mainmenu/system/InfoForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Formatting.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/system/SystemFormStyle.h"
#include "model/files/ConfigFile.h"
#include "model/files/SaveAll.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "platform/EmulatedHardware.h"
#include "platform/HostBridge.h"
#include "platform/Locale.h"

#include <cstring>

namespace {

constexpr uint8_t LabelPadding = 5;
constexpr const char* BuildDate = "Mar 27 2025";
constexpr const char* BootloaderLine = "Bootloader Ver. UNK";
constexpr const char* CjkSuffix = "-CJ";
// Memory card figures in tenths of MB.
constexpr uint32_t CardFreeTenths = 5120;
// With one decimal the two figures read 512.0 and 4096.0.
constexpr uint32_t CardSizeTenths = 40960;
constexpr int16_t SmallGap = 4;
constexpr int16_t LargeGap = 10;
constexpr const char* NoReceiver = "      -";
constexpr const char* Band24 = "Ferrow 2.4 (2400 - 2483MHz)";
constexpr const char* ModulePrefixes[InfoForm::ModuleCount] = {"TXP: ", "TXS: ", "TXB: "};

// Each name serves both as the row's caption and as the key for processorVersions().
constexpr const char* ProcessorNames[] = {"GUI", "COM", "TXP", "TXS", "TXB",
                                          "SWR", "SWL", "PWR", "EXF", "ESP"};
constexpr const char* Rx900Processor = "TXB";

// The 900 MHz module's row exists unless the region is locked to another
// band than 902-928 MHz.
bool rx900RowShown()
{
    return !rf900RegionLocked() || rf900Is902to928();
}

const char* band900()
{
    // The first match wins. As the row is left out when the region is locked to another band, the
    // answers after this one can appear just for a region that is not locked.
    if (rf900Is902to928())
        return "Ferrow 900 (902 - 928MHz)";
    if (rf900Is918to926())
        return "Ferrow 900 (918 - 926MHz)";
    if (rf900Is920to925())
        return "Ferrow 900 (920 - 925MHz)";
    // The group has two names: 916 - 928 if either of the narrower checks holds, otherwise 921 -
    // 928.
    if (rf900Is916Group())
        return rf900Is916to928() || rf900Is916to928Alt() ? "Ferrow 900 (916 - 928MHz)"
                                                         : "Ferrow 900 (921 - 928MHz)";
    return "Ferrow 900 (863 - 870MHz)";
}

Lbel* label(const char* text, int32_t align, int role)
{
    return new Lbel(text, align, LabelPadding, fontForRole(role));
}

// A line with the caption at the left and the value right-aligned.
Row* valueRow(const char* caption, const char* value, int captionRole = 0)
{
    Row* row = new Row();
    row->addChild(label(caption, 0, captionRole));
    Lbel* shown = label(value, 1, 0);
    shown->flags |= FormComponent::FlagStretch;
    row->addChild(shown);
    return row;
}

// Version words print as the high byte in hex, a point and the low byte as
// two hex digits.
void appendVersion(String& out, uint16_t version)
{
    // For example 0x1203 prints as 12.03; without the two-digit padding the low byte would give
    // 12.3.
    out.appendHex(version >> 8);
    out.append('.');
    out.appendHex(version & 0xFF, 2, true);
}

// Which receiver a module shows and how old its link is; `assigned` false
// shows the dash.
struct ModuleLine
{
    bool assigned;
    uint32_t receiverId;
    int32_t linkAge;
};

ModuleLine moduleLine(InfoForm::Module module, const Model& model, const Config& config)
{
    const ReceiverLink& link = systemState().link;
    switch (module) {
    // The primary module has no condition and so shows an id at all times; the secondary one
    // counts just in wireless modes 2 and 3.
    case InfoForm::Primary:
        return {true, uint32_t(model.receiverId1), link.primaryAge};
    case InfoForm::Secondary:
        return {config.wirelessMode == 2 || config.wirelessMode == 3, uint32_t(model.receiverId2),
                link.secondaryAge};
    // Both leave the switch for the return below it. ModuleCount is no real module and is listed
    // to cover the whole enum; callers loop below it.
    case InfoForm::Rx900:
    case InfoForm::ModuleCount:
        break;
    }
    return {(model.receiverFlags & Model::Receiver900Enabled) != 0, uint32_t(model.receiver900Id),
            link.rx900Age};
}

} // namespace

InfoForm::InfoForm()
{
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    setTitle(&appLocale().text(TextId::Info));
    useBoxBackground(*this);
    build(false);
}

void InfoForm::build(bool extended)
{
    // Taken before clear() so that switching to the extended view keeps the focus position; a
    // negative index becomes 0.
    const int focused = focusIndex;
    clear();
    extended_ = extended;
    Locale& locale = appLocale();

    String product;
    appendTransmitterName(&product);
    addChild(valueRow(locale.text(TextId::Product).c_str(), product.c_str()));
    String version(ConfigFileVersion);
    version.append('.');
    version.append(ConfigFileBuild);
    if (appConfig().cjkFontInstalled)
        version.append(CjkSuffix);
    addChild(valueRow(locale.text(TextId::Version).c_str(), version.c_str()));
    if (extended) {
        addChild(label(BuildDate, 0, 0));
        addChild(label(BootloaderLine, 0, 0));
        addChild(new Spacer(-1, SmallGap));
    }
    addChild(new Spacer(-1, SmallGap));
    String card;
    card.appendUFixed(CardFreeTenths, 1);
    card.append(locale.text(TextId::MbOf));
    card.appendUFixed(CardSizeTenths, 1);
    card.append("MB");
    addChild(valueRow(locale.text(TextId::SdCardFree).c_str(), card.c_str()));
    addChild(new Spacer(-1, LargeGap));
    addModuleRows();
    addChild(new Spacer(-1, LargeGap));
    addProcessorRows();
    focusChild(true, focused < 0 ? 0 : focused);
}

void InfoForm::addModuleRows()
{
    const bool rx900 = rx900RowShown();
    for (int m = 0; m < ModuleCount; ++m) {
        // The old rows are gone after clear(), so both pointers are reset first. For a module
        // without a row they stay null, which is how refreshModules() knows to pass over it.
        moduleLabels_[m] = nullptr;
        waitIcons_[m] = nullptr;
        if (m == Rx900 && !rx900)
            continue;
        Row* row = new Row();
        row->setDisabled(true);
        moduleLabels_[m] = label("", 0, 0);
        row->addChild(moduleLabels_[m]);
        waitIcons_[m] = new Buttonbox(nullptr, &builtinIcon(BuiltinIcon::Wait), fontForRole(0));
        // Hidden until an update finds the link lost; the call at the end of this method fills in
        // the texts but leaves the icons alone.
        waitIcons_[m]->setVisible(false);
        row->addChild(waitIcons_[m]);
        Lbel* band = label(m == Rx900 ? band900() : Band24, 1, 3);
        band->flags |= FormComponent::FlagStretch;
        row->addChild(band);
        addChild(row);
    }
    refreshModules(false);
}

void InfoForm::addProcessorRows()
{
    const bool rx900 = rx900RowShown();
    for (const char* name : ProcessorNames) {
        // Uses the same condition as the module rows, so the 900 MHz module and its processor
        // appear or vanish together. strcmp compares the characters, since equal literals need not
        // share an address.
        if (!rx900 && std::strcmp(name, Rx900Processor) == 0)
            continue;
        // The line has the form id:id  HW=1.02 SW=1.05, here for the version words 0x0102 and
        // 0x0105.
        const ProcessorVersions unit = processorVersions(name);
        String text;
        text.appendUFixed(unit.firstId, 0, 5);
        text.append(':');
        text.appendUFixed(unit.secondId, 0, 5);
        text.append("  HW=");
        appendVersion(text, unit.hardware);
        text.append(" SW=");
        appendVersion(text, unit.software);
        addChild(valueRow(name, text.c_str(), 1));
    }
}

void InfoForm::refreshModules(bool blink)
{
    const Config& config = appConfig();
    // The blink follows the clock's seconds, not a counter: with an update every 500 ms an icon
    // stays on for about two updates and off for about two.
    const bool oddSecond = (hostClockSeconds() & 1) != 0;
    // Held for the whole loop, so all lines come from one state of the model. A caller that
    // already holds an edit must not call this.
    const ModelEdit read(appConfig().model);
    for (int m = 0; m < ModuleCount; ++m) {
        if (!moduleLabels_[m])
            continue;
        const ModuleLine line = moduleLine(Module(m), read.model(), config);
        String& text = moduleLabels_[m]->text;
        // assign() drops the previous text, so the id or dash appended next does not pile up.
        text.assign(ModulePrefixes[m]);
        if (line.assigned)
            appendDeviceId(text, line.receiverId);
        else
            text.append(NoReceiver);
        // The comparison is strict: an age of 1999 ms still counts as linked, 2000 ms as lost, and
        // then the icon shows in odd seconds.
        if (blink && (m == Primary || line.assigned))
            waitIcons_[m]->setVisible(oddSecond && line.linkAge > LinkLostAgeMs);
    }
}

bool InfoForm::update(int /*elapsedMs*/)
{
    refreshModules(true);
    return true;
}

bool InfoForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    if ((buttonMask.load() & ExtendedViewKeys) == ExtendedViewKeys) {
        // Equality, not "at least", so the fifth event of a hold rebuilds the form and the sixth
        // does not do it again. Further events are swallowed while both keys are down.
        if (++keyCounter_ == ExtendedViewKeyEvents)
            build(true);
        return true;
    }
    // An event that gets this far without both keys held ends the run, so the five events must
    // come from one hold.
    keyCounter_ = 0;
    return closeOnOkOrEsc(event);
}
