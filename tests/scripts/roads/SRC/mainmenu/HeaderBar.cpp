/*
 * Samples wall, monotonic and host clocks within one paint call, then draws a fixed text.
 */
#include <QDateTime> // planted: wall-clock

void HeaderBar::paintClock(Canvas& canvas)
{
    // The lowest bit flips each second: 7 gives true, 8 gives false.
    const bool odd = (rtcSeconds() & 1) != 0;                       // planted: wall-clock
    const auto now = std::time(nullptr);                            // planted: wall-clock
    const auto wall = std::chrono::system_clock::now();             // planted: wall-clock
    const auto utc = std::chrono::utc_clock::now();                 // planted: wall-clock
    const auto zone = std::chrono::current_zone();                  // planted: wall-clock
    using Stamp = std::chrono::time_point<std::chrono::file_clock>; // planted: wall-clock
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();          // planted: wall-clock
    // Steady time never goes back, so it suits intervals; the system clock can jump when it is
    // set.
    const auto started = std::chrono::steady_clock::now();
    timebox->time(negative, hours, minutes, seconds);
    const uint32_t second = hostClockSeconds();
    canvas.text("rtcSeconds() & 1");
}
