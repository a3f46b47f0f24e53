/*
 * Lists the switch entries of the control table as rows of picture buttons and keeps the pictures
 * in step with the live positions. build() creates the buttons and notes in entries_ which table
 * entry each one stands for; refresh() then changes only the icons, so it has to follow every
 * build. Pressing a button pushes the setup form for its entry and sets rebuild_, and the next
 * update() or paintForm(), whichever comes first, builds the page anew.
 */
#include "mainmenu/system/InputsPage2Form.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/system/SystemFormStyle.h"
#include "mainmenu/system/SystemPictures.h"
#include "model/system/Config.h"
#include "platform/HostBridge.h"
#include "platform/Locale.h"

namespace {

constexpr uint8_t HelpPage = 88;
constexpr int32_t FirstSwitchLikeType = 8;
constexpr int16_t ButtonWidth = 74;
// A control the desktop window has no widget for: its name carries the mark
// and the note below the buttons says what it means.
constexpr const char* NoWidgetMark = "*";
constexpr const char* NoWidgetNote = "* no control in the emulator's window";
constexpr int32_t NoteMargin = 10;
constexpr int NoteFontRole = 1;

} // namespace

InputsPage2Form::InputsPage2Form()
{
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::ViewInputs2Of2));
    useBoxBackground(*this);
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Left));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    build();
    refresh();
}

bool InputsPage2Form::isShown(int32_t type)
{
    return type == PhysicalControl::TypeNone || type == PhysicalControl::TypeTwoPosition ||
           type == PhysicalControl::TypeThreePosition || type == PhysicalControl::TypePushButton ||
           type >= FirstSwitchLikeType;
}

const ImageData& InputsPage2Form::positionPicture(int32_t type, int16_t value)
{
    if (type == PhysicalControl::TypeNone) {
        return systemPicture(SystemPicture::SwitchEmpty);
    }
    if (type == PhysicalControl::TypeThreePosition) {
        return systemPicture(value < 0   ? SystemPicture::SwitchLower
                             : value > 0 ? SystemPicture::SwitchUpper
                                         : SystemPicture::SwitchMiddle);
    }
    // The remaining types have just two pictures, so zero and negative values look the same.
    return systemPicture(value > 0 ? SystemPicture::SwitchLeverUp : SystemPicture::SwitchLeverFlat);
}

bool InputsPage2Form::hasWindowControl(int entry)
{
    return entry < HostInputs::InputCount;
}

void InputsPage2Form::build()
{
    // Read before clear() empties the form, so that the focus can return to the same row
    // afterwards.
    const int focusedRow = focusIndex;
    rebuild_ = false;
    result_ = 0;
    clear();
    buttons_.clear();
    Row* row = nullptr;
    for (int i = 0; i < PhysicalControlTable::Count; ++i) {
        const PhysicalControl& control = appConfig().controls.controls[i];
        if (!isShown(control.type)) {
            continue;
        }
        // A new row starts only when the last one is full. focusedEntry() relies on this to turn
        // row and column into a button index.
        if (!row || row->count == ButtonsPerRow) {
            row = new Row();
            addChild(row);
        }
        auto* name = new String(control.name);
        if (!hasWindowControl(i))
            name->append(NoWidgetMark);
        auto* button = new Buttonbox(name, &positionPicture(control.type, 0), fontForRole(0));
        button->actionHandler = [this] { onButtonPressed(); };
        // The count is the index the button is about to get, so the entry must be noted before the
        // append.
        entries_[buttons_.count()] = static_cast<int8_t>(i);
        buttons_.append(button);
        row->addChild(button, ButtonWidth);
    }
    // The last column absorbs the free width: fill the last row up.
    while (row && row->count < ButtonsPerRow) {
        row->addChild(new Spacer(-1, 0), ButtonWidth);
    }
    // The rebuilt page may have fewer rows; if the old one cannot take the focus, the search
    // starts at the first child.
    if (!focusChild(true, focusedRow)) {
        findChild(0, childCount() - 1, focusComponent);
    }
}

void InputsPage2Form::refresh()
{
    for (int i = 0; i < buttons_.count(); ++i) {
        const PhysicalControl& control = appConfig().controls.controls[entries_[i]];
        buttons_[static_cast<uint16_t>(i)]->icon = &positionPicture(control.type, control.value);
    }
}

// The form's children are the rows alone, so row 1 with column 2 gives button 1 * 6 + 2 = 8 and
// its table entry. A row without a focused column counts as column 0, and a spacer lies past the
// last button and gives Count.
int InputsPage2Form::focusedEntry()
{
    Row* row = static_cast<Row*>(childAt(focusIndex));
    if (!row) {
        return PhysicalControlTable::Count;
    }
    const int n = focusIndex * ButtonsPerRow + (row->focusIndex < 0 ? 0 : row->focusIndex);
    return n < buttons_.count() ? entries_[n] : PhysicalControlTable::Count;
}

void InputsPage2Form::onButtonPressed()
{
    screenManager().pushForm(FormTable::create(form_key::Switches, focusedEntry()), true);
    // The rebuild is left for later because this handler belongs to a button that build() would
    // remove.
    rebuild_ = true;
}

bool InputsPage2Form::update(int)
{
    if (rebuild_) {
        build();
    }
    refresh();
    return true;
}

void InputsPage2Form::paintForm(Canvas& canvas)
{
    // A paint can come before the next update, so the rebuild is done here too rather than drawing
    // buttons for old types.
    if (rebuild_) {
        build();
        refresh();
    }
    Form::paintForm(canvas);
    // One marked button is enough for the note: it is drawn once at the bottom edge, and the loop
    // ends.
    for (int i = 0; i < buttons_.count(); ++i) {
        if (hasWindowControl(entries_[i]))
            continue;
        const int32_t font = fontForRole(NoteFontRole);
        const Canvas::Point at = canvas.getAbsolutePosition();
        drawColor = themeColor(ColourTitleText);
        canvas.drawText(at.x + NoteMargin, at.y + canvas.height() - fontHeight(font) - NoteMargin,
                        NoWidgetNote, font);
        return;
    }
}

bool InputsPage2Form::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat)) {
        return true;
    }
    switch (event) {
    case KEY_5:
        result_ = ResultOk;
        closeForm();
        return true;
    // result_ is still 0 from build(), so the opener stays open.
    case KEY_2:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}
