// Starting the emulator's own programs: only from the program folder; no
// call waits on the program, which is killed at the run's wall time and
// always reaped.
#include "platform/ProgramRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include <sys/wait.h>

namespace {

// A program of the folder that waits for its input (the page check).
constexpr const char* WaitingProgram = "rce-page-check";
constexpr ProgramLimits ShortRun{std::chrono::milliseconds(300), 1, 0};
// Long enough for a sanitized program to start and end on a busy machine.
constexpr ProgramLimits LongRun{std::chrono::milliseconds(20000), 1, 0};

// Polls the run until it ended (the test waits; the firmware never does).
ProgramEnd waitForEnd(ProgramRun& run)
{
    while (!run.ended())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return run.end();
}

TEST(ProgramStart, StartsOnlyProgramsOfTheProgramFolder)
{
    for (const char* name : {"no-such-program", "../host/rce-page-check", "/bin/true", ""}) {
        SCOPED_TRACE(name);
        ProgramRun run;
        EXPECT_FALSE(run.start(name, nullptr, ShortRun));
        EXPECT_TRUE(run.ended());
        EXPECT_EQ(run.end(), ProgramEnd::NotStarted);
    }
    setProgramFolder("");
    ProgramRun run;
    EXPECT_FALSE(run.start(WaitingProgram, nullptr, ShortRun));
    setProgramFolder(RCE_PROGRAM_DIR);
}

// A program that never answers is killed at the deadline and reaped, and no
// zombie is left; one dropped while it runs is killed and reaped at once.
TEST(ProgramStart, KillsAProgramPastItsWallTimeOrDropped)
{
    {
        ProgramRun run;
        ASSERT_TRUE(run.start(WaitingProgram, nullptr, ShortRun));
        std::string line;
        bool tooLong = false;
        EXPECT_FALSE(run.takeLine(&line, 100, &tooLong));
        EXPECT_FALSE(run.ended());
        EXPECT_EQ(waitForEnd(run), ProgramEnd::TimedOut);
    }
    {
        ProgramRun dropped;
        ASSERT_TRUE(dropped.start(WaitingProgram, nullptr, LongRun));
    }
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// Input the program never reads, after it ended, fails without ending the
// caller (no SIGPIPE).
TEST(ProgramStart, WritingToAnEndedProgramFails)
{
    ProgramRun run;
    ASSERT_TRUE(run.start(WaitingProgram, nullptr, LongRun));
    const std::string bad = "nonsense\n";
    run.send(bad.data(), bad.size()); // the program ends on it
    const std::string more(1 << 20, 'x');
    run.send(more.data(), more.size());
    EXPECT_EQ(waitForEnd(run), ProgramEnd::Exited);
    EXPECT_NE(run.exitCode(), 0);
}

} // namespace
