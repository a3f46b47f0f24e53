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
// firmware wakes it: one, as a wake-up costs the firmware less than the
// looks an idle tick would take.
constexpr int IdleLooksBeforeSleep = 1;
// Code that ends unseen while the monitor has not looked for this long is
// charged by the firmware: the scheduler held the monitor back.
constexpr nanoseconds LateLook = 2 * MonitorPeriod;
// The shortest time between two margin lines of one application.
constexpr std::chrono::seconds MarginLinePeriod{1};
// The application of code of no application (ownerless finalizers).
constexpr int32_t NobodysApp = 0;

struct Entry
{
    // Firmware thread only.
    int32_t appId = 0;
    bool assigned = false;
    uint32_t lastUse = 0;
    // Whether the budget's current use was counted as over its margin.
    bool marginCounted[KindCount] = {};
    // Uses over the margin since the last margin line, and when that was.
    int marginUses = 0;
    bool marginLineWritten = false;
    nanoseconds lastMarginLine{0};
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

// The thread that charges the firmware thread's CPU time. While no
// application code runs it sleeps with no timeout; the firmware wakes it
// when code starts and notes its own CPU clock then, so that the monitor
// charges from that moment. Neither side can miss the other: each stores
// its flag (running, asleep) before it loads the other one's, both in the
// single order of sequentially consistent operations. Each moment is
// charged once, by whoever moves `chargedUpTo_` past it: the monitor at
// each look, or the firmware when code ends that saw no look and either
// woke the monitor or found it without a look for LateLook (the scheduler
// held it back).
class Monitor
{
public:
    ~Monitor() { stop(); }

    void start(clockid_t clock)
    {
        stop();
        quit_ = false;
        clock_ = clock;
        chargedUpTo_.store(readClock(clock), std::memory_order_relaxed);
        thread_ = std::thread([this] { run(); });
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
    // Firmware thread, once it published application code as running;
    // whether it woke the monitor.
    bool wakeWhenAsleep()
    {
        if (!asleep_.load(std::memory_order_seq_cst))
            return false;
        const int64_t now = readClock(clock_);
        {
            std::lock_guard lock(mutex_);
            // Running stays published, so the monitor, which looks at it
            // before it sleeps, is either asleep now or awake for good.
            if (!asleep_.load(std::memory_order_relaxed))
                return false;
            asleep_.store(false, std::memory_order_relaxed);
            woken_ = true;
            chargedUpTo_.store(now, std::memory_order_relaxed);
            lastLookAt_.store(readClock(CLOCK_MONOTONIC_COARSE), std::memory_order_relaxed);
        }
        wake_.notify_one();
        return true;
    }
    // Firmware thread: application code starts running; `woke`: its start
    // woke the monitor.
    void codeStarts(bool woke)
    {
        looksAtStart_ = looks_.load(std::memory_order_relaxed);
        settled_ = false;
        woke_ = woke;
    }
    // Firmware thread: the code of `budget` ends or is set aside. When the
    // monitor did not look while it ran, and either its start woke the
    // monitor or the monitor has not looked for LateLook (by the coarse
    // clock, which costs a memory read), the firmware charges it what ran
    // since the last charge itself; once per start.
    void settle(Budget budget)
    {
        if (budget == NoBudget || settled_ ||
            looks_.load(std::memory_order_relaxed) != looksAtStart_)
            return;
        settled_ = true;
        if (!woke_ &&
            readClock(CLOCK_MONOTONIC_COARSE) - lastLookAt_.load(std::memory_order_relaxed) <
                LateLook.count())
            return;
        const int64_t cpu = readClock(clock_);
        charge(budget, cpu - chargedUpTo_.exchange(cpu));
    }

private:
    void run()
    {
        pthread_setname_np(pthread_self(), "lua monitor");
        int idleLooks = 0;
        std::unique_lock lock(mutex_);
        while (!quit_) {
            wake_.wait_for(lock, MonitorPeriod, [this] { return quit_; });
            if (quit_)
                break;
            const int64_t now = readClock(clock_);
            const Budget budget = running.load(std::memory_order_relaxed);
            charge(budget, now - chargedUpTo_.exchange(now));
            lastLookAt_.store(readClock(CLOCK_MONOTONIC_COARSE), std::memory_order_relaxed);
            looks_.fetch_add(1, std::memory_order_relaxed);
            if (budget != NoBudget) {
                idleLooks = 0;
                continue;
            }
            if (++idleLooks < IdleLooksBeforeSleep)
                continue;
            idleLooks = 0;
            // What ran while nobody's code ran is nobody's: the firmware
            // sets the start of the next charge when it wakes the monitor.
            sleepUntilWoken(lock);
        }
    }
    // Sleeps until the firmware wakes it, unless application code started
    // already.
    void sleepUntilWoken(std::unique_lock<std::mutex>& lock)
    {
        asleep_.store(true, std::memory_order_seq_cst);
        if (running.load(std::memory_order_seq_cst) != NoBudget) {
            asleep_.store(false, std::memory_order_relaxed);
            return;
        }
        woken_ = false;
        wake_.wait(lock, [this] { return quit_ || woken_; });
    }

    std::thread thread_;
    clockid_t clock_{};
    std::mutex mutex_;
    std::condition_variable wake_;
    // Under mutex_.
    bool quit_ = false;
    bool woken_ = false;
    std::atomic<bool> asleep_{false};
    // The firmware thread's CPU time up to which it was charged.
    std::atomic<int64_t> chargedUpTo_{0};
    // Looks so far; written by the monitor only.
    std::atomic<uint32_t> looks_{0};
    // The coarse clock at the monitor's last look, or at its wake-up.
    std::atomic<int64_t> lastLookAt_{0};
    // Firmware thread only: the looks when the running code started, and
    // whether its end was settled.
    uint32_t looksAtStart_ = 0;
    bool settled_ = false;
    bool woke_ = false;
};

Monitor monitor;

void resetEntry(Entry& entry)
{
    for (int kind = 0; kind < KindCount; ++kind) {
        entry.marginCounted[kind] = false;
        entry.used[kind].store(0, std::memory_order_relaxed);
    }
    entry.marginUses = 0;
    entry.marginLineWritten = false;
    entry.stop.store(false, std::memory_order_relaxed);
}

void forgetBudgets()
{
    running.store(NoBudget, std::memory_order_relaxed);
    for (Entry& entry : entries) {
        entry.assigned = false;
        entry.appId = 0;
        entry.lastUse = 0;
        resetEntry(entry);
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
        resetEntry(entry);
    }
    entry.lastUse = ++uses;
    return static_cast<Budget>(1 + chosen * KindCount + static_cast<int>(kind));
}

void settleRunningBudget()
{
    monitor.settle(running.load(std::memory_order_relaxed));
}

void runBudget(Budget budget)
{
    const Budget before = running.load(std::memory_order_relaxed);
    if (budget == before)
        return;
    monitor.settle(before);
    if (budget == NoBudget) {
        running.store(budget, std::memory_order_relaxed);
        return;
    }
    running.store(budget, std::memory_order_seq_cst);
    monitor.codeStarts(monitor.wakeWhenAsleep());
}

void startTickBudgets()
{
    for (Entry& entry : entries) {
        if (!entry.assigned)
            continue;
        entry.used[static_cast<int>(BudgetKind::Tick)].store(0, std::memory_order_relaxed);
        entry.marginCounted[static_cast<int>(BudgetKind::Tick)] = false;
        // Nobody's stop ends no application: it holds for the tick only.
        if (entry.appId == NobodysApp)
            entry.stop.store(false, std::memory_order_relaxed);
    }
}

void restartBudget(Budget budget)
{
    if (!valid(budget))
        return;
    Entry& entry = entries[entryOf(budget)];
    entry.used[kindOf(budget)].store(0, std::memory_order_relaxed);
    entry.marginCounted[kindOf(budget)] = false;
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

int takeMarginLine(Budget budget)
{
    if (!valid(budget))
        return 0;
    Entry& entry = entries[entryOf(budget)];
    bool& counted = entry.marginCounted[kindOf(budget)];
    if (counted)
        return 0;
    counted = true;
    ++entry.marginUses;
    const nanoseconds now = fineMonotonicTime();
    if (entry.marginLineWritten && now - entry.lastMarginLine < MarginLinePeriod)
        return 0;
    entry.marginLineWritten = true;
    entry.lastMarginLine = now;
    const int uses = entry.marginUses;
    entry.marginUses = 0;
    return uses;
}

nanoseconds fineMonotonicTime()
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

} // namespace lua_runtime
