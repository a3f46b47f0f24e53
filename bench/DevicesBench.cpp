// One tick of the device bus driver: registry housekeeping, the frame built
// and (with a pseudo-terminal open as its port) written.
#include "devices/bus/DeviceSimulate.h"
#include "devices/bus/SerialParameters.h"
#include "devices/registry/DeviceRegistry.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

// Keeps the driver's settings store out of the user's home.
class IsolatedSettings
{
public:
    // The path affects only QSettings objects made later, so this object must be constructed
    // before the driver.
    IsolatedSettings()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
    }

private:
    // Removes the folder when destroyed. Locals go in reverse order, so a driver declared after
    // this object is gone before its folder.
    QTemporaryDir folder_;
};

void BM_DeviceTickWithoutPort(benchmark::State& state)
{
    IsolatedSettings settings;
    deviceRegistry().reset(true);
    DeviceSimulate link;
    for (auto _ : state) {
        link.tick(20);
    }
}
BENCHMARK(BM_DeviceTickWithoutPort);

void BM_DeviceTickWithPseudoTerminal(benchmark::State& state)
{
    IsolatedSettings settings;
    int master = -1;
    int slave = -1;
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    // Without this the drain loop below would wait for ever on an empty terminal; now read() fails
    // and ends it.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    deviceRegistry().reset(true);
    {
        // The inner block destroys the driver before both ends of the terminal are closed.
        DeviceSimulate link;
        link.settings()->setPortName(QString::fromLatin1(name));
        // Keeps the cost of the first tick with the new port name out of the timing.
        link.tick(20);
        uint8_t drain[4096];
        for (auto _ : state) {
            link.tick(20);
            // Empties the terminal after each tick so its buffer cannot fill up; this reading is
            // part of the time measured.
            while (read(master, drain, sizeof drain) > 0) {
            }
        }
        // Shows whether the port was open at the end, so a figure taken without one can be told
        // apart.
        state.counters["open"] = link.settings()->portOpen() ? 1 : 0;
    }
    close(master);
    close(slave);
}
BENCHMARK(BM_DeviceTickWithPseudoTerminal);

} // namespace

int main(int argc, char** argv)
{
    // Exists before the benchmarks run and outlives them, as the Qt objects they create may need
    // an application.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
