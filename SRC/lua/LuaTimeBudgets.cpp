#include "lua/LuaTimeBudgets.h"

#include "lua/LuaSpanClock.h"

#include <algorithm>

#include <time.h>

namespace lua_runtime {

namespace {

using std::chrono::nanoseconds;

// Applications with a budget at once: the table's, loading ones, code of no
// application; when all are taken, the one unused longest is given anew.
constexpr int BudgetEntries = 32;
constexpr int KindCount = 2;
// The shortest time between two margin lines of one application.
constexpr std::chrono::seconds MarginLinePeriod{1};
// The application of code of no application (ownerless finalizers).
constexpr int32_t NobodysApp = 0;

struct Entry
{
    int32_t appId = 0;
    bool assigned = false;
    uint32_t lastUse = 0;
    // Whether the budget's current use was counted as over its margin.
    bool marginCounted[KindCount] = {};
    // Uses over the margin since the last margin line, and when that was.
    int marginUses = 0;
    bool marginLineWritten = false;
    nanoseconds lastMarginLine{0};
    int64_t used[KindCount] = {};
    bool stop = false;
};

Entry entries[BudgetEntries];
uint32_t uses = 0;
// The time the ticks that started said elapsed: the margin lines' clock.
nanoseconds tickTime{0};

constexpr nanoseconds limits[KindCount] = {TickTimeLimit, StartTimeLimit};
constexpr int64_t ShortSpanNs = nanoseconds(ShortSpan).count();
constexpr int64_t CpuReadPeriodNs = nanoseconds(CpuReadPeriod).count();

// The running budget's span of code, charged up to `from`; `cpuBefore` is a
// reading of the thread's CPU clock taken at or before `from`, once the
// span was charged by that clock exactly where it was charged up to
// (`exact`).
struct Span
{
    Budget budget = NoBudget;
    SpanStamp from;
    int64_t cpuBefore = 0;
    bool exact = false;
};

Span span;
// The thread's CPU clock at its latest reading, and the span clock right
// after it.
int64_t lastCpu = 0;
SpanStamp lastCpuStamp;
bool cpuRead = false;
// Where the running wait began (monotonic clock).
nanoseconds waitStart{0};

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

// A system call.
void readCpu()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    lastCpu = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    lastCpuStamp = spanStampNow();
    cpuRead = true;
}

void charge(Budget budget, int64_t ran)
{
    if (!valid(budget) || ran <= 0)
        return;
    Entry& entry = entries[entryOf(budget)];
    const int kind = kindOf(budget);
    entry.used[kind] += ran;
    if (entry.used[kind] >= limits[kind].count())
        entry.stop = true;
}

// A span of `budget` starts now; the CPU clock is read afresh when its last
// reading is older than CpuReadPeriodNs (or of unknown age).
void startSpan(Budget budget)
{
    span.budget = budget;
    span.exact = false;
    span.from = spanStampNow();
    const int64_t sinceCpu = spanNanos(lastCpuStamp, span.from);
    if (!cpuRead || sinceCpu < 0 || sinceCpu >= CpuReadPeriodNs) {
        readCpu();
        span.from = lastCpuStamp;
    }
    span.cpuBefore = lastCpu;
}

// Charges the running span what ran up to now; it goes on from now. A span
// charged by the span clock alone so far, and shorter than ShortSpan by
// it, is charged that time. Otherwise the thread's CPU clock is read: the
// first time in a span, the CPU time since the reading before the span
// started is charged, never more than ShortSpan over the span clock's time
// where that is known (the reading may lie before other code); from then
// on, the CPU time since the last reading, exactly.
void chargeSpan()
{
    SpanStamp now = spanStampNow();
    int64_t ran = spanNanos(span.from, now);
    if (span.exact || ran < 0 || ran >= ShortSpanNs) {
        readCpu();
        const int64_t cpuRan = lastCpu - span.cpuBefore;
        const int64_t took = spanNanos(span.from, lastCpuStamp);
        ran = span.exact || took < 0 ? cpuRan : std::min(cpuRan, took + ShortSpanNs);
        span.cpuBefore = lastCpu;
        span.exact = true;
        now = lastCpuStamp;
    }
    span.from = now;
    charge(span.budget, ran);
}

void resetEntry(Entry& entry)
{
    for (int kind = 0; kind < KindCount; ++kind) {
        entry.marginCounted[kind] = false;
        entry.used[kind] = 0;
    }
    entry.marginUses = 0;
    entry.marginLineWritten = false;
    entry.stop = false;
}

} // namespace

void resetTimeBudgets()
{
    calibrateSpanClock();
    span = {};
    cpuRead = false;
    tickTime = {};
    for (Entry& entry : entries) {
        entry.assigned = false;
        entry.appId = 0;
        entry.lastUse = 0;
        resetEntry(entry);
    }
    uses = 0;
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

void runBudget(Budget budget)
{
    if (budget == span.budget)
        return;
    if (span.budget != NoBudget)
        chargeSpan();
    if (budget == NoBudget)
        span.budget = NoBudget;
    else
        startSpan(budget);
}

void watchRunningBudget()
{
    if (span.budget == NoBudget)
        return;
    const int64_t since = spanNanos(span.from, spanStampNow());
    if (since < 0 || since >= CpuReadPeriodNs)
        chargeSpan();
}

void runningWaitBegins()
{
    if (span.budget == NoBudget)
        return;
    chargeSpan();
    waitStart = fineMonotonicTime();
}

// The thread may wake on another CPU: the wait is timed by the monotonic
// clock.
void runningWaitEnds()
{
    if (span.budget == NoBudget)
        return;
    charge(span.budget, (fineMonotonicTime() - waitStart).count());
    span.from = spanStampNow();
}

void startTickBudgets(std::chrono::milliseconds elapsed)
{
    tickTime += elapsed;
    for (Entry& entry : entries) {
        if (!entry.assigned)
            continue;
        entry.used[static_cast<int>(BudgetKind::Tick)] = 0;
        entry.marginCounted[static_cast<int>(BudgetKind::Tick)] = false;
        // Nobody's stop ends no application: it holds for the tick only.
        if (entry.appId == NobodysApp)
            entry.stop = false;
    }
}

void restartBudget(Budget budget)
{
    if (!valid(budget))
        return;
    Entry& entry = entries[entryOf(budget)];
    entry.used[kindOf(budget)] = 0;
    entry.marginCounted[kindOf(budget)] = false;
    entry.stop = false;
}

bool budgetStopped(Budget budget)
{
    return valid(budget) && entries[entryOf(budget)].stop;
}

void stopBudget(Budget budget)
{
    if (valid(budget))
        entries[entryOf(budget)].stop = true;
}

void addBudgetWait(Budget budget, nanoseconds waited)
{
    charge(budget, waited.count());
}

nanoseconds budgetUsed(Budget budget)
{
    if (!valid(budget))
        return {};
    if (budget == span.budget)
        chargeSpan();
    return nanoseconds(entries[entryOf(budget)].used[kindOf(budget)]);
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
    if (entry.marginLineWritten && tickTime - entry.lastMarginLine < MarginLinePeriod)
        return 0;
    entry.marginLineWritten = true;
    entry.lastMarginLine = tickTime;
    const int uses = entry.marginUses;
    entry.marginUses = 0;
    return uses;
}

nanoseconds fineMonotonicTime()
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

} // namespace lua_runtime
