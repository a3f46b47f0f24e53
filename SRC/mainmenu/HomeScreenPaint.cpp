// Paint side of the home screen: page packing, snapshots, tile frames, the
// model tile and the logo tile.
#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageFile.h"
#include "graphics/ImageFileCache.h"
#include "gui/ColourScheme.h"
#include "gui/SystemServices.h"
#include "gui/widgets/PictureDrawing.h"
#include "mainmenu/HomePictures.h"
#include "mainmenu/HomeScreenForm.h"
#include "mainmenu/TilePen.h"
#include "model/record/ModelEdit.h"
#include "model/system/SystemStatus.h"
#include "platform/EmulatedHardware.h"
#include "platform/Locale.h"

using home_layout::Span;

namespace {

constexpr int32_t TileRadius = 10;
constexpr int32_t BadgeRadius = 10;
constexpr int32_t Margin = 5;
// paintForm takes new values once refreshCount exceeds this. Counting from 0, that is after 15
// updates of 20 ms, or 300 ms.
constexpr int SnapshotDue = 14;
constexpr int32_t TrainerLinkAlive = 1999;
constexpr int32_t OptionsWidth = 360;
constexpr const char* LogoPath = "./Img/logo225.bin";
constexpr int32_t StartLogoX = 242;
constexpr int32_t StartLogoY = 55;
// Lua windows of the alternative screen.
constexpr int32_t BoxedWindowHeight = 45;
constexpr int32_t BoxedPageWidth = 480;
constexpr int32_t BoxedPageHeight = 180;

// The canvas of a rectangle of the parent.
void placeCanvas(Canvas& canvas, const home_layout::Rect& rect)
{
    canvas.setRect(rect.x, rect.y, rect.width, rect.height);
}

} // namespace

// --- Page packing ---

AppTelemetrySlot* HomeScreenForm::lookupWindow(int32_t applicationId, int window)
{
    // A cache of one entry, so that packing and painting the same window do not search twice. The
    // application is compared through luaWindowApp and the window number through the slot itself.
    // A failed search leaves a null pointer, so the next call searches again.
    if (luaWindow == nullptr || luaWindowApp != applicationId || luaWindow->index != window) {
        luaWindow = findTelemetryWindow(applicationId, window);
        luaWindowApp = applicationId;
    }
    return luaWindow;
}

int HomeScreenForm::collectSpans()
{
    // Without a flight mode there are no items, and the count is capped at MaxItems because spans_
    // has that fixed size.
    FlightMode* mode = model->flightModeAt(displayedFlightMode);
    const int count = mode ? mode->displayedItems.count() : 0;
    spanCount_ = count < MaxItems ? count : MaxItems;
    for (int i = 0; i < spanCount_; ++i) {
        const TimerTelemList& item = mode->displayedItems[i];
        // The size of a Lua window depends on its registered slot, so that slot is looked up here;
        // for other item types spanOf gets a null pointer.
        AppTelemetrySlot* window = item.type() == TimerTelemList::TypeLuaWindow
                                       ? lookupWindow(item.itemId, item.itemParam)
                                       : nullptr;
        spans_[i] = home_layout::spanOf(item, window);
    }
    return spanCount_;
}

// Packs the items anew on every call, so the answer is right outside painting too. It overwrites
// spans_ and spanCount_ and may replace the cached Lua window.
int HomeScreenForm::slotItem(int pageIndex, int slot)
{
    collectSpans();
    return home_layout::slotItem(spans_, spanCount_, pageIndex, slot);
}

int HomeScreenForm::lastPageIndex()
{
    collectSpans();
    return home_layout::lastPageIndex(spans_, spanCount_);
}

// --- Paint ---

void HomeScreenForm::takeSnapshots()
{
    // Signals go in the order Snapshot lists: 0 to 3 from the antennas of the two receivers, 4 and
    // 5 from the 900 MHz receiver. The tiles draw from this copy, so the values on one page belong
    // together.
    const ReceiverLink& link = systemState().link;
    for (int i = 0; i < 4; ++i)
        snapshot_.signal[i] = link.antennaSignal[i];
    snapshot_.signal[4] = link.rx900Signal[0];
    snapshot_.signal[5] = link.rx900Signal[1];
    snapshot_.voltage[0] = link.receiverValues[0];
    snapshot_.voltage[1] = link.receiverValues[2];
    snapshot_.voltage[2] = link.rx900Voltage;
    appConfig().txBatteryStatus(&battery);
}

// Copies what a tile needs out of the model while the caller holds the ModelEdit, so the drawing
// itself can run without it. Returns true when a telemetry value was taken over as the shown
// value, which the caller must mark as a model change. For a timer or sensor that does not exist
// found stays false, and paintTile then draws only the background.
bool HomeScreenForm::copyTileSource(int index, bool refresh, TileSource& source)
{
    bool changed = false;
    source.found = false;
    const TimerTelemList* item = model->displayedItem(index, displayedFlightMode);
    if (item == nullptr)
        return false;
    source.item = *item;
    if (item->type() == TimerTelemList::TypeTimer) {
        Timer* timer = model->timerById(static_cast<int16_t>(item->itemId));
        if (timer != nullptr) {
            source.timer = *timer;
            source.found = true;
        }
    } else if (item->type() == TimerTelemList::TypeTelemetry) {
        const uint32_t id = static_cast<uint32_t>(item->itemId);
        Telemetry* sensor = model->findTelemetry(id, item->itemParam);
        if (sensor != nullptr) {
            // For a sensor that matches the model's clock sensor the shown value is not updated
            // here; the tile displays whatever is stored.
            const bool inHeader =
                model->clockSensorId == item->itemId && model->clockParam == item->itemParam;
            TelemetryRuntime& values = model->telemetryRuntime(*sensor);
            if (refresh && !inHeader && values.shownValue != values.value) {
                values.shownValue = values.value;
                changed = true;
            }
            source.sensor = {*sensor, values};
            source.found = true;
            // The entry with parameter 0 stands for the device the sensor belongs to. If it is
            // missing, the tile gets an empty Telemetry and name index 0.
            Telemetry* device = model->findTelemetry(id, 0);
            source.device = device ? *device : Telemetry{};
            source.deviceIndex = device ? model->deviceNameIndex(*device) : 0;
        }
    }
    return changed;
}

void HomeScreenForm::paintForm(Canvas& canvas)
{
    bool refresh = false;
    // The values change only at this pace, however often the screen is painted. A count of 0 also
    // refreshes: it means no update has run since the last snapshot.
    if (refreshCount == 0 || refreshCount > SnapshotDue) {
        takeSnapshots();
        refreshCount = 0;
        refresh = true;
    }
    // Forgets the cached slot so that every paint starts with a fresh search and does not rely on
    // a pointer from an earlier one.
    luaWindow = nullptr;
    // Cleared on every paint so that the flag describes the page painted last; handleEvent uses it
    // to decide whether a trim key opens the trim form.
    flags &= static_cast<uint8_t>(~FlagTrimTileShown);
    collectSpans();
    bool lowerSlotsUsed = false;
    bool coveringWindow = false; // a whole-page window that hides the model and logo tiles
    TileSource source;
    for (int slot = 0; slot < home_layout::SlotsPerPage; ++slot) {
        const int index = home_layout::slotItem(spans_, spanCount_, page, slot);
        {
            // The scope ends before the tile is painted, so neither the drawing nor a Lua window's
            // callback runs inside this ModelEdit.
            ModelEdit edit(*model);
            if (index >= 0 && copyTileSource(index, refresh, source))
                edit.markChanged();
        }
        if (index < 0)
            continue;
        // Slots from 4 on share their place with the logo tile, so one item there is enough to
        // drop the logo.
        lowerSlotsUsed = lowerSlotsUsed || slot >= 4;
        const Span span = spans_[index];
        if (span == Span::WholePage) {
            const AppTelemetrySlot* window =
                lookupWindow(source.item.itemId, source.item.itemParam);
            // A whole-page window whose slot is not found, or whose size code is 3, leaves the
            // model and logo tiles visible.
            coveringWindow = window != nullptr && window->sizeCode != 3;
        }
        Canvas tile(&canvas);
        placeCanvas(tile, tileArea(slot, span, source.item, canvas));
        paintTile(tile, source, span);
    }
    // Must be set before paintModelTile, which limits the page to it and prints the page
    // indicator.
    lastPage = static_cast<int16_t>(home_layout::lastPageIndex(spans_, spanCount_));
    if (style.modelAndLogo && !coveringWindow) {
        if (spanCount_ == 0)
            paintEmptyLogos(canvas);
        paintModelTile(canvas);
        if (!lowerSlotsUsed)
            paintLogoTile(canvas);
    } else if (!style.modelAndLogo) {
        paintTestLines(canvas);
    }
    // Painted last so that the panel lies over the tiles.
    if (optionsOpen)
        paintOptions(canvas);
}

home_layout::Rect HomeScreenForm::tileArea(int slot, Span span, const TimerTelemList& item,
                                           const Canvas& canvas)
{
    const home_layout::Rect tile =
        home_layout::tileRect(slot, span, canvas.width(), canvas.height());
    // Only Lua windows on the boxed style leave the normal tile grid. On a canvas 480 wide a
    // single window is 240 x 45 and a double one 240 x 90; a whole page has a fixed size at the
    // top left.
    if (!style.boxedLuaWindows || item.type() != TimerTelemList::TypeLuaWindow)
        return tile;
    if (span == Span::WholePage)
        return {0, 0, BoxedPageWidth, BoxedPageHeight};
    const int32_t height = span == Span::Double ? 2 * BoxedWindowHeight : BoxedWindowHeight;
    return {tile.x, tile.y, canvas.width() / 2, height};
}

void HomeScreenForm::paintTileBackground(const TilePen& pen)
{
    if (pen.width() <= 11 || pen.height() <= 0)
        return;
    uint32_t colour = themeColor(ColourTitleBackground);
    if (style.plainTiles)
        colour = themeColor(ColourBox);
    else
        colour = (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(model->mainPageOpacity) << 24);
    pen.roundRect(0, 0, pen.width(), pen.height(), TileRadius, colour);
}

void HomeScreenForm::paintTile(Canvas& tile, const TileSource& source, Span span)
{
    const TilePen pen(tile);
    const bool isDouble = span == Span::Double;
    const TimerTelemList& item = source.item;
    // Lua windows leave before the common background is drawn, because paintLuaWindow decides for
    // itself whether there is one.
    if (item.type() == TimerTelemList::TypeLuaWindow) {
        paintLuaWindow(tile, source, span);
        return;
    }
    paintTileBackground(pen);
    switch (item.type()) {
    case TimerTelemList::TypeTimer:
        if (source.found) {
            // The painter takes a Timer by non-const reference while the source is const, so it
            // works on a copy and cannot change the source.
            Timer timer = source.timer;
            paintTimerTile(pen, timer, isDouble);
        }
        break;
    case TimerTelemList::TypeTelemetry:
        if (source.found)
            paintTelemetryTile(pen, source, isDouble);
        break;
    case TimerTelemList::TypeBuiltinTile:
        paintBuiltinTile(pen, item.itemId, item.itemParam, isDouble);
        break;
    default:
        break;
    }
}

void HomeScreenForm::paintLuaWindow(Canvas& tile, const TileSource& source, Span span)
{
    const TimerTelemList& item = source.item;
    AppTelemetrySlot* window = lookupWindow(item.itemId, item.itemParam);
    const TilePen pen(tile);
    if (style.boxedLuaWindows) {
        paintBoxedLuaWindow(tile, window, item);
        return;
    }
    // A whole-page window gets no background, and neither does a tile less than 34 high, which
    // also goes without the "..." placeholder for an unknown window.
    if (span != Span::WholePage && tile.height() >= 34)
        paintTileBackground(pen);
    if (window == nullptr) {
        if (tile.height() >= 34)
            pen.text(Margin, Margin, "...", 0, ColourForeground);
        return;
    }
    pen.text(Margin, Margin, window->label.c_str(), 0, ColourForeground);
    Canvas inner(&tile);
    // The window draws in its own coordinates, which begin below the label: with a label font 15
    // high, its y = 0 lies at 21 in the tile.
    inner.setRect(1, TilePen::fontHeight(0) + 6, tile.width(), tile.height());
    callTelemetryWindow(item.itemId, item.itemParam, inner);
}

void HomeScreenForm::paintBoxedLuaWindow(Canvas& area, AppTelemetrySlot* window,
                                         const TimerTelemList& item)
{
    const TilePen pen(area);
    // The frame starts 5 below the top and is 5 shorter, so its lower edge still meets the bottom
    // of the area.
    if (area.width() > 1)
        pen.outline(0, 5, area.width(), area.height() - 5, ColourFocus);
    if (window == nullptr) {
        pen.text(8, 20, "...", 3, ColourForeground);
        return;
    }
    pen.text(8, 8, window->label.c_str(), 3, ColourHighlightText);
    Canvas inner(&area);
    inner.setRect(1, TilePen::fontHeight(3) + 9, area.width(), area.height());
    callTelemetryWindow(item.itemId, item.itemParam, inner);
}

void HomeScreenForm::paintEmptyLogos(Canvas& canvas)
{
    const TilePen pen(canvas);
    pen.image(homePicture(HomePicture::HomeLogo), 0, 50, ColourForeground);
    // drawLogo takes no colour argument, so the global drawing colour has to be set just before
    // the call.
    drawColor = themeColor(ColourForeground);
    drawLogo(canvas, StartLogoX, StartLogoY - 10); // its top-left corner lands at (242, 55)
}

// Draws the background and model name first, then the picture or type symbol, and over them the
// throttle badge, the wireless mode and the page indicator. The badge comes after the picture
// because it may overlap it at the top right.
void HomeScreenForm::paintModelTile(Canvas& canvas)
{
    Canvas tile(&canvas);
    placeCanvas(tile, home_layout::modelTileRect(canvas.width(), canvas.height()));
    const TilePen pen(tile);
    const int32_t w = tile.width();
    const int32_t h = tile.height();
    paintTileBackground(pen);
    pen.text(Margin, Margin, model->name.c_str(), 2, ColourForeground, FONT_XOR);

    const ImageData* picture = nullptr;
    // A name whose image comes back empty is treated like no name, so the tile falls back to the
    // type symbol.
    if (!model->image.isEmpty()) {
        const ImageData& image = cachedModelImage(model->image.c_str(), 2);
        picture = image.isEmpty() ? nullptr : &image;
    }
    if (picture != nullptr) {
        tile.drawImageAlpha(picture->pixels(), (w - picture->width()) / 2,
                            (h - picture->height()) / 2, picture->width(), picture->height(), 255,
                            picture->bitsPerPixel());
    } else {
        // The transmitter symbol is only the default for types not tested below; a helicopter gets
        // the gyro logo when its system is 1.
        HomePicture symbol = hwIsKwModel() ? HomePicture::TransmitterKw : HomePicture::Transmitter;
        if (model->modelType == Model::TypeHelicopter)
            symbol =
                model->helicopterSystem == 1 ? HomePicture::GyroSystem : HomePicture::Helicopter;
        else if (model->modelType == Model::TypeMulticopter)
            symbol = HomePicture::Quadcopter;
        else if (model->modelType == Model::TypeAircraft)
            symbol = HomePicture::Aeroplane;
        const ImageData& image = homePicture(symbol);
        // The symbol sits at the right edge, unlike a picture, which is centred. In a tile 240 x
        // 90 the helicopter of 42 x 20 lands at x = 193, y = 35.
        pen.image(image, w - Margin - image.width(), (h - image.height()) / 2, ColourForeground);
    }

    const char* badge = nullptr;
    bool trainerOn = false;
    {
        // Throttle cut is tested first and hides idle when both switches are on. The badge points
        // into the locale's text, not into the model, so it can be used after the scope ends.
        const ModelEdit read(*model);
        badge = switchOn(model->throttleCutSwitch)    ? appLocale().text(TextId::Off).c_str()
                : switchOn(model->throttleIdleSwitch) ? appLocale().text(TextId::Idle).c_str()
                                                      : nullptr;
        trainerOn = switchOn(model->trainerSwitch);
    }
    if (badge != nullptr) {
        const int32_t textWidth = TilePen::textWidth(2, badge);
        // The box is 10 wider than its text and ends at the tile edge: in a tile 240 wide, a text
        // of 40 gives a box from 190 to 240 with the text from 195 to 235.
        pen.roundRect(w - 10 - textWidth, 0, textWidth + 10, TilePen::fontHeight(2) + 5,
                      BadgeRadius, themeColor(ColourEdit));
        pen.text(w - Margin - textWidth, Margin, badge, 2, ColourHighlightText, FONT_REVERSED);
    }

    const int32_t bottom = h - Margin - TilePen::fontHeight(1);
    const int32_t mode = appConfig().wirelessMode;
    if (mode == 1) {
        pen.text(Margin, bottom, appLocale().text(TextId::Student).c_str(), 1, ColourForeground);
    } else if (mode == 2 || mode == 4) {
        const int32_t end = pen.text(Margin, bottom, appLocale().text(TextId::Teacher).c_str(), 1,
                                     ColourForeground);
        // In mode 4 the link counts as present without a check; in mode 2 the secondary link's age
        // must not exceed TrainerLinkAlive. The tick also needs the trainer switch to be on,
        // otherwise the cross is shown.
        const bool linked = mode == 4 || systemState().link.secondaryAge <= TrainerLinkAlive;
        if (trainerOn && linked)
            pen.image(builtinIcon(BuiltinIcon::Ok), end + 10, bottom + 10, ColourFocus);
        else
            pen.image(builtinIcon(BuiltinIcon::Cross), end + 10, bottom + 10, ColourAlert);
    } else if (mode == 3) {
        pen.text(Margin, bottom, appLocale().text(TextId::DoublePath).c_str(), 1, ColourForeground);
    }

    // Items may have gone since the page was chosen. With page 4 and lastPage 2, the page becomes
    // 2 and the indicator reads 3/3.
    if (page > lastPage)
        page = lastPage;
    String indicator;
    indicator.appendFixed(page + 1, 0);
    indicator.append('/');
    indicator.appendFixed(lastPage + 1, 0);
    pen.textRight(w - Margin, h - Margin - TilePen::fontHeight(2), indicator.c_str(), 2,
                  ColourForeground);
}

void HomeScreenForm::paintLogoTile(Canvas& canvas)
{
    // Loads the file at the first need. An error is remembered in logoResult, so a missing file is
    // not tried again on every paint, and anything partly loaded is dropped.
    if (logo.isEmpty() && logoResult == 0) {
        logoResult = loadPngFile(logo, LogoPath);
        if (logoResult != 0)
            logo.clear();
    }
    if (logo.isEmpty())
        return;
    Canvas tile(&canvas);
    placeCanvas(tile, home_layout::logoTileRect(canvas.width(), canvas.height()));
    tile.drawImageAlpha(logo.pixels(), (tile.width() - logo.width()) / 2,
                        (tile.height() - logo.height()) / 2, logo.width(), logo.height(), 255,
                        logo.bitsPerPixel());
}

void HomeScreenForm::paintOptions(Canvas& canvas)
{
    // A negative height means none was set, so the preferred one is used. The panel stands on the
    // bottom edge: 120 high on a canvas of 200, it starts at y = 80.
    const int32_t panelHeight = height >= 0 ? height : preferredHeight();
    Canvas panel(&canvas);
    panel.setRect(0, canvas.height() - panelHeight, OptionsWidth, panelHeight);
    // The qualified call draws the option widgets through the base class; an unqualified one would
    // enter this class's paintForm again.
    Form::paintForm(panel);
}

void HomeScreenForm::paintTestLines(Canvas& canvas)
{
    Canvas tile(&canvas);
    placeCanvas(tile, home_layout::modelTileRect(canvas.width(), canvas.height()));
    const TilePen pen(tile);
    pen.text(10, 5, "Photo ADC: HW only", 0, ColourForeground);
    pen.text(10, 35, "ESC = Backlit", 0, ColourForeground);
}
