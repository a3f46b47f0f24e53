/*
 * Lays out three rows of percentage boxes, for ailerons, differential and flaps, with a preview
 * line under each, and keeps them in step with the model's butterfly settings. refresh() loads the
 * boxes, store() writes them after a change and loads them again, and update() follows the active
 * flight mode and recomputes the previews. refreshing_ keeps a load from being taken for a user's
 * change. One row index picks the group, boxes, previews and output count alike.
 */
#include "mainmenu/finetun/AileronFlapAdjustForm.h"

#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "platform/Locale.h"

#include <algorithm>

using butterfly::Group;

namespace {

constexpr uint8_t LabelPadding = 10;
constexpr int HeadingFontRole = 1;
// Column width: ColumnSpan / (ColumnUnits x columns + ColumnExtra).
constexpr int32_t ColumnSpan = 4500;
constexpr int32_t ColumnUnits = 10;
constexpr int32_t ColumnExtra = 15;

// Indexed by ValueRow, so the order here must match that enumeration.
constexpr Group RowGroups[AileronFlapAdjustForm::ValueRows] = {Group::Ailerons, Group::Differential,
                                                               Group::Flaps};

} // namespace

AileronFlapAdjustForm::AileronFlapAdjustForm(Model& model) : model_(model)
{
    setButterflyFormBase(*this, TextId::AileronsFlapsAdjustment);
    setSymmetricSoftKey(*this);
    screenIndex = activeFlightMode(model_);
    {
        const ModelEdit read(model_);
        const int ailerons =
            std::min(model_.functionOutputCount(FunctionId::Ailerons), butterfly::MaxOutputs);
        outputs_[AileronRow] = ailerons;
        outputs_[DifferentialRow] = ailerons;
        outputs_[FlapRow] =
            std::min(model_.functionOutputCount(FunctionId::Flaps), butterfly::MaxOutputs);
    }
    // The floor of 1 keeps one column when neither function has an output.
    columns_ = std::max({outputs_[AileronRow], outputs_[FlapRow], 1});
    // More columns make each one narrower: one gives 4500 / 25 = 180, four give 4500 / 55 = 81.
    columnWidth_ = static_cast<int16_t>(ColumnSpan / (ColumnUnits * columns_ + ColumnExtra));
    for (int r = 0; r < ValueRows; ++r)
        groups_[r] = {RowGroups[r], boxes_[r]};
    buildRows();
    // refresh() uses the boxes and previews, so it has to come after buildRows().
    if (closeUnlessButterfly(model_))
        refresh();
}

void AileronFlapAdjustForm::buildRows()
{
    Row* header = newDisabledRow();
    header->addChild(new Spacer(-1, -1));
    for (int i = 0; i < columns_; ++i) {
        String name("S");
        name.appendFixed(i + 1, 0);
        header->addChild(newLabel(name.c_str(), 1, LabelPadding, 0, false), columnWidth_);
    }
    addChild(header);

    String labels[ValueRows];
    bool global = false;
    {
        const ModelEdit read(model_);
        labels[AileronRow] = functionLabel(model_, FunctionId::Ailerons, TextId::Ailerons);
        labels[FlapRow] = functionLabel(model_, FunctionId::Flaps, TextId::Flaps);
        global = isButterflyGlobal(model_);
    }
    labels[DifferentialRow] = appLocale().text(TextId::DifAdjust);
    for (int r = 0; r < ValueRows; ++r) {
        // The value row has to come first, since the preview row reads the padding of its boxes.
        addValueRow(static_cast<ValueRow>(r), labels[r], r == DifferentialRow ? 0 : HeadingFontRole,
                    outputs_[r]);
        addPreviewRow(static_cast<ValueRow>(r), outputs_[r]);
    }

    Row* scopeRow = newDisabledRow();
    Buttonbox* scope = newIconButton(scopeIcon(global));
    scope->alignment = Buttonbox::AlignLeft;
    scopeRow->addChild(scope);
    addChild(scopeRow);
}

void AileronFlapAdjustForm::addValueRow(ValueRow row, const String& label, int role, int count)
{
    const FieldRange range = butterflyRange(RowGroups[row]);
    Row* line = new Row();
    line->addChild(newLabel(label.c_str(), 0, LabelPadding, role, true));
    for (int i = 0; i < count; ++i) {
        Intbox* box = newPercentBox(range.low, range.high, 0);
        // The box passes itself along so that store() can tell the load and store helpers which
        // one changed.
        box->notifyHandler = [this, box] { store(box); };
        boxes_[row][i] = box;
        line->addChild(box, columnWidth_);
    }
    addColumnFillers(*line, count);
    addChild(line);
}

void AileronFlapAdjustForm::addColumnFillers(Row& line, int count)
{
    // A shorter row is filled up with spacers to keep the columns aligned: two flaps beside four
    // ailerons get two spacers.
    for (int i = count; i < columns_; ++i)
        line.addChild(new Spacer(columnWidth_, -1), columnWidth_);
}

// Output i stands in column Si; the previews end under the digits of their
// boxes.
void AileronFlapAdjustForm::addPreviewRow(ValueRow row, int count)
{
    Row* line = newDisabledRow();
    line->addChild(new Spacer(-1, -1));
    for (int i = 0; i < count; ++i) {
        const int32_t unitWidth = textWidth(fontForRole(0), percentUnit());
        previews_[row][i] =
            new PreviewLabel(static_cast<uint8_t>(boxes_[row][i]->padding + unitWidth));
        line->addChild(previews_[row][i], columnWidth_);
    }
    addColumnFillers(*line, count);
    addChild(line);
}

void AileronFlapAdjustForm::refresh()
{
    refreshing_ = true;
    loadButterflyBoxes(model_, screenIndex, groups_);
    refreshing_ = false;
    showApplyKey(*this, model_);
    renewPreviews();
}

void AileronFlapAdjustForm::store(const Intbox* changed)
{
    if (screenIndex < 0 || refreshing_)
        return;
    // Set for the whole exchange, so a box altered by the reload cannot start another store. The
    // edit's block closes before that reload begins.
    refreshing_ = true;
    {
        ModelEdit edit(model_);
        storeButterflyBoxes(edit, screenIndex, groups_, columns_, changed);
    }
    loadButterflyBoxes(model_, screenIndex, groups_, changed);
    refreshing_ = false;
}

void AileronFlapAdjustForm::renewPreviews()
{
    for (int r = 0; r < ValueRows; ++r) {
        // The tuning is fetched anew on every call and applied to the values in the boxes, so a
        // preview matches the box above it.
        const ButterflyTuning tuning = butterflyTuning(model_, RowGroups[r]);
        for (int i = 0; i < outputs_[r]; ++i)
            previews_[r][i]->text = butterflyPreviewText(tuning, RowGroups[r], boxes_[r][i]->value);
    }
}

bool AileronFlapAdjustForm::handleEvent(int event, int repeat)
{
    // Form has first claim on the key; only what it leaves unused goes to the shared adjust keys,
    // which get refresh() as their callback.
    if (Form::handleEvent(event, repeat))
        return true;
    return handleAdjustKeys(*this, model_, event, true, [this] { refresh(); });
}

bool AileronFlapAdjustForm::update(int /*elapsedMs*/)
{
    if (followActiveFlightMode(*this, model_))
        refresh();
    // Runs on every call, mode change or not; this is also how the previews catch up after
    // store(), which does not renew them.
    showApplyKey(*this, model_);
    renewPreviews();
    return true;
}

int32_t AileronFlapAdjustForm::updatePeriod()
{
    return butterfly::UpdatePeriodMs;
}
