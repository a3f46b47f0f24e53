/*
 * Shows the bus's port state as a picture beside the port choice. refresh compares SerialLink's
 * status with what is shown and alters only what differs. A closed port puts the choice back to
 * None, whatever name the status holds.
 */
#include "host/SerialMonitor.h"

#include "host/SerialComboBox.h"
#include "platform/HostBridge.h"

#include <QHBoxLayout>
#include <QLabel>

SerialMonitor::SerialMonitor(QWidget* parent)
    : QWidget(parent), openPicture_(QStringLiteral(":/Resources/nm_adhoc.png")),
      closedPicture_(QStringLiteral(":/Resources/nm_no_connection.png")),
      combo_(new SerialComboBox(this)), label_(new QLabel(this))
{
    combo_->setFocusPolicy(Qt::NoFocus);
    // Wide enough for either picture, so a swap does not shift the layout.
    label_->setFixedWidth(qMax(openPicture_.width(), closedPicture_.width()));
    label_->setPixmap(closedPicture_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(combo_);
    layout->addWidget(label_);
}

void SerialMonitor::refresh()
{
    const SerialLink::Status status = SerialLink::status();
    if (status.portOpen != showsOpen_)
        showPicture(status.portOpen);
    if (!status.portOpen) {
        if (combo_->currentIndex() != 0)
            combo_->setCurrentIndex(0);
        return;
    }
    const QString portName = QString::fromStdString(status.portName);
    // The text of None does not equal an empty port name, so index 0 with an empty name is
    // accepted as matching.
    if (combo_->currentText() != portName && (!portName.isEmpty() || combo_->currentIndex() != 0)) {
        const int index = combo_->findText(portName, Qt::MatchExactly);
        // Index 0 is None and -1 means not listed; in both cases the list is refilled.
        if (index >= 1) {
            combo_->setCurrentIndex(index);
        } else {
            combo_->fillPortsInfo();
        }
    }
}

void SerialMonitor::showPicture(bool open)
{
    showsOpen_ = open;
    label_->setPixmap(open ? openPicture_ : closedPicture_);
}
