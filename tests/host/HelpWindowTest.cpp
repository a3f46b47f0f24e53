/*
 * Opens the About window, checks its title, version and key help, then clicks OK and expects the
 * window to be hidden and deleted.
 */
#include "HostTestSupport.h"

#include "host/HelpWindow.h"
#include "ui_HelpWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using HelpWindowTest = HostTest;

TEST_F(HelpWindowTest, ShowsVersionAndKeyHelpAndClosesWithOk)
{
    // QPointer turns null when the window is destroyed, so the last check can detect that.
    QPointer<HelpWindow> about = new HelpWindow();
    about->showNormal();
    EXPECT_EQ(about->windowTitle(), "About");
    EXPECT_EQ(about->findChild<QLabel*>("version")->text(), HelpWindow::VersionText);
    const QString help = about->findChild<QTextEdit*>("textEdit")->toPlainText();
    EXPECT_TRUE(help.startsWith("Controls"));
    EXPECT_TRUE(help.contains("Spacebar - \"menu\" button emulation"));
    EXPECT_TRUE(help.contains("Shift + A to J keys - move Sa to Sj switch left"));
    auto* box = about->findChild<QDialogButtonBox*>("buttonBox");
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
    // No event loop runs here, so the pending deferred deletion is delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
}
