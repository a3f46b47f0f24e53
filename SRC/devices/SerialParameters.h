#pragma once

#include <QObject>
#include <QReadWriteLock>
#include <QString>

// The serial settings shared by the desktop window and the link driver on
// the firmware thread: the chosen port, its open state, the last error text
// and the X-Plane settings. Every field is read and written under the
// read-write lock; the port name and the X-Plane settings persist in the
// settings store (organisation "Orvo", group "Serial").
class SerialParameters : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultSimPortRx = 49000;
    static constexpr int DefaultSimPortTx = 49003;

    // Reads the store; missing X-Plane keys are written with their defaults.
    explicit SerialParameters(QObject* parent = nullptr);

    QString portName() const;
    QString errorText() const;
    bool portOpen() const;
    bool simEnabled() const;
    QString simAddr() const;
    int simPortRx() const;
    int simPortTx() const;

public slots:
    // Stores the name, also in the settings store (under the write lock).
    void setPortName(const QString& name);
    void setOpenStatus(bool open);
    void setErrorString(const QString& text);

private:
    mutable QReadWriteLock lock_;
    QString portName_;
    QString errorText_;
    bool portOpen_ = false;
    bool simEnabled_ = false;
    QString simAddr_;
    int simPortRx_ = DefaultSimPortRx;
    int simPortTx_ = DefaultSimPortTx;
};

// What the desktop widgets see of the device bus. The link driver publishes
// its settings here while it exists; the widgets never hold the settings
// object, so the firmware thread may delete the driver at any time.
namespace SerialLink {

struct Status
{
    bool driverExists = false;
    bool portOpen = false;
    QString portName;
};

Status status();
// Asks the link driver to switch to this port ("" = none) when it differs
// from the current one; the driver's next tick closes and opens the port.
// Nothing happens while there is no driver.
void choosePort(const QString& name);
// Called by the link driver: its settings, or null when it ends.
void publish(SerialParameters* parameters);

} // namespace SerialLink
