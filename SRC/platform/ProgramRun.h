#pragma once

// The one place that starts programs: a program of the emulator's own, found
// by name in the program folder (where the emulator itself lies), run with
// its standard input, output and error on pipes to the caller, nothing else
// inherited; the start of its error output is kept (errorOutput). Its CPU
// time and address space are limited from the start, and it is killed at
// the run's wall deadline.
//
// Nothing here waits on the program: what the caller sends is queued and
// written as the pipe takes it, and every call moves what the pipes hold
// at that moment. The caller polls (pump, takeLine, ended) until the run
// has ended. A run dropped before it ended is killed and reaped at once.
//
// Any thread; one run per object.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

struct ProgramLimits
{
    std::chrono::milliseconds wallTime{0}; // from the start to the end of the run
    int cpuSeconds = 0;                    // the kernel's CPU limit (0: none)
    uint64_t addressSpaceBytes = 0;        // 0: none
};

// How a run ended.
enum class ProgramEnd : uint8_t
{
    Exited,     // exitCode() holds the status
    Signalled,  // ended by a signal of its own or its CPU limit
    TimedOut,   // killed at the wall deadline
    NotStarted, // the program could not be started
};

// The folder programs are started from (the emulator's own); unset, no
// program starts.
void setProgramFolder(const char* folder);

class ProgramRun
{
public:
    ProgramRun() = default;
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Starts the program `name` (a file name of the program folder) with the
    // arguments (null-terminated, without the program's own name); false
    // when it could not be started.
    bool start(const char* name, const char* const* arguments, const ProgramLimits& limits);
    // Queues the bytes for the program's input; they go as it reads them.
    // Bytes the program no longer reads are dropped.
    void send(const void* data, size_t size);
    // Moves what the pipes take and hold now: queued input out, output and
    // error output in. Past the deadline the program is killed.
    void pump();
    // A line of the program's output read so far (without its '\n'), at
    // most `maxLength` bytes; false when no whole line is there yet.
    // *tooLong is set for a longer one.
    bool takeLine(std::string* line, size_t maxLength, bool* tooLong);
    // Whether the run has ended (the program reaped, all its output read);
    // the ending is then kept (end()).
    bool ended();
    ProgramEnd end() const { return end_; }
    int exitCode() const { return exitCode_; }
    int signal() const { return signal_; }
    // The first MaxErrorBytes of the program's error output so far (all of
    // it once the run has ended).
    const std::string& errorOutput() const { return errorText_; }

    static constexpr size_t MaxErrorBytes = 4096;

private:
    void closeInput();
    // Kills the program and reaps it.
    void stop();
    void reaped(int status);

    int pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int errors_ = -1;
    std::string errorText_;
    std::string queued_;   // input not written yet
    std::string buffered_; // output read past the last line taken
    std::chrono::steady_clock::time_point deadline_;
    bool timedOut_ = false;
    ProgramEnd end_ = ProgramEnd::NotStarted;
    int exitCode_ = 0;
    int signal_ = 0;
};
