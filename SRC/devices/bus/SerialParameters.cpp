#include "devices/bus/SerialParameters.h"

#include "platform/HostBridge.h"

#include <QCoreApplication>
#include <QReadLocker>
#include <QSettings> // roads: allow firmware-file - the desktop settings file, below
#include <QWriteLocker>

#include <utility>

namespace {

constexpr char Organisation[] = "Orvo";
constexpr char Group[] = "Serial";
constexpr char DefaultSimAddr[] = "127.0.0.1";
constexpr char BusPortKey[] = "Serial/port";
constexpr char LuaPortKey[] = "Serial/luaPort";

// The desktop's settings file of the program: in the user's configuration
// folder, outside the working folder by design (the port belongs to the PC,
// not to the emulated transmitter).
// roads: allow firmware-file - the desktop settings file lies outside the working folder
QSettings openStore()
{
    // roads: allow firmware-file - opens the desktop settings file
    return QSettings(Organisation, QCoreApplication::applicationName());
}

// The store's value of the key, or the default written into the store.
// roads: allow firmware-file - a store openStore() opened
QVariant valueOrDefault(QSettings& store, const char* key, const QVariant& fallback)
{
    if (store.contains(key)) {
        return store.value(key);
    }
    store.setValue(key, fallback);
    return fallback;
}

} // namespace

SerialParameters::SerialParameters(QObject* parent) : QObject(parent)
{
    auto store = openStore();
    store.beginGroup(Group);
    portName_ = store.value("port").toString();
    simEnabled_ = valueOrDefault(store, "sim", false).toBool();
    simPortRx_ = valueOrDefault(store, "simPortRx", DefaultSimPortRx).toInt();
    simPortTx_ = valueOrDefault(store, "simPortTx", DefaultSimPortTx).toInt();
    simAddr_ = valueOrDefault(store, "simAddr", QString(DefaultSimAddr)).toString();
    store.endGroup();
}

QString SerialParameters::storedLuaPortName()
{
    return openStore().value(LuaPortKey).toString();
}

void SerialParameters::storeLuaPortName(const QString& name)
{
    openStore().setValue(LuaPortKey, name);
}

QString SerialParameters::storedBusPortName()
{
    return openStore().value(BusPortKey).toString();
}

QString SerialParameters::portName() const
{
    QReadLocker guard(&lock_);
    return portName_;
}

QString SerialParameters::errorText() const
{
    QReadLocker guard(&lock_);
    return errorText_;
}

bool SerialParameters::portOpen() const
{
    QReadLocker guard(&lock_);
    return portOpen_;
}

bool SerialParameters::simEnabled() const
{
    QReadLocker guard(&lock_);
    return simEnabled_;
}

QString SerialParameters::simAddr() const
{
    QReadLocker guard(&lock_);
    return simAddr_;
}

int SerialParameters::simPortRx() const
{
    QReadLocker guard(&lock_);
    return simPortRx_;
}

int SerialParameters::simPortTx() const
{
    QReadLocker guard(&lock_);
    return simPortTx_;
}

void SerialParameters::setPortName(const QString& name)
{
    QWriteLocker guard(&lock_);
    portName_ = name;
    portNameChanges_.fetch_add(1, std::memory_order_release);
    auto store = openStore();
    store.setValue(BusPortKey, name);
    guard.unlock();
    WindowWake::wake();
}

void SerialParameters::setOpenStatus(bool open)
{
    QWriteLocker guard(&lock_);
    if (std::exchange(portOpen_, open) == open)
        return;
    guard.unlock();
    WindowWake::wake();
}

void SerialParameters::setErrorString(const QString& text)
{
    QWriteLocker guard(&lock_);
    errorText_ = text;
}
