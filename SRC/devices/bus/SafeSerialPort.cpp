/*
 * Compares the open state from before a call with its outcome, so that openStatusChanged goes out
 * on a change only.
 */
#include "devices/bus/SafeSerialPort.h"

bool SafeSerialPort::open(QIODevice::OpenMode mode)
{
    const bool wasOpen = isOpen();
    const bool result = QSerialPort::open(mode);
    if (result != wasOpen) {
        emit openStatusChanged(result);
    }
    return result;
}

void SafeSerialPort::close()
{
    const bool wasOpen = isOpen();
    QSerialPort::close();
    if (wasOpen) {
        emit openStatusChanged(false);
    }
}
