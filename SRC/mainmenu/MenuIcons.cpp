// The drawings of the main menu's icons, one shape list per MenuIcon in
// enum order. Coordinates are pixel edges (see graphics/IconShape.h).
#include "mainmenu/MenuIcons.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

using namespace icon_shape;

namespace {

// An aeroplane seen from above, nose to the right.
constexpr Shape fuselage = roundRect(1, 8.8f, 17, 11.2f, 1.2f);
constexpr Shape mainWing =
    polygon({8, 1.5f, 10.5f, 1.5f, 13, 9, 13, 11, 10.5f, 18.5f, 8, 18.5f, 9.5f, 11, 9.5f, 9});
// Uses the same scheme as the main wing, mirrored around y = 10: the tips at y = 5 and y = 15 are
// both 5 pixels from the axis.
constexpr Shape tailWing = polygon({1, 5, 3, 5, 4.5f, 9, 4.5f, 11, 3, 15, 1, 15, 2, 11, 2, 9});

// A frame around the whole 24 x 20 icon.
constexpr Shape frameOuter = rect(1, 1, 23, 19);
// Leaves a wall 1.4 pixels thick on each side, for example 2.4 - 1 on the left and 23 - 21.6 on
// the right. It has to follow frameOuter in a shape list and precede the curve strokes, because an
// erase clears what was drawn before it and would wipe out strokes already inside the frame.
constexpr Shape frameInner = erase(rect(2.4f, 2.4f, 21.6f, 17.6f));

// A slider knob centred at (x, y), upright or lying.
constexpr Shape upright(float x, float y)
{
    // The knob is 5.2 wide and 3.2 high. With (5, 6) it covers x 2.4 to 7.6 and y 4.4 to 7.6,
    // centred on the vertical track at x 4.4 to 5.6, so its x has to match the middle of a track.
    return roundRect(x - 2.6f, y - 1.6f, x + 2.6f, y + 1.6f, 0.8f);
}
// Swaps the two half sizes of the upright knob, for tracks that run horizontally.
constexpr Shape lying(float x, float y)
{
    // With (8, 6) the knob covers x 6.4 to 9.6 and y 3.4 to 8.6, centred on the track at y 5.4 to
    // 6.6.
    return roundRect(x - 1.6f, y - 2.6f, x + 1.6f, y + 2.6f, 0.8f);
}

// Stroke width in pixels shared by the curve, graph and wave drawings, so their lines look equally
// heavy. Changing it affects all icons that name it, while strokes with a literal width stay as
// they are.
constexpr float Line = 1.6f;

// The 50 x 22 throttle-lock icon: THR, the frame and the padlock body.
constexpr Shape thrT1 = rect(0, 3, 10, 6);
// The stem is 3 pixels wide like the other strokes of the letters, and centred under the bar: both
// have their middle at x = 5.
constexpr Shape thrT2 = rect(3.5f, 3, 6.5f, 19);
constexpr Shape thrH1 = rect(12, 3, 15, 19);
constexpr Shape thrH2 = rect(20, 3, 23, 19);
// The bar's middle, y = 11, is also the middle of the stems, which run from 3 to 19. It spans both
// stems completely, so no gap can show at the joints.
constexpr Shape thrH3 = rect(12, 9.5f, 23, 12.5f);
constexpr Shape thrR1 = rect(25, 3, 28, 19);
// The bowl starts at the same left edge as the stem, which fills in the bowl's two rounded corners
// on that side. Only the right-hand corners remain visibly round.
constexpr Shape thrR2 = roundRect(25, 3, 34.5f, 12.5f, 3.5f);
// Cuts the opening of the R, leaving 3 pixels of stroke all round: 28 - 25, 34.5 - 31.5, 6 - 3 and
// 12.5 - 9.5. It must come after the stem and the bowl in the list, or they would fill it again.
constexpr Shape thrR3 = erase(roundRect(28, 6, 31.5f, 9.5f, 1.5f));
// The leg starts at y = 11.5, inside the lower stroke of the bowl (9.5 to 12.5), so the two shapes
// join without a gap. The last argument is the stroke width.
constexpr Shape thrR4 = line(30, 11.5f, 34, 19, 3);
constexpr Shape lockFrame = roundRect(37, 0, 50, 22, 2);
// The wall is 1.4 pixels thick on each side, and the corner radius shrinks with it from 2 to 1.2.
// This erase clears the whole inside of the frame, so the shackle and the padlock body have to be
// listed after it.
constexpr Shape lockFrameHole = erase(roundRect(38.4f, 1.4f, 48.6f, 20.6f, 1.2f));
// Centred on x = 43.5 like the frame around it. Its top edge at y = 10 is where the shackle legs
// of the closed lock end; moving it means changing those legs in both lock icons.
constexpr Shape lockBody = rect(39.5f, 10, 47.5f, 19);
constexpr Shape keyHole = erase(disc(43.5f, 13.5f, 1.3f));
// Begins at the centre of the round hole rather than at its rim, so the two erased shapes merge
// into one keyhole. Both must follow lockBody, from which they are cut.
constexpr Shape keySlot = erase(rect(43, 13.5f, 44, 17));

// A row holds a name, the width, the height, the bits per pixel and the shapes, applied in list
// order. A row in the wrong place compiles and shows the wrong picture. Arc angles are in degrees,
// with 180 to 360 being the upper half because y grows downwards; the radius is the outer edge, so
// radius 3.8 and width 1.6 meet shackle legs 2.2 to 3.8 pixels from the centre. The open lock
// raises the shackle by 2 pixels and ends its right leg at y = 7, 3 pixels above the body.
const IconSource menuIconSources[MenuIconCount] = {
    {"pointingHand",
     24,
     20,
     8,
     {rect(0, 7, 2.5f, 17), roundRect(3.5f, 6, 12, 18, 3), roundRect(8, 6, 23, 9.4f, 1.7f),
      roundRect(9, 10, 15.5f, 12.8f, 1.4f), roundRect(9, 13.2f, 14.5f, 16, 1.4f),
      roundRect(8.5f, 16.2f, 13, 19, 1.4f), erase(line(12, 9.7f, 16, 9.7f, 0.6f))}},
    {"aircraftPlus",
     24,
     20,
     8,
     {fuselage, mainWing, tailWing, line(20.5f, 1.5f, 20.5f, 8.5f, 1.8f),
      line(17, 5, 24, 5, 1.8f)}},
    {"arrowOntoBar",
     24,
     20,
     8,
     {polygon({12, 13.5f, 5.5f, 7, 9.5f, 7, 9.5f, 1, 14.5f, 1, 14.5f, 7, 18.5f, 7}),
      rect(3, 15.5f, 21, 18.5f)}},
    {"circularArrow",
     24,
     20,
     8,
     {arc(12, 10.5f, 8.5f, 2.4f, 40, 320), polygon({14, 1, 22, 5.5f, 14.5f, 9.5f})}},
    {"threeSliders",
     24,
     20,
     8,
     {rect(4.4f, 1.5f, 5.6f, 18.5f), rect(11.4f, 1.5f, 12.6f, 18.5f),
      rect(18.4f, 1.5f, 19.6f, 18.5f), upright(5, 6), upright(12, 13), upright(19, 9)}},
    {"servo",
     24,
     20,
     8,
     {roundRect(2, 8, 22, 17.5f, 1.5f), rect(0, 10.5f, 24, 12.5f), disc(7.5f, 7, 3.2f),
      line(7.5f, 7, 18, 3.5f, 2.4f), erase(disc(7.5f, 7, 1.1f)), erase(rect(5, 14, 19, 15))}},
    {"aircraftLinkage",
     24,
     20,
     8,
     {fuselage, mainWing, tailWing, roundRect(15.5f, 14, 23, 19, 1), line(12, 15, 16, 16.5f, 1.2f),
      disc(19, 14, 1.4f)}},
    {"twoBars", 24, 20, 8, {roundRect(2, 3, 22, 8, 1.5f), roundRect(2, 12, 22, 17, 1.5f)}},
    {"trimDots",
     24,
     20,
     8,
     {disc(5, 4, 1.6f), disc(12, 4, 1.6f), disc(19, 4, 1.6f), disc(5, 10, 1.6f), disc(12, 10, 2.6f),
      disc(19, 10, 1.6f), disc(5, 16, 1.6f), disc(12, 16, 1.6f), disc(19, 16, 1.6f)}},
    {"expoCurve",
     24,
     20,
     8,
     {frameOuter, frameInner, line(3.5f, 16.5f, 7, 12, Line), line(7, 12, 10, 10.6f, Line),
      line(10, 10.6f, 14, 9.4f, Line), line(14, 9.4f, 17, 8, Line),
      line(17, 8, 20.5f, 3.5f, Line)}},
    {"curve",
     24,
     20,
     8,
     {frameOuter, frameInner, line(3.5f, 15, 7, 8, Line), line(7, 8, 11, 12.5f, Line),
      line(11, 12.5f, 16, 5.5f, Line), line(16, 5.5f, 20.5f, 4.5f, Line)}},
    {"gyro",
     24,
     20,
     8,
     {ring(12, 10, 8.5f, 1.6f), line(12, 0.5f, 12, 19.5f, Line), ellipse(12, 10, 10.5f, 4),
      erase(ellipse(12, 10, 8.9f, 2.5f)), disc(12, 10, 1.8f)}},
    {"wingAileron",
     24,
     20,
     8,
     {polygon({1, 6, 23, 8, 23, 13, 1, 14.5f}), erase(line(14, 11.3f, 23, 11, 0.9f)),
      erase(line(14, 11.3f, 14, 14.5f, 0.9f))}},
    {"vTail",
     24,
     20,
     8,
     {line(12, 17, 4, 3, 2.8f), line(12, 17, 20, 3, 2.8f), disc(12, 16.5f, 2.6f)}},
    {"tailplane",
     24,
     20,
     8,
     {roundRect(1, 8, 10.8f, 14, 2), roundRect(13.2f, 8, 23, 14, 2), rect(11, 2, 13, 18.5f)}},
    {"deltaWing",
     24,
     20,
     8,
     {polygon({12, 1, 23, 18.5f, 1, 18.5f}), erase(line(2.5f, 15.2f, 21.5f, 15.2f, 0.9f)),
      erase(line(12, 15.2f, 12, 19, 0.9f))}},
    {"wingFlaps",
     24,
     20,
     8,
     {ellipse(9, 7, 8, 3), polygon({15.5f, 6.5f, 17.5f, 5.5f, 23, 14, 21, 15.5f}),
      polygon({1, 7, 16, 7, 16, 8.5f, 2, 8.5f})}},
    {"bentArrows",
     24,
     20,
     8,
     {line(1, 5, 9, 5, 2), line(9, 5, 15.5f, 13, 2), polygon({13, 15.5f, 19.5f, 17.5f, 18, 11}),
      line(1, 15, 9, 15, 2), line(9, 15, 15.5f, 7, 2), polygon({13, 4.5f, 19.5f, 2.5f, 18, 9})}},
    {"twoSliders",
     24,
     20,
     8,
     {rect(1.5f, 5.4f, 22.5f, 6.6f), rect(1.5f, 13.4f, 22.5f, 14.6f), lying(8, 6), lying(16, 14)}},
    {"stick",
     24,
     20,
     8,
     {ellipse(12, 16, 10, 3.5f), erase(ellipse(12, 16, 8.4f, 2.2f)), line(12, 16, 15.5f, 5, 2.2f),
      disc(15.5f, 4.5f, 3.2f)}},
    {"switchSymbols",
     24,
     20,
     8,
     {line(0, 13, 3.5f, 13, Line), disc(5, 13, 2), line(5, 13, 18, 5, 2), erase(disc(19, 13, 1.1f)),
      ring(19, 13, 2.2f, 1.2f), line(21, 13, 24, 13, Line)}},
    {"musicalNote",
     24,
     20,
     8,
     {ellipse(6, 16, 3.6f, 2.6f), ellipse(18, 14, 3.6f, 2.6f), rect(8.2f, 4, 9.8f, 16),
      rect(20.2f, 2, 21.8f, 14), polygon({8.2f, 3, 21.8f, 1, 21.8f, 4.5f, 8.2f, 6.5f})}},
    {"bell",
     24,
     20,
     8,
     {polygon({12, 1.5f, 16, 3.5f, 17, 11, 20.5f, 15, 3.5f, 15, 7, 11, 8, 3.5f}),
      disc(12, 17, 2.2f)}},
    {"tileGrid",
     24,
     20,
     8,
     {roundRect(1, 1, 11, 9, 1.5f), roundRect(13, 1, 23, 9, 1.5f), roundRect(1, 11, 11, 19, 1.5f),
      roundRect(13, 11, 23, 19, 1.5f)}},
    {"gears",
     24,
     20,
     8,
     {line(3, 10, 21, 10, 3), line(12, 1, 12, 19, 3), line(5.6f, 3.6f, 18.4f, 16.4f, 3),
      line(18.4f, 3.6f, 5.6f, 16.4f, 3), disc(12, 10, 6.5f), erase(disc(12, 10, 2.6f))}},
    {"radioWaves",
     24,
     20,
     8,
     {disc(12, 13, 2.2f), line(12, 13, 12, 19.5f, Line), arc(12, 13, 7, Line, 215, 325),
      arc(12, 13, 11.5f, Line, 215, 325)}},
    {"loudspeaker",
     24,
     20,
     8,
     {rect(2, 7, 6, 13), polygon({6, 7, 12, 2, 12, 18, 6, 13}), arc(12, 10, 5.5f, 1.4f, 300, 420),
      arc(12, 10, 9.5f, 1.4f, 300, 420)}},
    {"terminalBox",
     24,
     20,
     8,
     {roundRect(2, 1.5f, 22, 18.5f, 2), erase(rect(4, 3.5f, 20, 11.5f)), erase(disc(7, 15, 1.3f)),
      erase(disc(12, 15, 1.3f)), erase(disc(17, 15, 1.3f))}},
    {"usb",
     24,
     20,
     8,
     {line(3, 10, 20, 10, Line), disc(3, 10, 2.3f), polygon({24, 10, 19.5f, 7.3f, 19.5f, 12.7f}),
      line(7.5f, 10, 11, 5, 1.4f), line(11, 5, 15.5f, 5, 1.4f), disc(16.5f, 5, 1.7f),
      line(10.5f, 10, 14, 15, 1.4f), line(14, 15, 17.5f, 15, 1.4f), rect(17, 13.3f, 20.4f, 16.7f)}},
    {"info", 24, 20, 8, {ring(12, 10, 9, 1.8f), disc(12, 5.5f, 1.5f), rect(11, 8.2f, 13, 15.5f)}},
    {"varioArrows",
     24,
     20,
     8,
     {polygon({6.5f, 1, 12, 7, 8.5f, 7, 8.5f, 13, 4.5f, 13, 4.5f, 7, 1, 7}),
      polygon({17.5f, 19, 23, 13, 19.5f, 13, 19.5f, 7, 15.5f, 7, 15.5f, 13, 12, 13})}},
    {"volumeBars",
     24,
     20,
     8,
     {rect(1, 15, 4, 19), rect(5.8f, 12, 8.8f, 19), rect(10.6f, 9, 13.6f, 19),
      rect(15.4f, 6, 18.4f, 19), rect(20.2f, 2, 23.2f, 19)}},
    {"dial",
     24,
     20,
     8,
     {arc(12, 15, 10.5f, 2, 180, 360), line(12, 15, 18, 6, 1.8f), disc(12, 15, 2.4f),
      rect(1.5f, 17.5f, 22.5f, 19)}},
    {"speechBubble",
     24,
     20,
     8,
     {roundRect(1, 1, 23, 14, 4), polygon({6, 13, 11.5f, 13, 5, 19.5f}),
      erase(rect(5, 5, 19, 6.4f)), erase(rect(5, 8.6f, 15, 10))}},
    {"rollArrow",
     24,
     20,
     8,
     {line(1, 10, 23, 10, 1.4f), ellipse(12, 10, 5.5f, 8.5f), erase(ellipse(12, 10, 3.6f, 6.8f)),
      erase(rect(12, 0, 18, 8)), polygon({10.5f, 0.5f, 16.5f, 1.5f, 11.5f, 5})}},
    {"ramp",
     24,
     20,
     8,
     {line(2, 17, 8, 17, Line), line(8, 17, 15, 5, Line), line(15, 5, 22, 5, Line),
      disc(2.5f, 17, 1.9f), disc(8, 17, 1.9f), disc(15, 5, 1.9f), disc(21.5f, 5, 1.9f)}},
    {"gamepad",
     24,
     20,
     8,
     {roundRect(1, 5, 23, 17, 5.5f), erase(rect(4.5f, 10, 10.5f, 12)),
      erase(rect(6.5f, 8, 8.5f, 14)), erase(disc(16.5f, 9.5f, 1.4f)),
      erase(disc(19.5f, 12.5f, 1.4f))}},
    {"graphPeaks",
     24,
     20,
     8,
     {line(2, 1.5f, 2, 18, 1.4f), line(2, 18, 23, 18, 1.4f), line(3, 15, 7, 6, Line),
      line(7, 6, 10, 13, Line), line(10, 13, 14, 3, Line), line(14, 3, 17, 12, Line),
      line(17, 12, 22, 8, Line)}},
    {"deviceTree",
     24,
     20,
     8,
     {rect(8.5f, 0.5f, 15.5f, 6), line(12, 6, 12, 13, 1.4f), line(4, 10, 20, 10, 1.4f),
      line(4, 10, 4, 13, 1.4f), line(20, 10, 20, 13, 1.4f), rect(1, 13, 7, 19.5f),
      rect(8.5f, 13, 15.5f, 19.5f), rect(17, 13, 23, 19.5f)}},
    {"throttleLockOpen",
     50,
     22,
     1,
     {thrT1, thrT2, thrH1, thrH2, thrH3, thrR1, thrR2, thrR3, thrR4, lockFrame, lockFrameHole,
      arc(43.5f, 5, 3.8f, 1.6f, 180, 360), rect(39.7f, 5, 41.3f, 10), rect(45.7f, 5, 47.3f, 7),
      lockBody, keyHole, keySlot}},
    {"throttleLockClosed",
     50,
     22,
     1,
     {thrT1, thrT2, thrH1, thrH2, thrH3, thrR1, thrR2, thrR3, thrR4, lockFrame, lockFrameHole,
      arc(43.5f, 7, 3.8f, 1.6f, 180, 360), rect(39.7f, 7, 41.3f, 10), rect(45.7f, 7, 47.3f, 10),
      lockBody, keyHole, keySlot}},
};

// Size in bytes. The 39 icons of 24 x 20 at one byte per pixel take 39 x 480 = 18720, which leaves
// 1760 for the two one-bit icons and any padding. Adding more than a few icons means raising this.
constexpr int PoolSize = 20480;

// Keeps the pixel memory and the image records in one object, so that both live equally long.
struct MenuIconSet
{
    uint8_t pool[PoolSize];
    // Has the same order as menuIconSources, which lets a MenuIcon value serve directly as the
    // index.
    ImageData images[MenuIconCount];

    // Renders the whole set in one go. Being user-provided, this constructor also allows the set
    // to be declared const without an initialiser.
    MenuIconSet() { renderIconSheet(menuIconSources, MenuIconCount, pool, PoolSize, images); }
};

} // namespace

// The first call pays for rendering all 41 icons, whichever one is asked for; later calls only
// index. The value is not range-checked, so it must be one of the enumerators. The returned
// reference stays valid until the program ends.
const ImageData& menuIcon(MenuIcon icon)
{
    // Static storage keeps the pool of 20 KB off the caller's stack.
    static const MenuIconSet set;
    return set.images[int(icon)];
}
