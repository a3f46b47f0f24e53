/*
 * Emits screenChanged when a watched object receives the screen-change event.
 */
#include "host/ScreenChangeFilter.h"

#include <QEvent>

bool ScreenChangeFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == ScreenChangeEvent)
        emit screenChanged();
    return QObject::eventFilter(watched, event);
}
