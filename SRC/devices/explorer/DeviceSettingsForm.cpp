/*
 * Shows a device's described settings pages as widgets and turns the user's edits into parameters
 * marked for writing. A stack of pages decides what is loaded; buildPage loads the top entry and
 * makes one widget per item, and refreshWidgets copies parameter values into them. Item index and
 * widget index are the same throughout, which is how handlers find their item. Edits go the other
 * way, through storeValue into the parameter and its FlagWritePending. While building_ is set,
 * value, toggle and activation handlers return at once, so filling a widget is not mistaken for an
 * edit.
 */
#include "devices/explorer/DeviceSettingsForm.h"

#include "devices/desc/DeviceCommandRecord.h"
#include "devices/explorer/ChannelField.h"
#include "devices/registry/DeviceRegistry.h"
#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Toast.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/ChannelChoices.h"
#include "gui/widgets/CommandListControl.h"
#include "gui/widgets/Datebox.h"
#include "gui/widgets/FormatLabel.h"
#include "gui/widgets/ImageView.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "gui/widgets/Textbox.h"
#include "gui/widgets/Timebox.h"
#include "gui/widgets/ValueGraph.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/UiNotifier.h"
#include "model/telemetry/TelCommandRuntime.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr uint8_t WidgetPadding = 10;
// Described widths are scaled by 450/310, so 62 becomes 90; heights are simply doubled.
constexpr int WidthScale = 450;
constexpr int WidthUnits = 310;
constexpr int HeightScale = 2;
constexpr int IntMinChars = 4;
constexpr int ChannelDigitsWithin = 16;
constexpr int CommandToastSeconds = 2;
constexpr uint8_t BooleanMode = 0x80;
constexpr uint16_t DateBaseYear = 1980;
constexpr uint16_t DateDefaultYear = 2000;
constexpr int LoadDescriptionFailed = 5;
constexpr int LoadSignatureFailed = 7;
constexpr int WizardStartMax = 63;
constexpr uint8_t BitmapPng = 0x02;
constexpr uint8_t BitmapJpg = 0x04;

// Timebox milliseconds per unit of a "time" value by its "decimals".
int32_t timeUnitMs(uint8_t decimals)
{
    // A value of 25 with one decimal means 2.5 seconds: 25 * 100 = 2500 ms. Three or more decimals
    // count plain milliseconds.
    static constexpr int32_t Units[] = {1000, 100, 10};
    return decimals < 3 ? Units[decimals] : 1;
}

const ImageData* checkIcon(bool on)
{
    return &builtinIcon(on ? BuiltinIcon::Ok : BuiltinIcon::Cross);
}

// The "wizard" value as a signed 7-bit number.
int wizardStep(uint8_t wizard)
{
    // Bit 7 is ignored and bit 6 is the sign: 0x3F gives 63, 0x40 gives -64 and 0x7F gives -1.
    const int bits = wizard & 0x7F;
    return bits >= 0x40 ? bits - 0x80 : bits;
}

} // namespace

// The transfer needs a registry reference even when none was passed, so it is then bound to the
// global one. That form closes before it builds a page, as does one for device id 0, a null model
// or a device the registry does not know.
DeviceSettingsForm::DeviceSettingsForm(Model* model, DeviceRegistry* registry, uint32_t deviceId)
    : model_(model), registry_(registry), deviceId_(deviceId),
      transfer_(description_, registry ? *registry : deviceRegistry(), deviceId)
{
    bool known = false;
    if (deviceId != 0 && model && registry) {
        const ModelEdit read(*model);
        known = registry->findDevice(deviceId) != nullptr;
    }
    if (!known) {
        closeForm();
        return;
    }
    appendChannelChoices(*model_, channelLabels_);
    // Channel numbers start at 1 and run parallel to the labels from index 1 on; label 0 is left
    // out of both when a channel list is made.
    for (uint16_t channel = 1; channel < channelLabels_.count(); ++channel)
        channelValues_.append(channel);
    pushPage(1, "");
    buildPage(true);
    // pushPage asked for a rebuild, but the page has just been built here, so the request is
    // withdrawn. The forced refresh then fills all widgets, whether or not their parameters are
    // marked stale.
    rebuild_ = false;
    refreshWidgets(true);
}

DeviceSettingsForm::~DeviceSettingsForm()
{
    // The list holds bare pointers, so the strings have to be deleted one by one.
    for (String* label : channelLabels_)
        delete label;
}

FormComponent* DeviceSettingsForm::itemWidget(int item) const
{
    // Any index outside the current page gives null, including one kept from a longer page.
    return item >= 0 && item < widgets_.count() ? widgets_[item] : nullptr;
}

// --- Page stack ---

void DeviceSettingsForm::pushPage(uint8_t page, const char* file)
{
    // The first entry has no page to return to and no focus to save, so it skips the navigation
    // rules below.
    if (pageCount_ == 0) {
        pages_[0] = PageStackEntry();
        pages_[0].page = page;
        std::strncpy(pages_[0].file, file, sizeof pages_[0].file - 1);
        pageCount_ = 1;
    } else {
        PageStackEntry& top = pages_[pageCount_ - 1];
        // Opening the page just beneath the top counts as going back. From pages 1, 2 a link to
        // page 1 leaves only 1, not 1, 2, 1, so pages that link to each other do not grow the
        // stack.
        const bool backOne =
            pageCount_ >= 2 && (page == pages_[pageCount_ - 2].page || page == PageBack);
        if (page == top.page) {
            if (pageCount_ > 1 && backOne)
                --pageCount_;
        } else {
            // Saved before the page is left, so that buildPage can put the focus back on the same
            // row when the user returns.
            top.focus = focusIndex >= 0 ? focusIndex : 0;
            if (backOne) {
                --pageCount_;
            } else {
                // A full stack loses its oldest entry and the others move down one, so the newest
                // pages stay reachable by going back.
                if (pageCount_ == MaxPages) {
                    std::move(pages_ + 1, pages_ + MaxPages, pages_);
                    --pageCount_;
                }
                PageStackEntry entry;
                entry.page = page;
                // A link that names no file stays in the file of the page it was on.
                std::strncpy(entry.file, *file ? file : pages_[pageCount_ - 1].file,
                             sizeof entry.file - 1);
                pages_[pageCount_++] = entry;
            }
        }
    }
    rebuild_ = true;
    updateSoftKeys();
}

void DeviceSettingsForm::popPage()
{
    if (pageCount_ >= 2) {
        --pageCount_;
        // Stepping back onto the page where a wizard began ends that wizard.
        if (pages_[pageCount_ - 1].page == wizardOrigin_)
            wizardOrigin_ = 0;
        // The last page closes the form instead, but only while navigationAllowed_ is set;
        // otherwise the request has no effect on the stack or the form.
        rebuild_ = true;
    } else if (navigationAllowed_) {
        closeForm();
    }
    updateSoftKeys();
}

void DeviceSettingsForm::applyWizard(uint8_t wizard)
{
    const int step = wizardStep(wizard);
    // A positive step remembers the page holding the link as the origin. Step 0 ends the wizard by
    // dropping pages down to the origin: 1, 4, 5, 6 with origin 4 becomes 1, 4. Negative steps
    // change nothing. The bottom entry is never dropped, even if the origin has already left the
    // stack.
    if (step >= 1 && step <= WizardStartMax) {
        wizardOrigin_ = pages_[pageCount_ - 1].page;
    } else if (step == 0 && wizardOrigin_ != 0) {
        while (pageCount_ > 1 && pages_[pageCount_ - 1].page != wizardOrigin_)
            --pageCount_;
        wizardOrigin_ = 0;
    }
}

// --- Building a page ---

void DeviceSettingsForm::showLoadError(int result, const DeviceInfo& device)
{
    // Two load results have their own texts here; the others go through the general result table.
    const TextId reason = result == LoadDescriptionFailed ? TextId::DeviceNotRecognized
                          : result == LoadSignatureFailed ? TextId::InvalidSignature
                                                          : resultTextId(result);
    String line("Error: ");
    line.append(appLocale().text(reason));
    addChild(new Lbel(line.c_str(), 0, WidgetPadding, fontForRole(0)));
    char name[DeviceInfo::NameSize + 1] = {};
    std::copy_n(device.name, DeviceInfo::NameSize, name);
    String where(name);
    where.append(".jsn, Line: ");
    where.appendFixed(description_.errorLine, 0);
    addChild(new Lbel(where.c_str(), 0, WidgetPadding, fontForRole(0)));
    title_.clear();
    // An error page has no parameter values to wait for, so it counts as shown at once.
    pageShown_ = true;
}

void DeviceSettingsForm::buildPage(bool firstLoad)
{
    // Must be reset on each way out of this method, or the handlers would ignore the user from
    // then on.
    building_ = true;
    clear();
    // widgets_ points at the form's children and their descendants, so it is emptied together with
    // them.
    widgets_.clear();
    DeviceInfo device;
    bool known = false;
    {
        // The record is copied so that the model lock is released before the description is loaded
        // and the widgets are made.
        const ModelEdit read(*model_);
        if (const DeviceInfo* record = registry_->findDevice(deviceId_)) {
            device = *record;
            known = true;
        }
    }
    if (!known) {
        building_ = false;
        return;
    }
    if (pageCount_ == 0)
        pushPage(0, "");
    const PageStackEntry& top = pages_[pageCount_ - 1];
    const int result = description_.load(device, top.page, top.file, firstLoad);
    if (result != 0) {
        showLoadError(result, device);
        setTitle(&title_);
        building_ = false;
        return;
    }
    if (firstLoad) {
        // The minor number counts only when the major ones are equal: with a minimum of 2.5,
        // firmware 2.4 is old and 3.0 is not. Checked on the first load only, so moving between
        // pages does not repeat the toast.
        oldFirmware_ =
            device.fwMajor < description_.minFwMajor ||
            (device.fwMajor == description_.minFwMajor && device.fwMinor < description_.minFwMinor);
        if (oldFirmware_)
            showToast(&appLocale().text(TextId::PleaseUpdateYourDevice), 3);
    }
    pageShown_ = false;
    title_.assign(description_.name);
    setTitle(&title_);
    Row* row = nullptr;
    int rowRemaining = 0;
    for (int i = 0; DevPageItem* item = description_.item(i); ++i) {
        FormComponent* widget = createWidget(i, *item);
        if (item->width >= 1)
            widget->width = static_cast<int16_t>(item->width * WidthScale / WidthUnits);
        if (item->height >= 1)
            widget->height = static_cast<int16_t>(HeightScale * item->height);
        widget->padding = WidgetPadding;
        // A row item takes the next rowItems items as its children. With rowItems 2 the two
        // following widgets go into the row and the third goes to the form again. A row met inside
        // another becomes the one that is filled from then on.
        if (row && rowRemaining > 0) {
            row->addChild(widget, -1);
            --rowRemaining;
        } else {
            addChild(widget);
        }
        if (item->itemType == DevPageItem::OpenRow) {
            row = static_cast<Row*>(widget);
            rowRemaining = item->rowItems;
        }
        // Items inside rows are appended too. Each item needs exactly one entry here, or the
        // handlers and refreshWidgets would pair items with the wrong widgets.
        widgets_.append(widget);
        widget->setVisible(description_.isItemVisible(*item, hostClockSeconds()));
        if (description_.isItemReadOnly(*item))
            widget->setDisabled(true);
    }
    // The remembered child may not take the focus any more, for example when it is hidden now; the
    // search then starts from the top.
    if (!focusChild(true, top.focus))
        focusChild(true, 0);
    building_ = false;
}

// Each path returns a widget, if only a Spacer, so buildPage can use the result without a check
// and the item keeps its place in widgets_. Handlers capture the item's index and look the item up
// again when they run.
FormComponent* DeviceSettingsForm::createWidget(int index, DevPageItem& item)
{
    const int32_t font = fontForRole(item.font);
    const bool right = item.align == 1;
    auto onValue = [this, index] { onValueChanged(index); };
    auto onActivateItem = [this, index] { onActivate(index); };
    switch (item.itemType) {
    case DevPageItem::OpenRow:
        return new Row();
    case DevPageItem::Label: {
        String text(item.text);
        if (item.meaning == DevPageItem::MeaningChannel) {
            const char* digits = text.c_str();
            int offset = 0;
            // Finds the first digit within the first 16 characters and reads the number there:
            // "Servo 3" becomes the label of channel 3. Text without a number, or with one outside
            // the known channels, is kept as it is.
            while (offset < ChannelDigitsWithin && digits[offset] &&
                   !std::isdigit(static_cast<unsigned char>(digits[offset])))
                ++offset;
            const int channel = offset < ChannelDigitsWithin ? std::atoi(digits + offset) : 0;
            if (channel >= 1 && channel < channelLabels_.count())
                text.assign(*channelLabels_[channel]);
        }
        if (item.dynamic) {
            uint8_t alignment = 0;
            if (right)
                alignment = FormatLabel::RightAligned;
            else if (item.align == 2)
                alignment = FormatLabel::Centred;
            FormatLabel* label = new FormatLabel(text, alignment, WidgetPadding, font);
            // Names inside the text are resolved against this form's description, so the label can
            // follow the parameter values.
            label->resolveIdentifier = [this](const char* name, int argumentCount,
                                              const int32_t* arguments, uint8_t* found) {
                return DeviceDescription::callFunction(name, argumentCount, arguments, found,
                                                       &description_);
            };
            return label;
        }
        Lbel* label = new Lbel(text.c_str(), right ? 1 : 0, WidgetPadding, font);
        label->setCentered(item.align == 2);
        return label;
    }
    case DevPageItem::Link:
    case DevPageItem::Command: {
        TextLabel* label = new TextLabel(item.text, right, WidgetPadding, font);
        label->notifyHandler = onActivateItem;
        return label;
    }
    case DevPageItem::List: {
        ValueSelectbox* box = nullptr;
        if (item.meaning == DevPageItem::MeaningChannel) {
            // Both arrays leave out label 0, so the entry at position 0 has the value 1.
            box = new ValueSelectbox(channelLabels_.begin() + 1, channelLabels_.count() - 1, font,
                                     true);
            box->values = channelValues_.begin();
        } else {
            int count = 0;
            const uint16_t* values = nullptr;
            const char* const* keys = description_.findList(item.listId, &count, &values);
            // An unknown list id gives an empty box rather than no widget.
            box = new ValueSelectbox(keys, keys ? count : 0, font, true);
            box->values = values;
        }
        box->opensList = item.dispAll;
        box->notifyHandler = onValue;
        return box;
    }
    case DevPageItem::Int: {
        Intbox* box = new Intbox(item.min, item.max, 0, 1, IntMinChars, nullptr, font);
        box->setUnitText(item.text.c_str());
        box->setDecimals(item.decimals);
        box->intFlags |= Intbox::FreeValue;
        if (!item.icon)
            box->intFlags |= Intbox::NoMark;
        box->notifyHandler = onValue;
        return box;
    }
    case DevPageItem::Channel:
        return new ChannelField(font);
    case DevPageItem::Button: {
        String* label = item.text.isEmpty() ? nullptr : new String(item.text);
        Buttonbox* box = new Buttonbox(label, checkIcon(false), label ? font : fontForRole(0));
        box->notifyHandler = [this, index] { onCheckToggled(index); };
        return box;
    }
    case DevPageItem::Time: {
        Timebox* box = new Timebox(false, 0, font);
        if (!item.hour)
            box->timeFlags &= static_cast<uint8_t>(~Timebox::ShowHours);
        box->notifyHandler = onValue;
        return box;
    }
    case DevPageItem::Date: {
        Datebox* box = new Datebox(DateDefaultYear, 1, 1, font);
        box->notifyHandler = onValue;
        return box;
    }
    case DevPageItem::Text: {
        Textbox* box = new Textbox(String(), item.values, font, false);
        box->notifyHandler = onValue;
        return box;
    }
    case DevPageItem::Bitmap: {
        // jpg and png are decoded pictures, bmp a 1-bit image.
        String path;
        const bool decoded = (item.ext & (BitmapJpg | BitmapPng)) != 0;
        // Zero means a path was found. Otherwise an empty Spacer stands in for the picture.
        if (description_.bitmapPath(item, &path) == 0)
            return new ImageView(path, decoded ? ImageView::ModePicture : 0, font);
        return new Spacer(0, 0);
    }
    case DevPageItem::Chart: {
        ValueGraph* graph = new ValueGraph(String(), item.values, 0, 0, font);
        graph->setRange(static_cast<int16_t>(item.min), static_cast<int16_t>(item.max));
        graph->setDecimals(item.decimals);
        return graph;
    }
    case DevPageItem::Input:
        return new CommandListControl(description_.findCommand(item.commandId), font);
    default:
        return new Spacer(item.width == 0 ? -1 : 0, static_cast<int16_t>(item.height));
    }
}

// --- Showing the values ---

void DeviceSettingsForm::refreshChannel(DevPageItem& item, DevParam* param, bool stale,
                                        FormComponent* widget)
{
    auto* field = static_cast<ChannelField*>(widget);
    // Only the low byte is the channel, and it is signed: 0xFF becomes -1. The text below is
    // evaluated anew on each refresh, stale or not, since its expression may depend on other
    // values.
    if (stale)
        field->channel = static_cast<int8_t>(param ? param->intValue() & 0xFF : 0);
    field->valueText.clear();
    if (item.text.isEmpty())
        return;
    const int32_t d = description_.evaluate(item.text.c_str());
    // Prop 0 shows a yes or no result, prop 1 a percentage, anything else the bare number.
    if (item.prop == 0) {
        field->valueText.append(d >= 1 ? "OK" : "X");
    } else {
        field->valueText.appendFixed(d, 0);
        if (item.prop == 1)
            field->valueText.append('%');
    }
}

void DeviceSettingsForm::refreshItem(DevPageItem& item, FormComponent* widget, bool rebuilding)
{
    DevParam* param = item.paramId != 0 ? description_.findParam(item.paramId) : nullptr;
    // Widgets are normally rewritten only when their parameter was marked stale, which leaves an
    // input the user is working in alone. A rebuilt page has new widgets, so there all of them are
    // filled.
    const bool stale = param && (rebuilding || param->has(DevParam::FlagDisplayStale));
    const int32_t value = param ? param->intValue() : 0;
    switch (item.itemType) {
    case DevPageItem::List:
        // The list is matched on 16 bits, so a stored -1 selects the entry with value 65535;
        // storeValue does the reverse for 4-byte parameters.
        if (stale)
            static_cast<ValueSelectbox*>(widget)->selectValue(value & 0xFFFF);
        break;
    case DevPageItem::Int:
        if (stale)
            static_cast<Intbox*>(widget)->setValue(value, true);
        break;
    case DevPageItem::Time:
        if (stale)
            static_cast<Timebox*>(widget)->setMilliseconds(value * timeUnitMs(item.decimals));
        break;
    case DevPageItem::Date:
        if (stale)
            static_cast<Datebox*>(widget)->setDate(
                static_cast<uint16_t>(DateBaseYear + ((value >> 9) & 0x7F)),
                static_cast<uint8_t>((value >> 5) & 0x0F), static_cast<uint8_t>(value & 0x1F));
        break;
    case DevPageItem::Text:
        if (stale) {
            String& text = static_cast<Textbox*>(widget)->text;
            text.clear();
            DevParam* next = param;
            // Text is spread over parameters at consecutive addresses, one character in the low
            // byte of each. It ends at a zero, at a character not read yet or after item.values
            // characters.
            while (next && next->has(DevParam::FlagValid) && text.length() < item.values &&
                   (next->value & 0xFF) != 0) {
                text.append(static_cast<char>(next->value & 0xFF));
                next = description_.findParamByAddr(static_cast<uint16_t>(next->addr + next->size));
            }
        }
        break;
    case DevPageItem::Channel:
        refreshChannel(item, param, stale, widget);
        break;
    case DevPageItem::Chart: {
        auto* graph = static_cast<ValueGraph*>(widget);
        const DevParam* point = param;
        // Points also lie at consecutive addresses, but are copied on each refresh without regard
        // to the stale mark. The first one not read yet ends the loop, so the curve fills up as
        // answers arrive.
        for (int j = 0; j < graph->pointCount && point && point->has(DevParam::FlagValid); ++j) {
            graph->setPoint(j, static_cast<int16_t>(point->intValue()));
            point = description_.findParamByAddr(static_cast<uint16_t>(point->addr + point->size));
        }
        if (param)
            param->flags = static_cast<uint16_t>(param->flags & ~DevParam::FlagDisplayStale);
        break;
    }
    case DevPageItem::Input:
        refreshInput(*static_cast<CommandListControl*>(widget));
        break;
    case DevPageItem::Button: {
        bool on = false;
        // With BooleanMode any nonzero value is on. Otherwise the low five bits of bitNo pick one
        // bit: bitNo 3 is on for the value 8. A value not read yet shows as off.
        if (param && param->has(DevParam::FlagValid))
            on = (item.bitNo & BooleanMode) ? value != 0 : ((value >> (item.bitNo & 31)) & 1) != 0;
        static_cast<Buttonbox*>(widget)->icon = checkIcon(on);
        break;
    }
    default:
        break;
    }
    if (stale)
        param->flags = static_cast<uint16_t>(param->flags & ~DevParam::FlagDisplayStale);
    // Visibility is worked out on each refresh because it can depend on parameter values and on
    // the clock.
    widget->setVisible(description_.isItemVisible(item, hostClockSeconds()));
}

void DeviceSettingsForm::refreshInput(CommandListControl& input)
{
    const DevCommand* described = input.commandRef;
    if (!described) {
        input.setLabel("");
        input.commandValue = 0;
        return;
    }
    const ModelEdit read(*model_);
    Command* command = model_->findCommand(commandOf(*described));
    // The loop is there to get the command's index, since its runtime state is kept at the same
    // position in a separate array. If the model has no such command, the label and value stay as
    // they were.
    for (int i = 0; command && i < model_->commands.count(); ++i) {
        if (model_->command(i) != command)
            continue;
        String source;
        command->sourceText(source);
        input.setLabel(source.c_str());
        input.commandValue = telCommandValue(*command, model_->runtime.commands[i]);
    }
}

void DeviceSettingsForm::refreshWidgets(bool rebuilding)
{
    building_ = true;
    for (int i = 0; i < widgets_.count(); ++i) {
        if (DevPageItem* item = description_.item(i))
            refreshItem(*item, widgets_[i], rebuilding);
    }
    bool allRead = true;
    int pendingWrites = 0;
    // The page counts as shown once each readable parameter is valid and at most one write is
    // outstanding, so a single edit does not make it look unloaded.
    for (int i = 0; DevParam* param = description_.param(i); ++i) {
        if (param->has(DevParam::FlagRead) && !param->has(DevParam::FlagValid))
            allRead = false;
        if (param->has(DevParam::FlagWrite) && param->has(DevParam::FlagWritePending))
            ++pendingWrites;
    }
    if (!title_.isEmpty() || widgets_.count() > 0)
        pageShown_ = allRead && pendingWrites <= 1;
    // Only ever switched on here; with writes still pending the flag keeps whatever value it had.
    if (pendingWrites == 0)
        navigationAllowed_ = true;
    building_ = false;
    updateSoftKeys();
}

void DeviceSettingsForm::updateVisibility()
{
    // Lighter than refreshWidgets: an edit can show or hide other items, but their values need not
    // be copied again.
    for (int i = 0; i < widgets_.count(); ++i) {
        if (DevPageItem* item = description_.item(i))
            widgets_[i]->setVisible(description_.isItemVisible(*item, hostClockSeconds()));
    }
}

// --- Edits ---

bool DeviceSettingsForm::storeValue(DevPageItem& item, FormComponent* widget, DevParam& param)
{
    // True means the parameter has taken the widget's value and the caller has to mark it for
    // writing. False leaves it unmarked, either because the user declined or because the item type
    // holds no editable value.
    switch (item.itemType) {
    case DevPageItem::Int:
        param.store(static_cast<Intbox*>(widget)->value);
        return true;
    case DevPageItem::List: {
        auto* box = static_cast<ValueSelectbox*>(widget);
        if (item.confirm) {
            const String entry(box->itemText(box->selected));
            if (!askYesNo(appLocale().text(TextId::ApplyChanges), &entry)) {
                // Puts the old entry back after a No. The caller has building_ set, so this change
                // does not come back as another edit and ask again.
                box->selectValue(param.intValue());
                return false;
            }
        }
        const int selected = box->selectedValue();
        // Extends the sign from 16 to 32 bits for a 4-byte parameter: 65535 is stored as -1.
        param.store(param.size == 4 ? static_cast<int16_t>(selected) : selected);
        return true;
    }
    case DevPageItem::Date: {
        const auto* box = static_cast<Datebox*>(widget);
        // Packs the date the way refreshItem takes it apart; years before 1980 cannot be
        // expressed.
        param.store((box->year - DateBaseYear) * 512 + box->month * 32 + box->day);
        return true;
    }
    case DevPageItem::Time:
        // The division drops what the unit cannot hold: 2550 ms with one decimal is stored as 25.
        param.store(static_cast<Timebox*>(widget)->milliseconds() / timeUnitMs(item.decimals));
        return true;
    case DevPageItem::Text: {
        const String& text = static_cast<Textbox*>(widget)->text;
        DevParam* next = &param;
        // Writes all item.values positions and fills those past the end with zeros, so no tail of
        // a longer old text survives. Each one is marked here because the caller marks only the
        // first parameter.
        for (int i = 0; i < item.values && next; ++i) {
            next->store(i < text.length() ? static_cast<uint8_t>(text.byteAt(i)) : 0);
            next->flags |= DevParam::FlagWritePending;
            next = description_.findParamByAddr(static_cast<uint16_t>(next->addr + next->size));
        }
        return true;
    }
    default:
        return false;
    }
}

void DeviceSettingsForm::onValueChanged(int index)
{
    if (building_)
        return;
    DevPageItem* item = description_.item(index);
    DevParam* param = item ? description_.findParam(item->paramId) : nullptr;
    if (!param)
        return;
    // Held during storeValue, which may open a question and set the widget back.
    building_ = true;
    item->refreshCounter = 0;
    if (storeValue(*item, widgets_[index], *param)) {
        // This mark makes the transfer send the value, and also keeps a read answer arriving
        // meanwhile from overwriting the edit.
        param->flags |= DevParam::FlagWritePending;
        requestTimer_ = 0;
        updateVisibility();
    }
    building_ = false;
}

void DeviceSettingsForm::onCheckToggled(int index)
{
    if (building_)
        return;
    auto* box = static_cast<Buttonbox*>(widgets_[index]);
    // The state is shown by the icon and kept in the parameter, so the button's own check state is
    // cleared after each press.
    box->isChecked = 0;
    DevPageItem* item = description_.item(index);
    DevParam* param = item ? description_.findParam(item->paramId) : nullptr;
    if (!param)
        return;
    const bool boolean = (item->bitNo & BooleanMode) != 0;
    const uint32_t bit = 1u << (item->bitNo & 31);
    uint32_t value = 0;
    // With no valid value yet the first press switches on. After that a boolean flips between 0
    // and 1, while a bit item flips only its own bit: bit 1 turns 5 into 7 and leaves the other
    // switches in the same parameter alone.
    if (!param->has(DevParam::FlagValid))
        value = boolean ? 1 : bit;
    else if (boolean)
        value = param->intValue() == 0 ? 1 : 0;
    else
        value = static_cast<uint32_t>(param->intValue()) ^ bit;
    param->store(static_cast<int32_t>(value));
    // FlagValid is needed as well, since the write stage skips parameters without it.
    param->flags |= DevParam::FlagValid | DevParam::FlagWritePending;
    box->icon = checkIcon(boolean ? value != 0 : (value & bit) != 0);
    item->refreshCounter = 0;
    requestTimer_ = 0;
}

void DeviceSettingsForm::selectInGroup(FormComponent* selected)
{
    if (selected)
        selected->selectInGroup(selected);
}

void DeviceSettingsForm::onActivate(int index)
{
    if (building_)
        return;
    DevPageItem* item = description_.item(index);
    if (!item)
        return;
    if (item->itemType == DevPageItem::Command) {
        sendCommand(index, *item);
        return;
    }
    // Has to come before pushPage, because it takes the origin from the top of the stack, which
    // must still be the page with the link.
    applyWizard(item->wizard);
    if (item->meaning == DevPageItem::MeaningReset) {
        rebuild_ = true;
        reload_ = true;
    }
    // This only changes the stack and asks for a rebuild. Building the page right here would clear
    // the widget whose handler is still running.
    pushPage(item->page, item->file);
}

void DeviceSettingsForm::sendCommand(int index, DevPageItem& item)
{
    const DevCommand* command = description_.findCommand(item.commandId);
    if (!command)
        return;
    if ((command->flags & DevCommand::Confirm) &&
        !askYesNo(appLocale().text(TextId::ApplyChanges), &command->text))
        return;
    uint8_t payload[DeviceRegistry::MaxWritePayload] = {};
    // Leaves room for the three header bytes: address low, address high, count.
    const uint8_t size = std::min<uint8_t>(command->size, sizeof payload - 3);
    payload[0] = static_cast<uint8_t>(command->addr);
    payload[1] = static_cast<uint8_t>(command->addr >> 8);
    payload[2] = size;
    // Low byte first, as in the transfer's groups: value 0x0102 of size 2 at address 0x1234 gives
    // 34 12 02 02 01 in hex.
    for (uint8_t i = 0; i < size; ++i)
        payload[3 + i] = static_cast<uint8_t>(static_cast<uint32_t>(item.value) >> (8 * (i & 3)));
    {
        // The lock is taken only now, after the question, so the model is not held while the user
        // decides.
        const ModelEdit read(*model_);
        registry_->queueWrite(payload, static_cast<uint8_t>(size + 3), deviceId_,
                              DeviceParamTransfer::RequestAttempts,
                              DeviceParamTransfer::WriteModeKeepAnswer, false);
    }
    // Tells the user that the command was issued; the device has not answered at this point.
    showToast(&command->text, CommandToastSeconds);
    pendingCommand_ = index;
}
