/*
 * Builds the widgets of a curve editor and carries a curve between them and the model, with the
 * record access left to four virtual methods. refresh() pulls the curve into a local copy and
 * fills the widgets from it; in the other direction, the handlers of the curve box and of Smooth
 * end in writeCurve() and toggleSmooth(). refreshing_ keeps the two directions apart, so that
 * filling a widget does not write back. A subclass has to call buildEditor() before the form gets
 * events or updates, because those use the curve box without a null test.
 */
#include "mainmenu/finetun/CurveEditorForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Curvebox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/tick/Curves.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

constexpr uint8_t LabelPadding = 10;
// The selector's items, in list order.
constexpr TextId TypeTexts[CurveEditorForm::TypeCount] = {
    TextId::Standard,  TextId::Constant,  TextId::Num3Point, TextId::Num5Point,
    TextId::Num7Point, TextId::Num9Point, TextId::XGreater0, TextId::XLess0,
    TextId::X,         TextId::Positive,  TextId::Negative,  TextId::Symmetric,
};

} // namespace

CurveEditorForm::CurveEditorForm(Model& model, TextId title, int help) : model_(model)
{
    setTitle(&appLocale().text(title));
    helpPage = static_cast<uint8_t>(help);
    softKeys[0].setIcon(SoftKey::IconDisabled, &builtinIcon(BuiltinIcon::Left));
    softKeys[1].setIcon(SoftKey::IconDisabled, &builtinIcon(BuiltinIcon::Right));
    softKeys[2].setIcon(SoftKey::IconDisabled, &builtinIcon(BuiltinIcon::Down));
    softKeys[3].setIcon(SoftKey::IconDisabled, &builtinIcon(BuiltinIcon::Up));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);
    for (int i = 0; i < TypeCount; ++i)
        typeNames_[i] = &appLocale().text(TypeTexts[i]);
    // Sets the shown flight mode before the subclass calls buildEditor(), whose refresh() reads
    // that mode's curve. The result is ignored because there are no widgets to reload yet.
    followActiveFlightMode(*this, model_);
}

CurveEditorForm::~CurveEditorForm() = default;

// Has to run from the subclass, not from the base constructor: the refresh() at its end calls the
// pure virtual readCurve() and markerPosition().
void CurveEditorForm::buildEditor(const Layout& layout, bool global)
{
    setLayout(LayoutSidePanel, layout.columnWidth);
    addChild(new Spacer(-1, layout.gapBeforeType));
    addChild(
        new Lbel(appLocale().text(TextId::CurveType).c_str(), 0, LabelPadding, fontForRole(1)));
    Row* typeRow = new Row();
    // Kept within 1..12, so 0 still offers one type and 20 offers twelve. refresh() limits the
    // selected index with the same count.
    typeCount_ = std::clamp<int16_t>(layout.typeCount, 1, TypeCount);
    typeBox_ = new Selectbox(typeNames_, typeCount_, fontForRole(0), false);
    typeBox_->notifyHandler = [this] { onTypeChosen(); };
    typeRow->addChild(typeBox_);
    addChild(typeRow);
    if (layout.gapBeforeSmooth > 0)
        addChild(new Spacer(-1, layout.gapBeforeSmooth));

    Row* smoothRow = new Row();
    auto* smoothLabel =
        new Lbel(appLocale().text(TextId::Smooth).c_str(), 0, LabelPadding, fontForRole(0));
    smoothLabel->flags |= FlagStretch;
    smoothRow->addChild(smoothLabel);
    smoothButton_ = new Buttonbox(nullptr, &checkIcon(false), fontForRole(0));
    smoothButton_->alignment = layout.smoothAlignment;
    smoothButton_->notifyHandler = [this] { onSmoothPressed(); };
    smoothRow->addChild(smoothButton_);
    addChild(smoothRow);
    if (layout.gapBeforeScope > 0)
        addChild(new Spacer(-1, layout.gapBeforeScope));

    Row* scopeRow = new Row();
    // The scope row only shows a state, so it is not enabled. Its icon is set here from `global`
    // and refresh() leaves it alone.
    scopeRow->flags &= ~FlagEnabled;
    scopeIndicator_ = new Buttonbox(nullptr, &scopeIcon(global), fontForRole(0));
    scopeIndicator_->alignment = Buttonbox::AlignLeft;
    scopeRow->addChild(scopeIndicator_);
    addChild(scopeRow);

    curveBox_ = new Curvebox(fontForRole(0));
    curveBox_->notifyHandler = [this] { onCurveChanged(); };
    addChild(curveBox_);
    refresh();
}

void CurveEditorForm::refresh()
{
    // The setters below may notify; while this is set, the handlers return before they store
    // anything. It also starts out true, so nothing is stored before the first refresh ends.
    refreshing_ = true;
    ShownCurve curve;
    bool found = false;
    {
        // The edit is held only while the curve is copied out; the widgets are filled after it is
        // released.
        const ModelEdit read(model_);
        found = readCurve(model_, curve);
    }
    if (found && curve.fixed) {
        curveBox_->setDisabled(true);
        typeBox_->select(-1);
        typeBox_->setDisabled(true);
        smoothButton_->setDisabled(true);
    } else if (found) {
        // A type beyond the offered ones falls on the last entry: with typeCount_ 6, list index 8
        // selects 5. The curve box still gets the real type.
        typeBox_->select(std::min(curveTypeToListIndex(curve.type), typeCount_ - 1));
        curveBox_->setPoints(curve.type, curve.x, curve.y);
        curveBox_->setEditMode(curve.smooth);
        curveBox_->setPercentDisplay(curve.percent);
        typeBox_->setDisabled(false);
        curveBox_->setDisabled(false);
        smoothButton_->setDisabled(false);
        smoothButton_->icon = &checkIcon(curve.smooth);
    }
    placeMarker();
    refreshing_ = false;
}

void CurveEditorForm::onTypeChosen()
{
    if (refreshing_ || typeBox_->selected < 0)
        return;
    // Only the box changes here; the model is written in onCurveChanged(), from what the box then
    // holds.
    curveBox_->setCurveType(curveTypeFromListIndex(typeBox_->selected), true);
}

void CurveEditorForm::onCurveChanged()
{
    if (refreshing_)
        return;
    int32_t type = 0;
    int8_t x[Curvebox::MaxPoints] = {};
    int8_t y[Curvebox::MaxPoints] = {};
    curveBox_->getPoints(&type, x, y);
    ModelEdit edit(model_);
    writeCurve(edit, type, x, y);
}

void CurveEditorForm::onSmoothPressed()
{
    if (!takePress(*smoothButton_))
        return;
    if (refreshing_ || screenIndex < 0)
        return;
    bool smooth = false;
    {
        ModelEdit edit(model_);
        // Without a change the icon and the edit mode stay as they are, so they keep matching the
        // model.
        if (!toggleSmooth(edit, smooth))
            return;
    }
    smoothButton_->icon = &checkIcon(smooth);
    curveBox_->setEditMode(smooth);
}

void CurveEditorForm::placeMarker()
{
    int32_t input = 0;
    int32_t output = 0;
    bool shown = false;
    {
        const ModelEdit read(model_);
        shown = markerPosition(model_, input, output);
    }
    if (shown)
        curveBox_->setMarker(input, output);
}

void CurveEditorForm::updatePointKeys()
{
    const int point = curveBox_->selectedPoint;
    // The end points move only up and down. With 5 points, 1..3 also get the left and right keys,
    // while 0 and 4 do not; -1 (no selection) disables all four.
    const bool inner = point >= 1 && point <= curveBox_->curvePointCount - 2;
    const bool any = point >= 0;
    softKeys[0].kind = inner ? SoftKey::IconKey : SoftKey::IconDisabled;
    softKeys[1].kind = inner ? SoftKey::IconKey : SoftKey::IconDisabled;
    softKeys[2].kind = any ? SoftKey::IconKey : SoftKey::IconDisabled;
    softKeys[3].kind = any ? SoftKey::IconKey : SoftKey::IconDisabled;
}

bool CurveEditorForm::handleEvent(int event, int repeat)
{
    const bool handled = Form::handleEvent(event, repeat);
    // Comes after the base call, since the event may have selected another point.
    updatePointKeys();
    if (handled)
        return true;
    if (event == KEY_5 || event == KEY_ESC) {
        closeForm();
        return true;
    }
    return false;
}

bool CurveEditorForm::update(int /*elapsedMs*/)
{
    if (followActiveFlightMode(*this, model_))
        refresh();
    placeMarker();
    updatePointKeys();
    return true;
}

int32_t CurveEditorForm::updatePeriod()
{
    return UpdatePeriodMs;
}
