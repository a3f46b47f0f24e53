#pragma once

#include <QSerialPort>

// A serial port that announces every change of its open state.
class SafeSerialPort : public QSerialPort
{
    Q_OBJECT

public:
    using QSerialPort::QSerialPort;

    // Opens as QSerialPort does; emits openStatusChanged when the result
    // differs from the state before.
    bool open(QIODevice::OpenMode mode) override;
    // Closes; emits openStatusChanged(false) when the port was open.
    void close() override;

signals:
    void openStatusChanged(bool open);
};
