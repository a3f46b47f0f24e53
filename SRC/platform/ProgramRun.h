#pragma once

// The one place that starts programs: a program of the emulator's own, found
// by name in the program folder (where the emulator itself lies), run with
// its standard input, output and error on pipes to the caller, nothing else
// inherited; the start of its error output is kept (errorOutput). Its CPU time and address space
// are limited from the start, and every wait on it is bounded by the run's wall deadline: past it
// the program is killed. The program is always reaped.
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
    // Writes the bytes to the program's input; false when it stopped
    // reading, ended or the deadline passed.
    bool write(const void* data, size_t size);
    // Reads a line of the program's output (without its '\n'), at most
    // `maxLength` bytes; false at the end of the output, for a longer line
    // or when the deadline passed.
    bool readLine(std::string* line, size_t maxLength);
    // Closes the program's input, waits for its end until the deadline and
    // kills it then; the ending is kept (finish() again answers it).
    ProgramEnd finish();
    int exitCode() const { return exitCode_; }
    int signal() const { return signal_; }
    // The first MaxErrorBytes of the program's error output so far (all of
    // it once finish() returned).
    const std::string& errorOutput() const { return errorText_; }

    static constexpr size_t MaxErrorBytes = 4096;

private:
    // Waits for the descriptor to be ready (POLLIN or POLLOUT) until the
    // deadline, keeping the error output meanwhile; false when it passed.
    bool waitReady(int fd, short events);
    // Keeps what the error pipe holds; closes it at its end.
    void readErrors();
    void closeInput();
    // Sleeps a moment, or marks the run timed out past the deadline.
    void pauseBriefly();

    int pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int errors_ = -1;
    std::string errorText_;
    std::chrono::steady_clock::time_point deadline_;
    bool timedOut_ = false;
    ProgramEnd end_ = ProgramEnd::NotStarted;
    int exitCode_ = 0;
    int signal_ = 0;
    std::string buffered_; // output read past the last line
};
