/*
 * Shared helpers for the game screens. Reading the stick resolves the transmitter mode into two
 * axis values. A menu panel is a Form that is first sized by makeGamePanel, then filled row by
 * row, and painted through its own nested canvases. Rows can widen the panel, so its final width
 * is known only after the last one.
 */
#include "mainmenu/apps/GameControls.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Form.h"
#include "gui/Frame.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/apps/GamePen.h"
#include "model/system/Config.h"
#include "platform/String.h"

namespace {

constexpr uint8_t LabelMargin = 10;
constexpr int16_t SpacerHeight = 30;
constexpr int32_t MinLevel = 1;
constexpr int32_t MaxLevel = 5;
constexpr int32_t StartLevel = 2;
// The panel stands right of the board, below the status line.
constexpr int32_t PanelX = 205;
constexpr int32_t PanelY = 40;

Lbel* menuLabel(const char* text)
{
    return new Lbel(text, 0, LabelMargin, fontForRole(0));
}

// A row's content never wider than the panel: the panel grows to fit it.
void addFittingRow(Frame& panel, Row* row)
{
    // Adds up the children's layout widths plus the padding on both sides of panel and row.
    // Content of 150 with paddings 5 and 3 needs 166; a narrower panel is widened to that, a wider
    // one stays as it is.
    int32_t content = 0;
    for (int i = 0; i < row->childCount(); ++i)
        content += row->childAt(i)->layoutWidth();
    const int32_t needed = content + 2 * (panel.padding + row->padding);
    if (needed > panel.width)
        panel.width = static_cast<int16_t>(needed);
    panel.addChild(row);
}

} // namespace

StickAxes readGameStick()
{
    Config& config = appConfig();
    // Clearing bit 1 leaves 0 for modes 0 and 2, and 1 for modes 1 and 3. Controls 0 to 3 must
    // exist, as the pointers are used directly.
    const bool modeOneOrThree = (config.transmitterMode & ~2) != 0;
    PhysicalControl* horizontal = config.controls.at(modeOneOrThree ? 0 : 3);
    PhysicalControl* vertical = config.controls.at(modeOneOrThree ? 1 : 2);
    return {horizontal->switchValue(true), vertical->switchValue(true)};
}

void addGameMenuRow(Frame& panel, const char* label)
{
    Row* row = new Row();
    row->addChild(menuLabel(label));
    addFittingRow(panel, row);
}

Intbox* addGameLevelRow(Frame& panel, std::function<void(int32_t)> changed)
{
    Row* row = new Row();
    row->addChild(menuLabel("Level"));
    Intbox* box = new Intbox(MinLevel, MaxLevel, StartLevel, 1, 1, nullptr, fontForRole(0));
    // The handler is stored in the box it points to, so the pointer lasts as long as the handler.
    // `changed` must hold a function, because calling an empty std::function throws.
    box->notifyHandler = [box, changed = std::move(changed)] { changed(box->value); };
    row->addChild(box);
    addFittingRow(panel, row);
    return box;
}

void addGameMenuSpacer(Frame& panel)
{
    panel.addChild(new Spacer(-1, SpacerHeight));
}

void makeGamePanel(Form& form, int16_t width, int16_t height)
{
    // Passes the form's present padding back in, so only the size changes.
    form.setSize(width, height, form.padding);
    form.boxStyle = Frame::BoxRoundRect;
    form.borderColor = themeColor(ColourForeground);
    form.backgroundColor = 0;
}

void paintGamePanel(Form& form, Canvas& canvas)
{
    if (!form.isVisible())
        return;
    Canvas panel(&canvas);
    panel.setRect(PanelX, PanelY, form.width, form.height);
    Canvas content(&panel);
    // The qualified call goes round virtual dispatch and runs the base painting. A form whose own
    // paintForm calls this function would otherwise recurse without end.
    form.Form::paintForm(content);
}

void paintGameOver(const Canvas& canvas, uint32_t score)
{
    const GamePen pen(canvas);
    // Read before the pen overwrites it: the page appears in the colour the caller left in
    // drawColor.
    const uint32_t colour = drawColor;
    pen.centred(70, "Game Over", 2, colour);
    pen.centred(94, "Best Score:", 0, colour);
    String number;
    number.appendUFixed(score, 0);
    pen.centred(114, number.c_str(), 2, colour);
    pen.text(5, 5, "ESC to exit", 0, colour);
}
