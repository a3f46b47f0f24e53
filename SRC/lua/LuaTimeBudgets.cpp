#include "lua/LuaTimeBudgets.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <time.h>

namespace lua_runtime {

namespace {

using std::chrono::nanoseconds;

// Applications with a budget at once: the table's, loading ones, code of no
// application; when all are taken, the one unused longest is given anew.
constexpr int BudgetEntries = 32;
constexpr int KindCount = 2;
// Looks without application code before the monitor sleeps until the
// firmware wakes it.
constexpr int IdleLooksBeforeSleep = 3;
// The longest the monitor sleeps unwoken: a tick, so that an idle emulator
// wakes it no more often than the firmware wakes; a wake-up the firmware's
// relaxed publish missed leaves at most this uncharged.
constexpr std::chrono::milliseconds LongestSleep{20};

struct Entry
{
    // Firmware thread only.
    int32_t appId = 0;
    bool assigned = false;
    uint32_t lastUse = 0;
    bool marginLogged[KindCount] = {};
    // Written by both threads.
    std::atomic<int64_t> used[KindCount] = {};
    std::atomic<bool> stop{false};
};

Entry entries[BudgetEntries];
uint32_t uses = 0;
std::atomic<Budget> running{NoBudget};

constexpr nanoseconds limits[KindCount] = {TickTimeLimit, StartTimeLimit};

int entryOf(Budget budget)
{
    return (budget - 1) / KindCount;
}

int kindOf(Budget budget)
{
    return (budget - 1) % KindCount;
}

bool valid(Budget budget)
{
    return budget != NoBudget && entryOf(budget) < BudgetEntries;
}

int64_t readClock(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void charge(Budget budget, int64_t ran)
{
    if (!valid(budget) || ran <= 0)
        return;
    Entry& entry = entries[entryOf(budget)];
    const int kind = kindOf(budget);
    const int64_t used = entry.used[kind].fetch_add(ran, std::memory_order_relaxed) + ran;
    if (used >= limits[kind].count())
        entry.stop.store(true, std::memory_order_relaxed);
}

// The thread that charges the firmware thread's CPU time.
class Monitor
{
public:
    ~Monitor() { stop(); }

    void start(clockid_t clock)
    {
        stop();
        quit_ = false;
        thread_ = std::thread([this, clock] { run(clock); });
    }
    void stop()
    {
        if (!thread_.joinable())
            return;
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    // Firmware thread: application code starts.
    void wakeWhenAsleep()
    {
        if (!asleep_.load(std::memory_order_relaxed))
            return;
        {
            std::lock_guard lock(mutex_);
            asleep_.store(false, std::memory_order_relaxed);
        }
        wake_.notify_one();
    }

private:
    void run(clockid_t clock)
    {
        int64_t last = readClock(clock);
        int idleLooks = 0;
        std::unique_lock lock(mutex_);
        while (!quit_) {
            wake_.wait_for(lock, MonitorPeriod, [this] { return quit_; });
            if (quit_)
                break;
            const int64_t now = readClock(clock);
            const Budget budget = running.load(std::memory_order_relaxed);
            charge(budget, now - last);
            last = now;
            if (budget != NoBudget || ++idleLooks < IdleLooksBeforeSleep) {
                if (budget != NoBudget)
                    idleLooks = 0;
                continue;
            }
            asleep_.store(true, std::memory_order_relaxed);
            if (running.load(std::memory_order_relaxed) == NoBudget)
                wake_.wait_for(lock, LongestSleep, [this] {
                    return quit_ || !asleep_.load(std::memory_order_relaxed);
                });
            asleep_.store(false, std::memory_order_relaxed);
            // What the thread ran while nobody's code ran is nobody's.
            last = readClock(clock);
            idleLooks = 0;
        }
    }

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::atomic<bool> asleep_{false};
};

Monitor monitor;

void forgetBudgets()
{
    running.store(NoBudget, std::memory_order_relaxed);
    for (Entry& entry : entries) {
        entry.assigned = false;
        entry.appId = 0;
        entry.lastUse = 0;
        for (int kind = 0; kind < KindCount; ++kind) {
            entry.marginLogged[kind] = false;
            entry.used[kind].store(0, std::memory_order_relaxed);
        }
        entry.stop.store(false, std::memory_order_relaxed);
    }
    uses = 0;
}

} // namespace

void openTimeBudgets()
{
    forgetBudgets();
    clockid_t clock{};
    if (pthread_getcpuclockid(pthread_self(), &clock) != 0)
        clock = CLOCK_THREAD_CPUTIME_ID;
    monitor.start(clock);
}

void closeTimeBudgets()
{
    monitor.stop();
    forgetBudgets();
}

Budget budgetOf(int32_t appId, BudgetKind kind)
{
    int found = -1;
    int unassigned = -1;
    int oldest = -1;
    for (int index = 0; index < BudgetEntries; ++index) {
        const Entry& entry = entries[index];
        if (entry.assigned && entry.appId == appId) {
            found = index;
            break;
        }
        if (!entry.assigned) {
            if (unassigned < 0)
                unassigned = index;
        } else if (oldest < 0 || entry.lastUse < entries[oldest].lastUse) {
            oldest = index;
        }
    }
    const int chosen = found >= 0 ? found : (unassigned >= 0 ? unassigned : oldest);
    Entry& entry = entries[chosen];
    if (!entry.assigned || entry.appId != appId) {
        entry.assigned = true;
        entry.appId = appId;
        for (int index = 0; index < KindCount; ++index) {
            entry.marginLogged[index] = false;
            entry.used[index].store(0, std::memory_order_relaxed);
        }
        entry.stop.store(false, std::memory_order_relaxed);
    }
    entry.lastUse = ++uses;
    return static_cast<Budget>(1 + chosen * KindCount + static_cast<int>(kind));
}

void runBudget(Budget budget)
{
    running.store(budget, std::memory_order_relaxed);
    if (budget != NoBudget)
        monitor.wakeWhenAsleep();
}

void startTickBudgets()
{
    for (Entry& entry : entries) {
        if (!entry.assigned)
            continue;
        entry.used[static_cast<int>(BudgetKind::Tick)].store(0, std::memory_order_relaxed);
        entry.marginLogged[static_cast<int>(BudgetKind::Tick)] = false;
    }
}

void restartBudget(Budget budget)
{
    if (!valid(budget))
        return;
    Entry& entry = entries[entryOf(budget)];
    entry.used[kindOf(budget)].store(0, std::memory_order_relaxed);
    entry.marginLogged[kindOf(budget)] = false;
    entry.stop.store(false, std::memory_order_relaxed);
}

bool budgetStopped(Budget budget)
{
    return valid(budget) && entries[entryOf(budget)].stop.load(std::memory_order_relaxed);
}

void stopBudget(Budget budget)
{
    if (valid(budget))
        entries[entryOf(budget)].stop.store(true, std::memory_order_relaxed);
}

void addBudgetWait(Budget budget, nanoseconds waited)
{
    charge(budget, waited.count());
}

nanoseconds budgetUsed(Budget budget)
{
    if (!valid(budget))
        return {};
    return nanoseconds(
        entries[entryOf(budget)].used[kindOf(budget)].load(std::memory_order_relaxed));
}

nanoseconds budgetLimit(Budget budget)
{
    return valid(budget) ? limits[kindOf(budget)] : TickTimeLimit;
}

bool takeMarginLine(Budget budget)
{
    if (!valid(budget))
        return false;
    bool& logged = entries[entryOf(budget)].marginLogged[kindOf(budget)];
    if (logged)
        return false;
    logged = true;
    return true;
}

nanoseconds fineMonotonicTime()
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

} // namespace lua_runtime
