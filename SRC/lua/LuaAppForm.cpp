/*
 * Runs the screen a Lua application fills with controls and handles what happens when its code
 * fails. The constructor, keys, painting and rebuilds reach Lua through callApplication, which
 * turns a failure into false. The caller then switches to the console at once or, in the
 * constructor and while painting, sets consolePending_ for the next update. Close and rebuild
 * requests are flags too, carried out by the key, update and paint handlers. Callback references
 * live in items_ and belong to the Lua state numbered by stateGeneration_.
 */
#include "lua/LuaAppForm.h"

#include "graphics/BuiltinIcons.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/Row.h"
#include "lua/LuaApp.h"
#include "lua/LuaAppForms.h"
#include "lua/LuaRecovery.h"
#include "lua/LuaRuntime.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstring>

#include "lua.hpp"

namespace {

constexpr int OkKey = 4;

using namespace lua_runtime;

// The soft-key kind of a setButton state; an icon key when `icon`.
int32_t buttonKind(int state, bool icon)
{
    // A state outside the three known ones empties the key: 1 with an icon gives IconKey, 3 gives
    // Empty.
    switch (state) {
    case LuaAppForm::ButtonEnabled:
        return icon ? SoftKey::IconKey : SoftKey::TextKey;
    case LuaAppForm::ButtonHighlighted:
        return icon ? SoftKey::IconOn : SoftKey::TextOn;
    case LuaAppForm::ButtonDisabled:
        return icon ? SoftKey::IconDisabled : SoftKey::TextDisabled;
    default:
        return SoftKey::Empty;
    }
}

// Pushes the Lua console on top; dropped when the stack is full.
void pushConsole()
{
    screenManager().pushForm(FormTable::create(form_key::LuaConsole), true);
}

} // namespace

LuaAppForm::LuaAppForm(int32_t appId, int formIndex, const String& titleText, int32_t initArgument)
    : appId_(appId), initArgument_(initArgument), formIndex_(static_cast<uint8_t>(formIndex)),
      stateGeneration_(stateGeneration())
{
    titleText_.assign(titleText);
    setTitle(&titleText_);
    backgroundColor = ColourBox;
    boxStyle |= BackgroundIsTheme;
    resetContent();
    // Must come before the init call, so that code run by init reaches this form through
    // currentLuaForm().
    setCurrentLuaForm(this);
    if (!callApplication([this] { return callFormInit(appId_, formIndex_, 1, initArgument_); }))
        consolePending_ = 1;
}

LuaAppForm::~LuaAppForm()
{
    // A form left open by a reload belongs to the closed state: the
    // application loaded since never opened it.
    if (stateGeneration() == stateGeneration_)
        callFormClose(appId_, formIndex_);
    // Another form may have become the current one since; its registration has to survive this
    // destructor.
    if (currentLuaForm() == this)
        clearCurrentLuaForm();
    releaseItems();
}

// The call's own result is not enough: it is 0 even when the Lua function raised an error. So a
// failure is recognised by the application's status leaving AppRunning during the call. An
// application that had already stopped before, or a missing slot (result 1), counts as success
// here.
template <class Call> bool LuaAppForm::callApplication(Call call)
{
    const LuaApp* app = findApp(appId_);
    const bool wasRunning = app && app->status == AppRunning;
    if (call() == AppLuaDisabled)
        return false;
    // Looked up again because the call may have changed the application table, which would leave
    // the earlier pointer stale.
    app = findApp(appId_);
    return !(wasRunning && app && app->status != AppRunning);
}

bool LuaAppForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    // A form waiting to close must not run the application's key function again.
    if (closeRequested_) {
        screenManager().closeForm();
        return true;
    }
    // The flag counts for one key only; left over from the previous key, it would swallow this
    // one.
    defaultPrevented_ = 0;
    if (!callApplication([this, event] { return callFormKey(appId_, formIndex_, event); })) {
        switchToConsole();
        return true;
    }
    // A rebuild asked for by the key function waits until that function has returned, because it
    // discards the controls and runs init again.
    if (reinitId_ != 0)
        rebuild();
    // A prevented key is consumed: the screen manager's own Menu handling
    // does not see it either.
    if (defaultPrevented_)
        return true;
    switch (event) {
    case KEY_MENU:
        pushConsole();
        return true;
    case KEY_5:
    case KEY_ESC:
    case KEY_POWER:
        screenManager().closeForm();
        return true;
    default:
        return false;
    }
}

bool LuaAppForm::update(int /*elapsedMs*/)
{
    if (closeRequested_) {
        screenManager().closeForm();
        return false;
    }
    // The status is checked as well because callFormItemCallback returns nothing: a change
    // function that fails is noticed only here.
    const LuaApp* app = findApp(appId_);
    if (consolePending_ || (app && app->status != AppRunning))
        switchToConsole();
    return false;
}

int32_t LuaAppForm::updatePeriod()
{
    return UpdatePeriodMs;
}

void LuaAppForm::paintForm(Canvas& canvas)
{
    Form::paintForm(canvas);
    executePendingRequests();
    // A rebuild that failed just above has set closeRequested_ through switchToConsole, so print
    // is skipped for it too.
    if (closeRequested_ || consolePending_)
        return;
    // Forms are not switched in the middle of painting; the flag leaves that to update.
    if (!callApplication([&] { return callFormPrint(appId_, formIndex_, canvas); }))
        consolePending_ = 1;
}

void LuaAppForm::executePendingRequests()
{
    // A close wins over a rebuild, whose new content would never be used.
    if (closeRequested_)
        screenManager().closeForm();
    else if (reinitId_ != 0)
        rebuild();
}

void LuaAppForm::switchToConsole()
{
    // Unregistered first, so that callFormItemCallback finds no form and runs no change function
    // from here on.
    if (currentLuaForm() == this)
        clearCurrentLuaForm();
    defaultPrevented_ = 0;
    reinitId_ = 0;
    consolePending_ = 0;
    // Stays set, so that a later update or paint only asks for the close again and does not call
    // the application.
    closeRequested_ = 1;
    pushConsole();
    screenManager().closeForm();
}

void LuaAppForm::rebuild()
{
    const int row = focusedRow();
    const int id = reinitId_;
    // Cleared before init runs: a new request made by init itself is then kept for the next round
    // instead of being lost.
    reinitId_ = 0;
    resetContent();
    if (!callApplication(
            [this, id] { return callFormInit(appId_, formIndex_, id, initArgument_); })) {
        switchToConsole();
        return;
    }
    // The old row is restored only if init left the focus unset. With focusIndex 2 before the
    // rebuild, row is 3 and child 2 is sought again.
    if (childCount() > 0 && focusIndex < 0)
        setFocusedRow(row);
}

void LuaAppForm::resetContent()
{
    clear();
    // Works after clear() because it reads only the callback references, not the control pointers.
    releaseItems();
    items_.clear();
    // Must follow releaseItems, which compares the old number with the current one to decide
    // whether the references still exist. Updated earlier, references of a closed state would be
    // released in the new one.
    stateGeneration_ = stateGeneration();
    // Keys at index 0 to 3 are emptied; the fifth, at index 4, gets the OK label below.
    for (int key = 0; key < OkKey; ++key) {
        buttonLabels_[key].clear();
        softKeys[key].clear();
    }
    buttonLabels_[OkKey].assign(appLocale().text(TextId::Ok));
    softKeys[OkKey].setText(SoftKey::TextKey, &buttonLabels_[OkKey]);
    audioFiles_.clear();
    audioFileNames_.clear();
    audioIndexBuilt_ = false;
    openRow_ = nullptr;
    rowColumnsLeft_ = 0;
}

void LuaAppForm::releaseItems()
{
    // References of a closed state are gone with it.
    lua_State* L = stateGeneration() == stateGeneration_ ? luaState : nullptr;
    for (LuaFormItem& entry : items_) {
        if (L && entry.callbackRef != LuaNoReference)
            luaL_unref(L, LUA_REGISTRYINDEX, entry.callbackRef);
        // Cleared even when nothing was released, so a second pass cannot release the same
        // reference twice.
        entry.callbackRef = LuaNoReference;
    }
}

int LuaAppForm::addItem(uint8_t kind, FormComponent* control, int32_t callbackRef)
{
    // The item is listed before the control joins the tree, so that a full list is found while the
    // control is still easy to delete.
    if (isFull() || items_.append(LuaFormItem{kind, control, callbackRef}) != 0) {
        delete control;
        return -1;
    }
    int32_t refused;
    if (openRow_ && rowColumnsLeft_ > 0) {
        refused = openRow_->addChild(control);
        // The column is used up even if the row refused the control. After the last one the row is
        // closed and the next control goes into the form.
        if (--rowColumnsLeft_ == 0)
            openRow_ = nullptr;
    } else {
        refused = addChild(control);
    }
    if (refused != 0) {
        // Takes back the entry appended above, which is still the last one, so the numbers of the
        // other items do not shift.
        items_.removeAt(static_cast<uint16_t>(items_.count() - 1));
        delete control;
        return -1;
    }
    return items_.count() - 1;
}

int LuaAppForm::addRow(int columns)
{
    auto* row = new Row;
    // Closes the previous row first; otherwise addItem would put the new row inside it.
    openRow_ = nullptr;
    rowColumnsLeft_ = 0;
    const int number = addItem(ItemRow, row, LuaNoReference);
    if (number >= 0) {
        openRow_ = row;
        // The row is opened only after it was accepted, since addItem deletes a refused one. A
        // count of 0 becomes 1 and 12 becomes 8.
        rowColumnsLeft_ = static_cast<uint8_t>(std::clamp(columns, 1, MaxColumns));
    }
    return number;
}

LuaFormItem* LuaAppForm::item(int number)
{
    if (number < 0 || number >= items_.count())
        return nullptr;
    return &items_[static_cast<uint16_t>(number)];
}

int LuaAppForm::itemNumberOf(const FormComponent* control) const
{
    for (uint16_t number = 0; number < items_.count(); ++number) {
        if (items_[number].control == control)
            return number;
    }
    return -1;
}

AudioFileList& LuaAppForm::audioFiles()
{
    if (!audioIndexBuilt_) {
        rebuildAudioFileIndex(audioFiles_, audioFileNames_);
        audioIndexBuilt_ = true;
    }
    return audioFiles_;
}

const Vector<const char*>& LuaAppForm::audioFileNames()
{
    // Called for its side effect: it fills both lists on first use after a reset.
    audioFiles();
    return audioFileNames_;
}

void LuaAppForm::requestReinit(int id)
{
    // Zero means no request, so the lower bound keeps every request visible, and 128 still fits
    // the byte: 0 becomes 1, 300 becomes 128.
    reinitId_ = static_cast<uint8_t>(std::clamp(id, 1, MaxReinitId));
}

bool LuaAppForm::setButton(int index, const char* label, int state)
{
    if (index < 1 || index > SoftKeyCount)
        return false;
    SoftKey& key = softKeys[index - 1];
    String& text = buttonLabels_[index - 1];
    // An unknown icon name falls through and is treated as ordinary text, colon included.
    if (const ImageData* icon = label[0] == ':' ? iconByName(label) : nullptr) {
        text.clear();
        key.setIcon(buttonKind(state, true), icon);
        return true;
    }
    // Precedes the length check, so an 8-byte label still changes the key's state although the
    // call returns false.
    key.setText(buttonKind(state, false), &text);
    if (std::strlen(label) > static_cast<size_t>(ButtonLabelBytes))
        return false;
    text.assign(label);
    return true;
}

bool LuaAppForm::button(int index, const char** label, int* state) const
{
    if (index < 1 || index > SoftKeyCount)
        return false;
    const SoftKey& key = softKeys[index - 1];
    if (!key.isText())
        return false;
    *label = buttonLabels_[index - 1].c_str();
    *state = key.kind == SoftKey::TextKey  ? ButtonEnabled
             : key.kind == SoftKey::TextOn ? ButtonHighlighted
                                           : ButtonDisabled;
    return true;
}

bool LuaAppForm::setTitleText(const char* text)
{
    if (std::strlen(text) <= static_cast<size_t>(TitleBytes))
        titleText_.assign(text);
    setTitle(titleText_.isEmpty() ? nullptr : &titleText_);
    return true;
}

int LuaAppForm::focusedRow()
{
    return focusIndex + 1;
}

void LuaAppForm::setFocusedRow(int row)
{
    // Row 0, saved when nothing had the focus, leaves the focus alone.
    if (row < 1)
        return;
    findChild(row - 1, 0, focusComponent);
}
