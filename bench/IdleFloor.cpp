// The limit for the emulator's idle cost: two threads that wake at the rates
// of the window's timer and the firmware loop (every 20 ms) and do nothing
// else. scripts/measure-idle.sh measures its CPU beside the emulator's.
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr auto Pause = std::chrono::milliseconds(20);
constexpr int DefaultSeconds = 30;

void wakeUntil(std::chrono::steady_clock::time_point end)
{
    while (std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(Pause);
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : DefaultSeconds;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::thread firmware(wakeUntil, end);
    wakeUntil(end);
    firmware.join();
    return 0;
}
