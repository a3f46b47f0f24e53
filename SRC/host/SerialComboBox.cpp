/*
 * Lists serial ports and passes the user's pick to SerialLink. fillPortsInfo rebuilds the items
 * from the published status, and setSerialPort sends the chosen item's data on, or asks for a name
 * when the item carries TypedNameRole. Without a driver only None is listed and a pick is ignored.
 */
#include "host/SerialComboBox.h"

#include "platform/HostBridge.h"

#include <QInputDialog>
#include <QSerialPortInfo>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {
// Marks the entry that asks for a port name.
constexpr int TypedNameRole = Qt::UserRole + 1;
} // namespace

SerialComboBox::SerialComboBox(QWidget* parent) : QComboBox(parent)
{
    // activated fires for the user's picks only, so setCurrentIndex in fillPortsInfo does not
    // choose a port.
    connect(this, &QComboBox::activated, this, &SerialComboBox::setSerialPort);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize text(fontMetrics().horizontalAdvance(QStringLiteral("COM99_")),
                     fontMetrics().height());
    setMinimumWidth(style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).width() +
                    2);
    setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    fillPortsInfo();
}

void SerialComboBox::showPopup()
{
    fillPortsInfo();
    QComboBox::showPopup();
}

void SerialComboBox::fillPortsInfo()
{
    clear();
    // Has to stay first: index 0 is the fallback selection here and in SerialMonitor.
    addItem(tr("None"));
    const SerialLink::Status status = SerialLink::status();
    if (!status.driverExists) {
        return;
    }
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        addItem(info.portName(), info.portName());
    }
    const QString portName = QString::fromStdString(status.portName);
    if (!portName.isEmpty() && findData(portName) < 0) {
        addItem(portName, portName);
    }
    addItem(tr("Other..."));
    setItemData(count() - 1, true, TypedNameRole);
    const int current = portName.isEmpty() ? 0 : findData(portName);
    setCurrentIndex(current > 0 ? current : 0);
}

void SerialComboBox::setSerialPort()
{
    if (!SerialLink::status().driverExists) {
        return;
    }
    if (currentData(TypedNameRole).toBool()) {
        askPortName();
        return;
    }
    // The None item has no data, so it passes an empty name.
    SerialLink::choosePort(currentData().toString());
}

void SerialComboBox::askPortName()
{
    bool accepted = false;
    const QString name = QInputDialog::getText(this, tr("Serial port"), tr("Port name:"),
                                               QLineEdit::Normal, QString(), &accepted)
                             .trimmed();
    if (accepted && !name.isEmpty()) {
        SerialLink::choosePort(name);
    }
    // Runs after a cancel too, so that the selection leaves the typed-name entry and returns to
    // the published port.
    fillPortsInfo();
}
