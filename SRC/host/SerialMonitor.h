#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class SerialComboBox;

// The status bar's view of the device bus: the port choice and a picture
// of the port's state, checked every 100 ms against what the bus publishes;
// the widgets are touched only when that changed. It has no timer of its
// own: the window's tick passes the time (tick()), so an idle window wakes
// for one timer only.
class SerialMonitor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RefreshMs = 100;

    explicit SerialMonitor(QWidget* parent = nullptr);

    SerialComboBox* comboBox() const { return combo_; }
    // Whether the open-port picture is shown.
    bool showsOpenPort() const { return showsOpen_; }

    // Counts the milliseconds since the last check and checks again once
    // RefreshMs have passed.
    void tick(int elapsedMs);

public slots:
    void refresh();

private:
    void showPicture(bool open);

    QPixmap openPicture_;
    QPixmap closedPicture_;
    SerialComboBox* combo_;
    QLabel* label_;
    int sinceRefreshMs_ = 0;
    bool showsOpen_ = false;
};
