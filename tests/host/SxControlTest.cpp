/*
 * Steps an SxControl through its modes and checks the slider range, the enabled state and the
 * value it reports, then checks the event filter that announces screen changes. The slider
 * position is a small integer, and the mode decides which of -4000, 0 and 4000 it stands for. A
 * test therefore sets the mode first and steps afterwards.
 */
#include "HostTestSupport.h"

#include "host/ScreenChangeFilter.h"
#include "host/SxControl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSlider>

class SxControlTest : public HostTest
{
protected:
    SxControl control{"Sa", nullptr};
};

TEST_F(SxControlTest, StartsDisabledAtMinusFullScale)
{
    EXPECT_FALSE(control.isEnabled());
    EXPECT_EQ(control.mode(), 0);
    EXPECT_EQ(control.value(), -4000);
    control.stepPosition(true);
    EXPECT_EQ(control.slider()->value(), 0);
}

// Each mode's range and the values of its positions.
TEST_F(SxControlTest, ModesSetRangeAndValue)
{
    struct Case
    {
        int mode;
        int minimum;
        bool enabled;
        int steps; // up steps from the start position
        int value;
    };
    // Position 0 means -4000 in modes 3 and 5 but 0 in mode 4, whose range starts at -1. Mode -1
    // is disabled, so its one step up leaves the value at -4000.
    const Case cases[] = {
        {3, 0, true, 1, 4000},  {3, 0, true, 0, -4000}, {4, -1, true, 0, 0},
        {4, -1, true, 1, 4000}, {5, 0, true, 1, 4000},  {-1, 0, false, 1, -4000},
    };
    for (const Case& c : cases) {
        SxControl sx("Sb", nullptr);
        sx.setMode(c.mode);
        EXPECT_EQ(sx.slider()->minimum(), c.minimum) << c.mode;
        EXPECT_EQ(sx.slider()->maximum(), 1);
        EXPECT_EQ(sx.isEnabled(), c.enabled) << c.mode;
        for (int i = 0; i < c.steps; ++i)
            sx.stepPosition(true);
        EXPECT_EQ(sx.value(), c.value) << c.mode;
        EXPECT_EQ(sx.published(), c.value) << c.mode;
    }
}

TEST_F(SxControlTest, ThreePositionSwitchStepsDownToMinusOneAndBecomesTwoPosition)
{
    control.setMode(4);
    // The second step already starts at the minimum of -1 and must stay there.
    control.stepPosition(false);
    control.stepPosition(false);
    EXPECT_EQ(control.slider()->value(), -1);
    EXPECT_EQ(control.value(), -4000);
    // -1 lies below the range of mode 3, so the position moves up to 0, which stands for -4000
    // there.
    control.setMode(3);
    EXPECT_EQ(control.slider()->value(), 0);
    EXPECT_EQ(control.value(), -4000);
}

TEST_F(SxControlTest, PushButtonSpringsBackOnKeyAndMouseRelease)
{
    control.setMode(3);
    control.stepPosition(true);
    control.release();
    EXPECT_EQ(control.value(), 4000); // a latching switch stays
    control.setMode(5);
    EXPECT_EQ(control.value(), -4000); // entering mode 5 returns to 0
    control.stepPosition(true);
    EXPECT_EQ(control.value(), 4000);
    control.release();
    EXPECT_EQ(control.value(), -4000);

    control.stepPosition(true);
    // The release goes to the slider, not to the control, which must still notice it. sendEvent
    // delivers at once, so the value can be checked right after.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control.slider(), &release);
    EXPECT_EQ(control.value(), -4000);
}

TEST_F(SxControlTest, ScreenChangeFilterSignalsOnlyScreenChanges)
{
    ScreenChangeFilter filter;
    QObject watched;
    watched.installEventFilter(&filter);
    QSignalSpy spy(&filter, &ScreenChangeFilter::screenChanged);
    QEvent other(QEvent::Resize);
    QEvent screen(static_cast<QEvent::Type>(ScreenChangeFilter::ScreenChangeEvent));
    QApplication::sendEvent(&watched, &other);
    EXPECT_EQ(spy.count(), 0);
    QApplication::sendEvent(&watched, &screen);
    QApplication::sendEvent(&watched, &screen);
    EXPECT_EQ(spy.count(), 2);
}
