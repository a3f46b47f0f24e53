#pragma once

#include "platform/HostBridge.h"

#include <QObject>
#include <QReadWriteLock>
#include <QString>

#include <atomic>
#include <cstdint>

// The serial settings shared by the desktop window and the link driver on
// the firmware thread: the chosen port, its open state, the last error text
// and the X-Plane settings. Every field is read and written under the
// read-write lock; the port name and the X-Plane settings persist in the
// settings store (organisation "Orvo", group "Serial"). The link driver
// publishes them to the desktop window through SerialLink (HostBridge.h).
class SerialParameters : public QObject, public SerialLinkSettings
{
    Q_OBJECT

public:
    static constexpr int DefaultSimPortRx = 49000;
    static constexpr int DefaultSimPortTx = 49003;

    // Reads the store; missing X-Plane keys are written with their defaults.
    explicit SerialParameters(QObject* parent = nullptr);

    // The port the user assigned to Lua applications (store key
    // "Serial/luaPort"; empty, the default, assigns none) and the device
    // bus port as last stored. Read from the store on every call.
    static QString storedLuaPortName();
    // Assigns the port (empty: none) in the store.
    static void storeLuaPortName(const QString& name);
    static QString storedBusPortName();

    QString portName() const override;
    // Counts the calls of setPortName (starting at 1), so that a reader that
    // saw the count once reads the name again only after a change. Any
    // thread (acquire: the name stored with a count is seen with it).
    uint32_t portNameChanges() const { return portNameChanges_.load(std::memory_order_acquire); }
    QString errorText() const;
    bool portOpen() const override;
    bool simEnabled() const;
    QString simAddr() const;
    int simPortRx() const;
    int simPortTx() const;

public Q_SLOTS:
    // Stores the name, also in the settings store (under the write lock).
    void setPortName(const QString& name) override;
    void setOpenStatus(bool open);
    void setErrorString(const QString& text);

private:
    mutable QReadWriteLock lock_;
    QString portName_;
    std::atomic<uint32_t> portNameChanges_{1};
    QString errorText_;
    bool portOpen_ = false;
    bool simEnabled_ = false;
    QString simAddr_;
    int simPortRx_ = DefaultSimPortRx;
    int simPortTx_ = DefaultSimPortTx;
};
