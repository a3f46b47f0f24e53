/*
 * Builds the tail mix screens from one shared constructor that turns a Layout into a mode row, a
 * picture row, a servo header and two value rows. The derived classes add no behaviour of their
 * own: each constructor passes its texts, tail type, servo count and picture. The numbers come
 * from one share array of the flight mode, which rowValues() splits between the two rows. Once the
 * rows stand, the model decides whether they are filled by refresh() or the form closes.
 */
#include "mainmenu/finetun/TailMixForms.h"

#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "mainmenu/finetun/WingMixIcons.h"
#include "model/record/FlightModeFields.h"
#include "model/record/ModelEdit.h"
#include "model/tick/ModelTypeMixers.h"

namespace {

constexpr FieldRange ShareRange = fieldRange(AeroFlightModeFields, "VTail-Delta-Ailv");
constexpr int32_t DefaultShare = 50;
// The bottom row's shares follow the elevator's four.
constexpr int MixedShare = 4;
constexpr uint8_t TitlePadding = 10;
constexpr int16_t GapWidth = 1;
constexpr int16_t GapHeight = 8;
constexpr int16_t RowGap = 4;
constexpr const char* ColumnSuffix = "  ";
constexpr int TailServos = 2;

constexpr uint8_t DeltaHelpPage = 19;
constexpr uint8_t VTailHelpPage = 91;
constexpr uint8_t AilevatorHelpPage = 4;

} // namespace

TailMixForm::TailMixForm(const Layout& layout) : WingMixForm(layout.settings, layout.servos)
{
    Row* modeRow = new Row();
    modeRow->addChild(newLabel(TextId::Mode, 0, TitlePadding, 0, true));
    modeRow->addChild(newScopeButton());
    addChild(modeRow);

    Row* pictureRow = newDisabledRow();
    if (layout.picture) {
        Buttonbox* picture = newIconButton(*layout.picture);
        picture->alignment = Buttonbox::AlignRight;
        picture->flags |= FormComponent::FlagStretch;
        pictureRow->addChild(picture);
    } else {
        // The picture row is added with or without a picture, so the rows below it keep the same
        // position among the children.
        pictureRow->addChild(new Spacer(GapWidth, GapHeight), GapWidth);
    }
    addChild(pictureRow);

    addServoHeader(1, layout.servoSuffix);
    addValueRow(functionLabel(FunctionId::Elevator, TextId::Elevator).c_str(), 0, DefaultShare,
                layout.editMark);
    addChild(new Spacer(-1, RowGap));
    addValueRow(functionLabel(layout.mixedFunction, layout.mixedFallback).c_str(), 1, DefaultShare,
                layout.editMark);

    // The answer is carried out of the block so that the ModelEdit has ended before refresh() or
    // closeForm() runs.
    bool serves = false;
    {
        const ModelEdit read(model_);
        serves = model_.modelType == Model::TypeAircraft && model_.tailType == layout.tailType;
    }
    if (serves)
        refresh();
    else
        closeForm();
    loading_ = false;
}

int8_t* TailMixForm::rowValues(FlightMode& mode, int row)
{
    // Row 0 starts at element 0 and row 1 at element 4, so the second servo's share in the bottom
    // row is element 5.
    return mode.vTailDeltaAilevator + row * MixedShare;
}

DeltaMixForm::DeltaMixForm()
    : TailMixForm({{TextId::DeltaElevonMix, DeltaHelpPage, Model::OptGlobalDelta, ShareRange},
                   TailType::Elevon,
                   -1,
                   FunctionId::Ailerons,
                   TextId::Aileron,
                   nullptr,
                   "",
                   false})
{
}

VTailMixForm::VTailMixForm()
    : TailMixForm({{TextId::VTailMix, VTailHelpPage, Model::OptGlobalVTail, ShareRange},
                   TailType::VTail,
                   TailServos,
                   FunctionId::Rudder,
                   TextId::Rudder,
                   &vTailPicture(),
                   ColumnSuffix,
                   true})
{
}

AilevatorForm::AilevatorForm()
    : TailMixForm({{TextId::Ailevator, AilevatorHelpPage, Model::OptGlobalAilevator, ShareRange},
                   TailType::Ailevator,
                   TailServos,
                   FunctionId::Ailerons,
                   TextId::Aileron,
                   &ailevatorPicture(),
                   ColumnSuffix,
                   true})
{
}
