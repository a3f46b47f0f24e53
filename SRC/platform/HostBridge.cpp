#include "platform/HostBridge.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <cstring>

std::atomic<uint8_t> fileDialogRequested{0};
QString fileDialogResult;

namespace {

std::atomic<HostInputs*> installedInputs{nullptr};
std::atomic<uint16_t> statusWord{StatusWordAtStart};
std::atomic<QObject*> logReceiver{nullptr};

std::mutex serialLinkMutex;
SerialLinkSettings* serialLinkSettings = nullptr;

} // namespace

// --- Control positions --------------------------------------------------------------

void setHostInputs(HostInputs* inputs)
{
    installedInputs.store(inputs, std::memory_order_release);
}

HostInputs* hostInputs()
{
    return installedInputs.load(std::memory_order_acquire);
}

int hostInputValue(int index)
{
    HostInputs* inputs = hostInputs();
    return inputs ? inputs->inputValue(index) : 0;
}

// --- Firmware view ------------------------------------------------------------------

void FirmwareView::publishSwitchType(int switchIndex, int32_t type)
{
    if (switchIndex >= 0 && switchIndex < HostInputs::SwitchCount)
        switchTypes_[switchIndex].store(type, std::memory_order_relaxed);
}

int32_t FirmwareView::switchType(int switchIndex) const
{
    if (switchIndex < 0 || switchIndex >= HostInputs::SwitchCount)
        return 0;
    return switchTypes_[switchIndex].load(std::memory_order_relaxed);
}

FirmwareView& firmwareView()
{
    static FirmwareView view;
    return view;
}

// --- Status word --------------------------------------------------------------------

uint16_t statusWordBits()
{
    return statusWord.load();
}

void setStatusWordBits(uint16_t bits, bool on)
{
    if (on) {
        statusWord.fetch_or(bits);
    } else {
        statusWord.fetch_and(static_cast<uint16_t>(~bits));
    }
}

void toggleStatusWordBits(uint16_t bits)
{
    statusWord.fetch_xor(bits);
}

void replaceStatusWordBits(uint16_t mask, uint16_t value)
{
    uint16_t old = statusWord.load();
    while (!statusWord.compare_exchange_weak(
        old, static_cast<uint16_t>((old & ~mask) | (value & mask)))) {
    }
}

// --- Display frame ------------------------------------------------------------------

PresentedFrame::PresentedFrame()
{
    std::memset(pixels_, 0, sizeof pixels_);
}

void PresentedFrame::present(const uint8_t* frame)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::memcmp(pixels_, frame, sizeof pixels_) == 0)
        return;
    std::memcpy(pixels_, frame, sizeof pixels_);
    serial_.fetch_add(1, std::memory_order_release);
}

// --- Serial port --------------------------------------------------------------------

namespace SerialLink {

Status status()
{
    std::lock_guard<std::mutex> guard(serialLinkMutex);
    Status result;
    if (serialLinkSettings) {
        result.driverExists = true;
        result.portOpen = serialLinkSettings->portOpen();
        result.portName = serialLinkSettings->portName().toStdString();
    }
    return result;
}

void choosePort(const QString& name)
{
    std::lock_guard<std::mutex> guard(serialLinkMutex);
    if (serialLinkSettings && serialLinkSettings->portName() != name)
        serialLinkSettings->setPortName(name);
}

void publish(SerialLinkSettings* settings)
{
    std::lock_guard<std::mutex> guard(serialLinkMutex);
    serialLinkSettings = settings;
}

} // namespace SerialLink

// --- Log text -----------------------------------------------------------------------

void setLogReceiver(QObject* receiver)
{
    logReceiver.store(receiver, std::memory_order_release);
}

void sendLogText(const QString& text)
{
    if (QObject* receiver = logReceiver.load(std::memory_order_acquire))
        QMetaObject::invokeMethod(receiver, "appendLog", Qt::QueuedConnection,
                                  Q_ARG(QString, text));
}
