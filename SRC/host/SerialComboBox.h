#pragma once

#include <QComboBox>

// The status bar's choice of the device bus's serial port: "None" first,
// then the ports the system lists, the current port when the system does
// not list it (a pseudo-terminal), and a last entry to type a port name.
// The choice only writes the port name into the bus's serial settings; the
// firmware thread opens the port.
class SerialComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit SerialComboBox(QWidget* parent = nullptr);

    // Refills the list before it opens, so it is fresh every time.
    void showPopup() override;

public slots:
    // Refills the list and selects the current port.
    void fillPortsInfo();
    // Asks the bus for the chosen item's port ("None": no port); the last
    // entry asks for a name first.
    void setSerialPort();

private:
    void askPortName();
};
