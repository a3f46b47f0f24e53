/*
 * Lets the user choose, for each physical control a model uses, which control of this transmitter
 * takes its place. The constructor collects the choices and pre-flight requirements from the
 * control table, then the model's usage list, and builds one row for each used control from them,
 * so that order matters. Nothing is written while the boxes are changed; F5 turns the rows into
 * moves and hands them to applyControlMoves() in a single edit. Beside the rows, painting lists
 * what the focused control is used for.
 */
#include "mainmenu/model/ControlsAssignForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Formatting.h"
#include "gui/Keys.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/PhysicalControls.h"
#include "platform/Locale.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr int ColumnWidth = 180;
// Equals ColumnWidth plus Margin, the offset at which paintForm() starts the usage text.
constexpr int16_t ControlHeaderWidth = 185;
constexpr int16_t FunctionHeaderWidth = 190;
constexpr int Margin = 5;
constexpr int PanelRadius = 5;
constexpr int ThemeUsageText = 5;
constexpr int ThemePanel = 4;
constexpr int SecondColumn = 100;

// Table entries in the screen's order: 0, 1, 3, 2, 4, 5, ... 25.
int entryInOrder(int position)
{
    return position == 2 ? 3 : (position == 3 ? 2 : position);
}

String controlName(const PhysicalControl& control)
{
    char name[PhysicalControl::NameSize + 1] = {};
    // A name that fills all NameSize characters may have no terminator; the buffer is one longer
    // and zeroed, so the copy always ends.
    for (int i = 0; i < PhysicalControl::NameSize && control.name[i]; ++i) {
        name[i] = control.name[i];
    }
    return String(name);
}

} // namespace

ControlsAssignForm::ControlsAssignForm(Model* model)
    : model_(model ? model : &appConfig().model), table_(appConfig().controls),
      mayLeave_(model == nullptr), askBeforeApply_(model == nullptr)
{
    if (mayLeave_) {
        softKeys[0].setText(SoftKey::TextKey, &appLocale().text(TextId::Esc));
        softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    } else {
        softKeys[4].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::OkBig));
    }
    setTitle(&appLocale().text(TextId::ControlsAssignment));

    Row* header = new Row();
    header->addChild(new Lbel(appLocale().text(TextId::Control).c_str(), 0, Margin, fontForRole(1)),
                     ControlHeaderWidth);
    header->addChild(
        new Lbel(appLocale().text(TextId::Function).c_str(), 0, Margin, fontForRole(1)),
        FunctionHeaderWidth);
    header->setDisabled(true);
    header_ = header;
    addChild(header);
    list_ = new Frame(ColumnWidth, Margin, 1, 0);
    addChild(list_);

    buildOptions();
    {
        // The edit lasts only for this block, while the model is being read. The entries point at
        // switch items, which are read again when painting and changed when applying.
        const ModelEdit read(*model_);
        model_->controlUsageList(usage_);
    }
    buildRows();
    list_->findChild(0, list_->childCount() - 1, focusComponent);
}

ControlsAssignForm::~ControlsAssignForm()
{
    // This has to happen here: the members of this class, the option texts among them, are
    // destroyed before the base class that holds the children.
    clear(); // the boxes borrow the option texts
}

void ControlsAssignForm::buildOptions()
{
    // The first choice has value 0, which means no control.
    optionNames_.append(appLocale().text(TextId::Ellipsis));
    optionValues_.append(0);
    for (int position = 0; position < PhysicalControlTable::Count; ++position) {
        const PhysicalControl& control = table_.controls[entryInOrder(position)];
        if (!control.isPresent()) {
            continue;
        }
        optionNames_.append(controlName(control));
        optionValues_.append(static_cast<uint16_t>(control.id));
        // Kept as a separate list because applying wipes the positions in the table before it sets
        // the new ones.
        if (control.requiredPosition() != PhysicalControl::PositionNone) {
            requirements_.append({control.id, control.requiredPosition()});
        }
    }
    // The text pointers are taken in a second pass, once the list of names is complete; adding
    // more names could move the strings and leave earlier pointers dangling.
    for (const String& name : optionNames_) {
        optionTexts_.append(name.c_str());
    }
}

bool ControlsAssignForm::isUsed(int16_t controlId) const
{
    for (const ControlUsage& usage : usage_) {
        if (usage.item->isPhysical() && usage.item->controlId == controlId) {
            return true;
        }
    }
    // A control that only has a pre-flight position counts as used too; without a row its
    // requirement could not be moved.
    for (const PreflightRequirement& requirement : requirements_) {
        if (requirement.controlId == controlId) {
            return true;
        }
    }
    return false;
}

void ControlsAssignForm::buildRows()
{
    for (int position = 0; position < PhysicalControlTable::Count; ++position) {
        const PhysicalControl& control = table_.controls[entryInOrder(position)];
        if (control.id <= 0 || !isUsed(control.id)) {
            continue;
        }
        Row* row = new Row();
        row->addChild(new Lbel(controlName(control).c_str(), 0, 0, fontForRole(1)), -1);
        row->addChild(new Lbel(">>", 0, 2, fontForRole(3)), -1);
        auto* box =
            new ValueSelectbox(optionTexts_.begin(), optionTexts_.count(), fontForRole(0), false);
        box->values = optionValues_.begin();
        box->opensList = 1;
        // Preselects the control that corresponds to the model's one under its own layout, so
        // accepting the screen untouched already converts the model.
        box->selectValue(mapControlToLayout(control.id, model_->foreignModelMarker));
        box->flags |= FlagStretch;
        // Set after the preselection, so that only later changes of the box ask for confirmation.
        box->notifyHandler = [this] { askBeforeApply_ = true; };
        row->addChild(box, -1);
        list_->addChild(row);
        // Each row goes into list_ and rows_ together, so an index in one is valid in the other;
        // paintUsage() relies on this.
        rows_.append({control.id, box});
    }
}

void ControlsAssignForm::apply()
{
    Vector<ControlMove> moves;
    for (const ControlRow& row : rows_) {
        // No selection counts as no control, like the first choice. Rows left as they were produce
        // a move as well: control 5 still set to 5 gives the move 5 to 5, which changes no id.
        const int16_t to =
            row.box->selected < 0 ? 0 : static_cast<int16_t>(row.box->selectedValue());
        moves.append({row.controlId, to});
    }
    ModelEdit edit(*model_);
    applyControlMoves(edit, table_, moves.begin(), moves.count(), usage_, requirements_.begin(),
                      requirements_.count());
}

bool ControlsAssignForm::handleEvent(int event, int repeat)
{
    // The widgets get the event first; only keys they leave over reach the form's own handling.
    if (Form::handleEvent(event, repeat)) {
        return true;
    }
    switch (event) {
    case KEY_1:
    case KEY_ESC:
        // When the form was opened for a given model, these keys are swallowed and the form stays
        // open, so F5 is the only way out offered here.
        if (mayLeave_) {
            closeForm();
        }
        return true;
    case KEY_5:
        // The question appears for the running model or after a change in a box. Answering no
        // skips the changes, but the form still closes.
        if (!askBeforeApply_ || askYesNo(TextId::ApplyChanges, TextId::ControlsAssignment)) {
            apply();
        }
        closeForm();
        return true;
    default:
        return false;
    }
}

void ControlsAssignForm::paintForm(Canvas& canvas)
{
    const Canvas::Point origin = canvas.getAbsolutePosition();
    // The panel is filled before the children are painted, as it covers the whole canvas.
    drawColor = themeColor(ThemePanel);
    canvas.fillRoundRect(origin.x, origin.y, canvas.width(), canvas.height(), PanelRadius);
    Form::paintForm(canvas);
    const int32_t top = header_->layoutHeight() + padding;
    paintUsage(canvas, origin.x + ColumnWidth + Margin, origin.y + top + Margin,
               origin.y + canvas.height());
}

void ControlsAssignForm::paintUsage(Canvas& canvas, int32_t x, int32_t y, int32_t bottom)
{
    const int row = list_->focusIndex;
    // Nothing is listed while no row has the focus, or when the list is empty.
    if (row < 0 || row >= rows_.count()) {
        return;
    }
    const int16_t controlId = rowControl(row);
    const int32_t font = fontForRole(0);
    const int32_t lineHeight = fontHeight(font);
    drawColor = themeColor(ThemeUsageText);
    // Holds borrowed pointers to the labels in usage_, which stays unchanged while painting.
    Vector<const char*> shown;
    // A label's two columns are separated by '|'.
    const auto line = [&](const char* content) {
        // A line that would cross the bottom edge is not drawn, but y still advances, so all later
        // lines are left out too. The label "A|B" puts A at x and B 100 pixels further right; a
        // label without a bar uses the first column only.
        if (y + lineHeight <= bottom) {
            const char* bar = std::strchr(content, '|');
            String first;
            for (const char* p = content; *p && p != bar; ++p) {
                first.append(*p);
            }
            canvas.drawText(x, y, first.c_str(), font);
            if (bar) {
                canvas.drawText(x + SecondColumn, y, bar + 1, font);
            }
        }
        y += lineHeight;
    };
    for (const ControlUsage& usage : usage_) {
        if (!usage.item->isPhysical() || usage.item->controlId != controlId) {
            continue;
        }
        // Several items can carry the same label; it is listed once, and a difference in upper and
        // lower case does not count.
        bool seen = false;
        for (const char* label : shown) {
            seen = seen || strcasecmp(label, usage.label.c_str()) == 0;
        }
        if (!seen) {
            shown.append(usage.label.c_str());
            line(usage.label.c_str());
        }
    }
    for (const PreflightRequirement& requirement : requirements_) {
        if (requirement.controlId == controlId) {
            line(appLocale().text(TextId::RequiredPreFlPos).c_str());
        }
    }
}
