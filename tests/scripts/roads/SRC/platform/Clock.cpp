/*
 * Gives the host's Unix time in seconds less Epoch2000, as 32 bits.
 */
#include <QDateTime>

uint32_t rtcSeconds()
{
    return static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch() - Epoch2000);
}
