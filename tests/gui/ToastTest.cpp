/*
 * Checks the short message box that is drawn over the screen for a set time, with up to two alert
 * bytes attached to it. Its state is shared and global: setting a message stores text and end
 * time, painting reads the clock and clears the state after expiry, and the take functions hand
 * text or alerts to another reader once. The tests set the host clock by hand, so fading and
 * expiry are exact to the millisecond. The last two tests go through the notifier, whose handlers
 * must be installed first and are removed again at the end.
 */
#include "FormTestSupport.h"

#include "gui/GuiNotifier.h"
#include "model/system/UiNotifier.h"
#include "platform/String.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

class ToastTest : public FormScreenFixture
{
protected:
    // The toast drawn on a canvas of the whole display at the host time.
    void paintAt(int64_t now)
    {
        // The clock is set before painting, as the toast's strength and its expiry both follow
        // from the time at which it is painted.
        host.now = now;
        display->clear(themeColor(ColourBackground));
        paintToast(root);
    }
    // The box colour at a given toast alpha over the background.
    static uint32_t boxColour(int alpha)
    {
        // Two layers: the box colour over the background, then the edit colour at a third of the
        // alpha. Full strength 255 uses 85 for the second layer, and 100 uses 33.
        const uint32_t box = blend(theme(ColourBox), alpha, theme(ColourBackground));
        return blend(theme(ColourEdit), alpha / 3, box);
    }
    uint32_t boxPixel() const { return pixel(3, 20); }
};

TEST_F(ToastTest, ShowingSetsTextAndEndTime)
{
    host.now = 5000;
    setToastText("Saved", 2);
    EXPECT_STREQ(toastText.c_str(), "Saved");
    EXPECT_TRUE(toastShown);
    // The end is the current time plus the seconds given: 5000 + 2 x 1000.
    EXPECT_EQ(toastEndMs, 7000);

    setToastText("", 2);
    EXPECT_TRUE(toastText.isEmpty());
    EXPECT_FALSE(toastShown);
    // An empty text hides the toast but leaves the old end time alone, whereas a null text, below,
    // moves the end to the current time.
    EXPECT_EQ(toastEndMs, 7000);

    setToastText("Saved", 2);
    host.now = 6000;
    setToastText(nullptr, 2);
    EXPECT_TRUE(toastText.isEmpty());
    EXPECT_FALSE(toastShown);
    EXPECT_EQ(toastEndMs, 6000);
}

TEST_F(ToastTest, OneSecondToastIsFullStrengthFor745MsThenFades)
{
    host.now = 0;
    setToastText("Release button", 1);
    paintAt(0);
    EXPECT_EQ(boxPixel(), boxColour(255));
    // The alpha is the time left in milliseconds, at most 255. At 745 there are 255 left, at 746
    // there are 254, and at 900 there are 100.
    paintAt(745);
    EXPECT_EQ(boxPixel(), boxColour(255));
    paintAt(746);
    EXPECT_EQ(boxPixel(), boxColour(254));
    paintAt(900);
    EXPECT_EQ(boxPixel(), boxColour(100));
    EXPECT_TRUE(toastShown);

    // Nothing is left at 1000, and it is this paint that resets the text, the shown flag and the
    // end time.
    paintAt(1000);
    EXPECT_EQ(boxPixel(), theme(ColourBackground));
    EXPECT_TRUE(toastText.isEmpty()) << "an expired toast clears its state";
    EXPECT_FALSE(toastShown);
    EXPECT_EQ(toastEndMs, 0);
}

TEST_F(ToastTest, LineBreakGivesTwoCentredLinesInATallerBox)
{
    const int f = fontHeight(fontForRole(1));
    host.now = 0;
    setToastText("Turn off", 3);
    paintAt(0);
    // The box ends between these two rows. A second line moves its lower edge down by one font
    // height plus 4, from f + 23 to 2f + 27.
    EXPECT_EQ(pixel(240, f + 23), boxColour(255));
    EXPECT_EQ(pixel(240, f + 25), theme(ColourBackground));

    setToastText("Turn off\nthe receiver first.", 3);
    paintAt(0);
    EXPECT_EQ(pixel(240, 2 * f + 27), boxColour(255));
    EXPECT_EQ(pixel(240, 2 * f + 29), theme(ColourBackground));
    // Both lines are drawn: text pixels in each line's band.
    const int text = countColour(themeColor(ColourEdit), 0, 10, 480, f);
    // The first line's band starts at row 10, and the second follows one font height and 4 rows
    // later.
    const int second = countColour(themeColor(ColourEdit), 0, f + 14, 480, f);
    EXPECT_GT(text, 10);
    EXPECT_GT(second, 10);

    // The longer second line is centred: it spreads further both ways.
    auto span = [&](int y, int* first, int* last) {
        *first = 480;
        *last = -1;
        // Tests one column at a time over the height of a line. A line without ink would leave
        // first at 480 and last at -1.
        for (int x = 0; x < 480; ++x)
            if (countColour(themeColor(ColourEdit), x, y, 1, f) > 0) {
                *first = std::min(*first, x);
                *last = x;
            }
    };
    int a0, a1, b0, b1;
    span(10, &a0, &a1);
    span(f + 14, &b0, &b1);
    EXPECT_LT(b0, a0);
    EXPECT_GT(b1, a1);
    EXPECT_NEAR((a0 + a1) / 2, 240, 4);
    EXPECT_NEAR((b0 + b1) / 2, 240, 4);
}

TEST_F(ToastTest, EmptyToastIsNeverDrawn)
{
    host.now = 0;
    setToastText("", 5);
    paintAt(10);
    EXPECT_EQ(boxPixel(), theme(ColourBackground));
}

TEST_F(ToastTest, AlertsAreTakenOnlyWhenChanged)
{
    showToastAlertText("Low voltage", 3, 4, 2);
    uint8_t a = 0, b = 0;
    takeToastAlert(&a, &b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    // 99 is a marker: if it is still there after the call, nothing was handed over.
    a = b = 99;
    takeToastAlert(&a, &b);
    EXPECT_EQ(a, 99) << "taken once";

    String same("Low voltage");
    showToastAlert(&same, 3, 4, 2);
    takeToastAlert(&a, &b);
    EXPECT_EQ(a, 99) << "same alerts are no change";

    // A plain message drops the alert bytes and any pending change along with the old text.
    setToastText("Plain", 1);
    EXPECT_EQ(toastAlert[0], 0);
    EXPECT_FALSE(toastAlertChanged);
}

TEST_F(ToastTest, TakeToastHandsOverTextAndAlertsOnce)
{
    showToastAlertText("Sensor lost", 7, 8, 2);
    String out("> ");
    uint8_t a = 0, b = 0;
    takeToast(&out, &a, &b);
    // The text is appended to what the string already holds, not put in its place. The second call
    // below adds nothing, as the shown flag is already off.
    EXPECT_STREQ(out.c_str(), "> Sensor lost");
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    EXPECT_FALSE(toastShown);
    EXPECT_STREQ(toastText.c_str(), "Sensor lost") << "still drawn until it expires";

    a = b = 0;
    takeToast(&out, &a, &b);
    EXPECT_STREQ(out.c_str(), "> Sensor lost");
    EXPECT_EQ(a, 0);
}

TEST_F(ToastTest, OverlongTextKeepsItsBeginningNotThePreviousMessage)
{
    setToastText("Old", 2);
    char longText[400];
    std::memset(longText, 'x', sizeof longText - 1);
    longText[sizeof longText - 1] = 0;
    setToastText(longText, 2);
    // One byte of the capacity is kept back, so 399 characters are cut to the capacity less one.
    EXPECT_EQ(toastText.length(), ToastTextCapacity - 1);
    EXPECT_EQ(toastText.byteAt(0), 'x');
    // A character that does not fit whole is left out.
    std::string accented(ToastTextCapacity - 2, 'y');
    accented += "\xC3\xA9";
    setToastText(accented.c_str(), 2);
    // The accented letter takes two bytes in UTF-8 and only one is free, so it is dropped whole
    // and no half character remains.
    EXPECT_EQ(toastText.length(), ToastTextCapacity - 2);
}

TEST_F(ToastTest, NotifierCallsReachTheToast)
{
    installGuiNotifier();
    installToastHandler();
    host.now = 1000;
    showToastText("From the model", 3);
    EXPECT_STREQ(toastText.c_str(), "From the model");
    EXPECT_EQ(toastEndMs, 4000);
    String text("Again");
    showToast(&text, 1);
    EXPECT_STREQ(toastText.c_str(), "Again");
    showToast(nullptr, 1);
    EXPECT_FALSE(toastShown);
    // The null message ends at the current time, 1000, and not at 2000 as the one second given
    // would suggest.
    EXPECT_EQ(toastEndMs, 1000);
    // The notifier outlives this test, so the handlers are taken out to keep later tests from
    // reaching the toast through it.
    guiNotifier().setToastHandler(nullptr);
    setUiNotifier(nullptr);
}

TEST_F(ToastTest, AlertsRaisedThroughTheNotifierAreTakenOnce)
{
    installGuiNotifier();
    installToastHandler();
    uint8_t messageClass = 0;
    uint8_t messageByte = 0;
    // With no alert raised yet, the call reports false.
    EXPECT_FALSE(takeAlertToast(&messageClass, &messageByte));
    showAlertToast("GPS: fix lost", 2, 9, 3);
    EXPECT_STREQ(toastText.c_str(), "GPS: fix lost");
    EXPECT_TRUE(takeAlertToast(&messageClass, &messageByte));
    EXPECT_EQ(messageClass, 2);
    EXPECT_EQ(messageByte, 9);
    EXPECT_FALSE(takeAlertToast(&messageClass, &messageByte)) << "taken already";
    // Even after being taken, an alert with the same bytes does not count as new.
    showAlertToast("GPS: fix lost", 2, 9, 3);
    EXPECT_FALSE(takeAlertToast(&messageClass, &messageByte))
        << "the same alert is not raised again";
    guiNotifier().setToastHandler(nullptr);
    guiNotifier().setAlertToastHandlers(nullptr, nullptr);
    setUiNotifier(nullptr);
}

} // namespace
