#pragma once

#include <QObject>

// Event filter that reports when a watched widget's window moves to another
// screen (event type 216); every event passes on unconsumed.
class ScreenChangeFilter : public QObject
{
    Q_OBJECT

public:
    static constexpr int ScreenChangeEvent = 216;

    explicit ScreenChangeFilter(QObject* parent = nullptr) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void screenChanged();
};
