/*
 * Shows the model's free mixes as a list of rows and stores what is changed in them. rebuildList
 * creates the rows and refreshValues fills them from the model, while the row handlers carry a
 * changed widget back to it. Both directions share the refreshing_ flag: while it is set, a
 * handler returns without storing, so filling a row cannot count as an edit. screenIndex names the
 * flight mode whose master values are shown, and the row number doubles as the mix's index in the
 * model. Questions and further forms are opened outside the ModelEdit scopes, and the rows are
 * brought up to date afterwards.
 */
#include "mainmenu/finetun/FreeMixForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ModelFieldBinding.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "mainmenu/finetun/NewMixForm.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

constexpr uint8_t ListPadding = 5;
// Header texts start where the selectors' texts do.
constexpr uint8_t HeaderPadding = 10;
constexpr int16_t ChoiceColumn = 158;
constexpr int16_t GlobalColumn = 50;
constexpr int16_t HeaderTail = 31;

Lbel* headerLabel(TextId text)
{
    return new Lbel(appLocale().text(text).c_str(), 0, HeaderPadding, fontForRole(1));
}

} // namespace

FreeMixForm::FreeMixForm(Model* model) : model_(model ? model : &appConfig().model)
{
    setTitle(&appLocale().text(TextId::FreeMixes));
    helpPage = HelpPage;
    softKeys[0].setText(SoftKey::TextKey, &appLocale().text(TextId::Copy));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Add));
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Delete));
    softKeys[3].setText(SoftKey::TextKey, &appLocale().text(TextId::Edit));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));

    header_ = new Row();
    header_->flags &= ~FlagEnabled;
    header_->addChild(headerLabel(TextId::From), ChoiceColumn);
    header_->addChild(headerLabel(TextId::To), ChoiceColumn);
    Lbel* value = headerLabel(TextId::Value);
    value->setAlignment(1);
    value->flags |= FlagStretch;
    header_->addChild(value);
    Spacer* tail = new Spacer(HeaderTail, -1);
    tail->flags = 0;
    header_->addChild(tail, HeaderTail);
    addChild(header_);

    list_ = new Frame(-1, ListPadding, 1, 0);
    list_->notifyHandler = [this] { updateSoftKeys(); };
    addChild(list_);
    {
        // MixChoices needs the model's edit held while it copies the function names. The scope
        // closes before rebuildList, which opens its own and already needs both screenIndex and
        // choices_.
        const ModelEdit read(*model_);
        screenIndex = static_cast<int16_t>(model_->runtime.activeFlightMode);
        choices_ = std::make_unique<MixChoices>(*model_);
    }
    scrollToFocus = 0;
    padding = 0;
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);
    rebuildList();
    // refreshing_ starts out true, so notifications raised while the first rows are made and
    // filled store nothing. From here on edits count.
    refreshing_ = false;
    updateSoftKeys();
}

FreeMixForm::~FreeMixForm() = default;

// Discards the rows and makes new ones, which is needed whenever mixes are added or removed: each
// handler has captured its row number, and that number must match the mix's place in the model.
void FreeMixForm::rebuildList()
{
    const int focused = list_->focusIndex;
    // Zeroed before the list is emptied, so focusedRow finds no row if the list notifies in
    // between.
    rowCount_ = 0;
    list_->clear();
    int mixes = 0;
    {
        const ModelEdit read(*model_);
        FlightMode* mode = model_->flightModeAt(screenIndex);
        // A row needs two records with the same index: the mix itself, held by the model, and its
        // value, held by the flight mode. The shorter list decides, so 4 mixes with 3 values give
        // 3 rows, and a missing flight mode gives none.
        mixes = mode ? std::min<int>(mode->mixValues.count(), model_->freeMixes.count()) : 0;
    }
    for (int i = 0; i < mixes; ++i) {
        MixRow& widgets = rows_[i];
        Row* row = new Row();
        widgets.master =
            new Selectbox(choices_->items(), choices_->masterCount(), fontForRole(0), false);
        widgets.master->opensList = 1;
        widgets.master->notifyHandler = [this, i] { onMasterChanged(i); };
        row->addChild(widgets.master, ChoiceColumn);
        widgets.slave =
            new Selectbox(choices_->items(), choices_->slaveCount(), fontForRole(0), false);
        widgets.slave->opensList = 1;
        widgets.slave->notifyHandler = [this, i] { onSlaveChanged(i); };
        row->addChild(widgets.slave, ChoiceColumn);
        widgets.value = newMasterValueBox();
        widgets.value->flags |= FlagStretch;
        widgets.value->notifyHandler = [this, i] { onValueChanged(i); };
        row->addChild(widgets.value);
        widgets.global = new Buttonbox(nullptr, &scopeIcon(true), fontForRole(0));
        widgets.global->notifyHandler = [this, i] { onGlobalPressed(i); };
        row->addChild(widgets.global, GlobalColumn);
        list_->addChild(row);
        // Counted after all four widgets are in place, so a row below rowCount_ is complete.
        rowCount_ = i + 1;
    }
    refreshValues();
    // Puts the focus back where it was, or on the nearest row above that takes it. With 5 rows and
    // the last one (4) deleted, the start is min(4, 3) = 3. An earlier focus of -1 tries row 0 and
    // stops; an empty list skips the loop.
    for (int i = std::min(focused, rowCount_ - 1); rowCount_ > 0; --i) {
        if (list_->focusChild(true, std::max(i, 0)) || i <= 0)
            break;
    }
}

// Loads the existing rows from the model without changing their number. The earlier state of
// refreshing_ is restored rather than cleared, because the constructor gets here through
// rebuildList with the flag set and needs it to stay set.
void FreeMixForm::refreshValues()
{
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    {
        const ModelEdit read(*model_);
        FlightMode* mode = model_->flightModeAt(screenIndex);
        for (int i = 0; i < rowCount_; ++i) {
            const FreeMix* mix = model_->freeMix(i);
            const FunctionMix* values = mode ? listRecord(mode->mixValues, i) : nullptr;
            if (!mix || !values)
                continue;
            MixRow& widgets = rows_[i];
            // An id that is not among the choices gives -1 and leaves the selector as it is.
            // Slaves are searched in the shorter slave part of the same list.
            const int master = choices_->indexOf(mix->masterId, choices_->masterCount());
            if (master >= 0)
                widgets.master->select(master);
            const int slave = choices_->indexOf(mix->slaveId, choices_->slaveCount());
            if (slave >= 0)
                widgets.slave->select(slave);
            widgets.value->setValue(values->intensity, true);
            widgets.global->icon = &scopeIcon((mix->flags & FreeMix::FlagGlobal) != 0);
        }
    }
    refreshing_ = wasRefreshing;
}

int FreeMixForm::focusedRow() const
{
    return list_->focusIndex < rowCount_ ? list_->focusIndex : -1;
}

// Counts the values in the active flight mode's record rather than in the one shown by
// screenIndex. Without such a record the list counts as not full.
bool FreeMixForm::listFull()
{
    const ModelEdit read(*model_);
    const FlightMode* mode = model_->activeFlightModeRecord(false);
    return mode && mode->mixValues.count() >= FreeMix::MaxMixes;
}

void FreeMixForm::updateSoftKeys()
{
    const bool row = focusedRow() >= 0;
    const bool full = listFull();
    softKeys[0].kind = row && !full ? SoftKey::TextKey : SoftKey::TextDisabled;
    softKeys[1].kind = full ? SoftKey::IconDisabled : SoftKey::IconKey;
    softKeys[2].kind = row ? SoftKey::IconKey : SoftKey::IconDisabled;
    softKeys[3].kind = row ? SoftKey::TextKey : SoftKey::TextDisabled;
}

void FreeMixForm::focusLastRow()
{
    if (rowCount_ > 0)
        list_->focusChild(true, rowCount_ - 1);
}

// Turns the selector's position back into a function id. Position 0 is the "..." entry, so
// choosing it stores FunctionId::None.
void FreeMixForm::onMasterChanged(int index)
{
    if (refreshing_)
        return;
    ModelEdit edit(*model_);
    if (FreeMix* mix = model_->freeMix(index))
        edit.set(mix->masterId, choices_->idAt(rows_[index].master->selected));
}

// Slave positions can use the same idAt as master positions, because the slave's items are the
// front part of the master's.
void FreeMixForm::onSlaveChanged(int index)
{
    if (refreshing_)
        return;
    ModelEdit edit(*model_);
    if (FreeMix* mix = model_->freeMix(index))
        edit.set(mix->slaveId, choices_->idAt(rows_[index].slave->selected));
}

// The value belongs to the flight modes, not to the mix, so the mix's Global flag decides whether
// the shown flight mode or all of them receive it. A flight mode without a value at this index is
// passed over.
void FreeMixForm::onValueChanged(int index)
{
    if (refreshing_)
        return;
    const int32_t value = rows_[index].value->value;
    ModelEdit edit(*model_);
    const FreeMix* mix = model_->freeMix(index);
    if (!mix)
        return;
    forFlightModesInScope(*model_, screenIndex, (mix->flags & FreeMix::FlagGlobal) != 0,
                          [&](FlightMode& mode) {
                              if (FunctionMix* values = listRecord(mode.mixValues, index))
                                  edit.set(values->intensity, value);
                          });
}

void FreeMixForm::onGlobalPressed(int index)
{
    Buttonbox* button = rows_[index].global;
    if (!takePress(*button))
        return;
    if (refreshing_ || screenIndex < 0)
        return;
    // The result is the state the flag ended up in, so the icon is also right after the question
    // was answered with No.
    button->icon = &scopeIcon(toggleMixGlobal(*model_, screenIndex, index));
}

void FreeMixForm::copyMix()
{
    const int index = focusedRow();
    if (index < 0)
        return;
    int result = 0;
    {
        ModelEdit edit(*model_);
        // Zero means the copy was made. With another result the model is not marked as changed,
        // and the rows and focus stay as they are.
        result = model_->duplicateMix(index);
        if (result == 0)
            edit.markChanged();
    }
    if (result == 0) {
        rebuildList();
        focusLastRow();
    }
}

void FreeMixForm::addMix()
{
    if (rowCount_ >= FreeMix::MaxMixes || listFull())
        return;
    ScreenManager& manager = screenManager();
    manager.pushForm(FormTable::create(form_key::NewMix, {model_, choices_.get()}), true);
    // Read before the editor is pushed below, as that form can leave a result of its own.
    const int64_t result = manager.lastResult;
    if (result == NewMixForm::ResultNone)
        return;
    if (result == NewMixForm::ResultEdit) {
        int last = 0;
        {
            const ModelEdit read(*model_);
            // The new mix is taken to be the last in the list: with 5 mixes the editor opens on
            // index 4.
            last = model_->freeMixes.count() - 1;
        }
        manager.pushForm(FormTable::create(form_key::MixEdit, {model_, last}), true);
    }
    rebuildList();
    focusLastRow();
}

void FreeMixForm::deleteMix()
{
    const int index = focusedRow();
    if (index < 0)
        return;
    // The question comes before the edit, so the model is not held while the user decides.
    if (askYesNo(TextId::ReallyDelete)) {
        ModelEdit edit(*model_);
        model_->deleteMix(index);
        edit.markChanged();
    }
    rebuildList();
}

void FreeMixForm::editMix()
{
    const int index = focusedRow();
    if (index < 0)
        return;
    screenManager().pushForm(FormTable::create(form_key::MixEdit, {model_, index}), true);
    refreshValues();
}

bool FreeMixForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_1:
        copyMix();
        break;
    case KEY_2:
        addMix();
        break;
    case KEY_3:
        deleteMix();
        break;
    case KEY_4:
        editMix();
        return true;
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
    // Copying, adding and deleting can change the number of mixes, and with it which keys apply.
    // Edit and close return earlier.
    updateSoftKeys();
    return true;
}

bool FreeMixForm::update(int /*elapsedMs*/)
{
    if (!followActiveFlightMode(*this, *model_))
        return false;
    // The rows can stay when the flight mode changes: the mixes are the model's, and just their
    // values differ.
    refreshValues();
    return true;
}

int32_t FreeMixForm::updatePeriod()
{
    return UpdatePeriodMs;
}

void FreeMixForm::paintForm(Canvas& canvas)
{
    // Done at each paint before the base class draws, since the list's height depends on the
    // canvas and the header.
    fitListToCanvas(*list_, canvas.height(), header_->layoutHeight(), padding);
    Form::paintForm(canvas);
}
