#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class SerialComboBox;

// The status bar's view of the device bus: the port choice and a picture
// of the port's state, checked against what the bus publishes when the
// firmware wakes the window (the link's driver and port wake it); the
// widgets are touched only when that changed.
class SerialMonitor : public QWidget
{
    Q_OBJECT

public:
    explicit SerialMonitor(QWidget* parent = nullptr);

    SerialComboBox* comboBox() const { return combo_; }
    // Whether the open-port picture is shown.
    bool showsOpenPort() const { return showsOpen_; }

public slots:
    void refresh();

private:
    void showPicture(bool open);

    QPixmap openPicture_;
    QPixmap closedPicture_;
    SerialComboBox* combo_;
    QLabel* label_;
    bool showsOpen_ = false;
};
