// The wing, tail and swash pictures of the Basic Properties screen.
#include "mainmenu/model/BasicPropsForm.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageData.h"
#include "gui/ColourScheme.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/model/ModelPictures.h"
#include "platform/Numeric.h"

namespace {

constexpr int AreaWidth = 310;
constexpr int HingeY = 30;
constexpr int TickEndY = 37;
constexpr int FlapY = 27;
constexpr int FlapHeight = 11;
constexpr int AileronLabelY = 17;
constexpr uint32_t Black = 0xFF000000;

struct Segment
{
    int16_t from;
    int16_t to;
};

struct Block
{
    int16_t x;
    int16_t width;
};

// One wing type's drawing; lists end at the first zero entry.
struct WingDrawing
{
    Segment edges[4];
    int16_t ticks[6];
    Block flaps[4];
    int16_t aileronX[4];
    const char* flapTexts[4];
    int16_t flapX[4];
};

// Indexed by the selection of wingBox, so the order here has to match the order of its items.
// Entries left out become zero or null, which the drawing loops skip or stop at. In entry 3 the
// hinge line runs from 6 to 80 and from 230 to 303; two blocks 70 pixels wide, at 83 and 158, fill
// the space between and leave 5 pixels free in the middle.
constexpr WingDrawing Wings[] = {
    {{{6, 303}}, {}, {}, {159}, {}, {}},
    {{{6, 100}, {210, 303}}, {100, 210}, {}, {80, 214}, {}, {}},
    {{{6, 100}, {210, 303}}, {100, 210}, {{103, 105}}, {80, 214}, {" 1 "}, {144}},
    {{{6, 80}, {230, 303}}, {80, 230}, {{83, 70}, {158, 70}}, {60, 234}, {"1", "2"}, {130, 170}},
    {{{6, 40}, {43, 80}, {230, 267}, {270, 303}},
     {40, 43, 80, 230, 267, 270},
     {{83, 70}, {158, 70}},
     {20, 60, 234, 274},
     {"1", "2"},
     {130, 170}},
    {{{6, 80}, {230, 303}},
     {80, 230},
     {{83, 33}, {118, 35}, {158, 35}, {195, 33}},
     {60, 234},
     {"1", "2", "3", "4"},
     {95, 130, 170, 205}},
    {{{6, 40}, {43, 80}, {230, 267}, {270, 303}},
     {40, 43, 80, 230, 267, 270},
     {{83, 33}, {118, 35}, {158, 35}, {195, 33}},
     {20, 60, 234, 274},
     {"1", "2", "3", "4"},
     {95, 130, 170, 205}},
};

const char* const AileronNames[] = {"S1", "S2", "S3", "S4"};

// The canvas narrowed to the 310 px area centred in the box.
void centreArea(Canvas& area, const Canvas& box)
{
    // A box 320 pixels wide gives the area a left edge of 5.
    area.setRect((box.width() - AreaWidth) / 2, 0, AreaWidth, box.height());
}

void drawMask(const Canvas& canvas, const ImageData& image, int x, int y)
{
    canvas.drawImage(image.pixels(), x, y, image.width(), image.height(), 0, image.bitsPerPixel());
}

// A missing box gives -1, which matches no drawing, so the callers leave out the part that depends
// on the choice.
int selectedOf(const Selectbox* box)
{
    return box ? box->selected : -1;
}

// A missing box counts as 0: a lever then has no length and an angle adds no turn.
int valueOf(const Intbox* box)
{
    return box ? box->value : 0;
}

} // namespace

void BasicPropsForm::drawWingPicture(Canvas& canvas) const
{
    Canvas area(&canvas);
    centreArea(area, canvas);
    drawColor = themeColor(ColourForeground);
    drawMask(area, modelPicture(ModelPicture::Wing), 0, 0);
    const int wing = selectedOf(wingBox);
    // The wing itself is already drawn here, so a missing box or a selection past the table still
    // shows the bare wing.
    if (wing < 0 || wing >= int(sizeof Wings / sizeof Wings[0])) {
        return;
    }
    const WingDrawing& drawing = Wings[wing];
    // Lines and images take coordinates within the area, rectangles and text take absolute ones;
    // that is why only some of the calls below add the origin.
    const Canvas::Point origin = area.getAbsolutePosition();
    const int32_t font = fontForRole(3);
    for (const Segment& edge : drawing.edges) {
        if (edge.to != 0) {
            area.drawLine(edge.from, HingeY, edge.to, HingeY, 1);
        }
    }
    for (int16_t x : drawing.ticks) {
        if (x != 0) {
            area.drawLine(x, HingeY, x, TickEndY, 1);
        }
    }
    // Type 0 has one unbroken hinge line. Its block is not in the table because it starts on the
    // hinge line and is 8 pixels high, where flap blocks start 3 pixels higher and are 11 high.
    if (wing == 0) {
        area.fillRect(origin.x + 153, origin.y + HingeY, 5, 8);
    }
    for (const Block& flap : drawing.flaps) {
        if (flap.width != 0) {
            area.fillRect(origin.x + flap.x, origin.y + FlapY, flap.width, FlapHeight);
        }
    }
    // Position i gets the name with the same index. The bound of 4 is needed beside the zero test,
    // because types 4 and 6 fill all four places and have no end mark.
    for (int i = 0; i < 4 && drawing.aileronX[i] != 0; ++i) {
        area.drawText(origin.x + drawing.aileronX[i], origin.y + AileronLabelY, AileronNames[i],
                      font);
    }
    // The numbers lie on the filled flap blocks, so they come after them and in the background
    // colour; in the foreground colour they would vanish.
    drawColor = themeColor(ColourBackground);
    for (int i = 0; i < 4 && drawing.flapTexts[i]; ++i) {
        area.drawText(origin.x + drawing.flapX[i], origin.y + FlapY, drawing.flapTexts[i],
                      font | FONT_REVERSED);
    }
}

void BasicPropsForm::drawTailPicture(Canvas& canvas) const
{
    Canvas area(&canvas);
    centreArea(area, canvas);
    drawColor = themeColor(ColourForeground);
    const Canvas::Point origin = area.getAbsolutePosition();
    switch (selectedOf(tailBox)) {
    case 0:
        drawMask(area, modelPicture(ModelPicture::Tail), 107, 0);
        break;
    case 1:
        drawMask(area, modelPicture(ModelPicture::VTail), 105, 0);
        break;
    case 2:
        drawMask(area, modelPicture(ModelPicture::Tail), 107, 0);
        // This type shares the picture of type 0; the two blocks that tell it apart are painted
        // over the picture and so must follow it.
        area.fillRect(origin.x + 162, origin.y + 23, 5, 8);
        area.fillRect(origin.x + 143, origin.y + 23, 5, 8);
        break;
    case 3:
        drawMask(area, modelPicture(ModelPicture::TwinTail), 107, 0);
        break;
    default:
        break;
    }
}

void BasicPropsForm::drawSwashPicture(Canvas& canvas) const
{
    constexpr int Cx = 155;
    constexpr int Cy = 31;
    constexpr int PlateRadius = 28;
    drawColor = Black;
    drawMask(canvas, modelPicture(ModelPicture::Heli), 200, 0);
    // The flybarless picture takes the place of the plate, so swash type, levers, angle and
    // rotation have no effect on it.
    if (selectedOf(heliBox) == 1) {
        drawMask(canvas, modelPicture(ModelPicture::Flybarless), 30, 24);
        return;
    }
    const int swash = selectedOf(swashBox);
    if (swash != 0 && swash != 1) {
        return;
    }
    const Canvas::Point origin = canvas.getAbsolutePosition();
    canvas.drawCircle(origin.x + Cx, origin.y + Cy, PlateRadius); // outlined: the arms stay visible
    canvas.fillCircle(origin.x + Cx, origin.y + Cy, 3);
    const int rotation = valueOf(rotationBox);
    // Scales a percentage to the plate radius in whole pixels, rounding towards zero: 100 gives
    // 28, on the rim, and 55 gives 15.
    const auto lever = [this](int i) { return valueOf(leverBoxes[i]) * PlateRadius / 100; };
    // The arm's end is given relative to the plate centre with y pointing up, hence the
    // subtraction of y on the screen. The square starts 3 pixels left of and above that end, which
    // centres its 7 pixels on it. The number has room for one digit only.
    const auto arm = [&](int servo, int32_t x, int32_t y, int angle) {
        rotatePointDeg(&x, &y, angle);
        canvas.fillRect(origin.x + 152 + x, origin.y + 28 - y, 7, 7);
        canvas.drawLine(Cx, Cy, Cx + x, Cy - y, 1);
        const char number[2] = {static_cast<char>('0' + servo), 0};
        canvas.drawText(origin.x + 159 + x, origin.y + 33 - y, number, fontForRole(1));
    };
    // Before rotation servo 1 points up, 2 left, 3 down and 4 right; servo n takes its length from
    // lever box n - 1.
    if (swash == 1) {
        arm(2, -lever(1), 0, rotation);
        arm(4, lever(3), 0, rotation);
        arm(3, 0, -lever(2), rotation);
        arm(1, 0, lever(0), rotation);
        return;
    }
    const int angle = valueOf(angleBox);
    const bool rear = selectedOf(positionBox) == 1;
    // Each arm starts pointing up and is then turned. With rotation 0 and angle 120 the arms stand
    // at 0, 120 and -120 degrees; with the second position choice they stand at 180, 60 and -60,
    // the same layout turned upside down.
    arm(1, 0, lever(0), rotation + (rear ? 180 : 0));
    arm(2, 0, lever(1), rotation + (rear ? 180 - angle : angle));
    arm(3, 0, lever(2), rotation - (rear ? 180 - angle : angle));
}
