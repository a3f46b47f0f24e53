// Starting the emulator's own programs: only from the program folder, and
// never waiting past the run's wall time; a program is always reaped.
#include "platform/ProgramRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>

#include <sys/wait.h>

namespace {

// A program of the folder that waits for its input (the page check).
constexpr const char* WaitingProgram = "rce-page-check";
constexpr ProgramLimits ShortRun{std::chrono::milliseconds(300), 1, 0};
// Long enough for a sanitized program to start and end on a busy machine.
constexpr ProgramLimits LongRun{std::chrono::milliseconds(20000), 1, 0};
// What a run takes past its deadline, on a busy machine.
constexpr std::chrono::seconds Margin{5};

TEST(ProgramStart, StartsOnlyProgramsOfTheProgramFolder)
{
    for (const char* name : {"no-such-program", "../host/rce-page-check", "/bin/true", ""}) {
        SCOPED_TRACE(name);
        ProgramRun run;
        EXPECT_FALSE(run.start(name, nullptr, ShortRun));
        EXPECT_EQ(run.finish(), ProgramEnd::NotStarted);
    }
    setProgramFolder("");
    ProgramRun run;
    EXPECT_FALSE(run.start(WaitingProgram, nullptr, ShortRun));
    setProgramFolder(RCE_PROGRAM_DIR);
}

// A program that never answers is killed at the deadline and reaped: the
// caller waits no longer, and no zombie is left.
TEST(ProgramStart, KillsAProgramPastItsWallTime)
{
    const auto start = std::chrono::steady_clock::now();
    ProgramRun run;
    ASSERT_TRUE(run.start(WaitingProgram, nullptr, ShortRun));
    std::string line;
    EXPECT_FALSE(run.readLine(&line, 100));
    EXPECT_EQ(run.finish(), ProgramEnd::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, ShortRun.wallTime + Margin);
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
    run.write(bad.data(), bad.size()); // the program ends on it
    std::string line;
    EXPECT_FALSE(run.readLine(&line, 100));
    const std::string more(1 << 20, 'x');
    EXPECT_FALSE(run.write(more.data(), more.size()));
    EXPECT_EQ(run.finish(), ProgramEnd::Exited);
    EXPECT_NE(run.exitCode(), 0);
}

} // namespace
