#include "platform/ProgramRun.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr size_t ReadChunk = 4096;

std::mutex folderMutex;
std::string programFolder;

void closeDescriptor(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// Reads what the pipe `fd` holds onto *text, which keeps at most `limit`
// bytes in all; false when it holds nothing now, and (fd closed) at the
// pipe's end or on an error. An interrupted read reads nothing.
bool readOnto(int& fd, std::string* text, size_t limit)
{
    char chunk[ReadChunk];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR)
        return true;
    if (got < 0 && errno == EAGAIN)
        return false;
    if (got <= 0) {
        closeDescriptor(fd);
        return false;
    }
    text->append(chunk, std::min(size_t(got), limit - std::min(limit, text->size())));
    return true;
}

// A write to a pipe whose reader has gone raises SIGPIPE, which would end
// the emulator: it is blocked in this thread for the write, and one raised
// by it is taken before the mask is restored. A blocking write that the
// reader's end cuts short returns what it wrote and raises SIGPIPE all the
// same, so the signal is looked for whatever the write returned.
ssize_t writeWithoutSigpipe(int fd, const void* data, size_t size)
{
    sigset_t pipeSignal;
    sigset_t before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    sigset_t pending;
    sigpending(&pending);
    const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    const ssize_t written = ::write(fd, data, size);
    const int error = errno;
    if (!pendingBefore) {
        const timespec now{};
        while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return written;
}

bool setLimit(pid_t pid, int resource, uint64_t value)
{
    const rlimit limit{value, value};
    return prlimit(pid, static_cast<__rlimit_resource>(resource), &limit, nullptr) == 0;
}

} // namespace

void setProgramFolder(const char* folder)
{
    const std::lock_guard<std::mutex> lock(folderMutex);
    programFolder = folder ? folder : "";
}

ProgramRun::~ProgramRun()
{
    stop();
}

bool ProgramRun::start(const char* name, const char* const* arguments, const ProgramLimits& limits)
{
    std::string path;
    {
        const std::lock_guard<std::mutex> lock(folderMutex);
        if (programFolder.empty() || std::strchr(name, '/'))
            return false;
        path = programFolder + "/" + name;
    }
    int toProgram[2];
    int fromProgram[2];
    int errorsOfProgram[2];
    if (pipe2(toProgram, O_CLOEXEC) != 0)
        return false;
    if (pipe2(fromProgram, O_CLOEXEC) != 0) {
        close(toProgram[0]);
        close(toProgram[1]);
        return false;
    }
    if (pipe2(errorsOfProgram, O_CLOEXEC) != 0) {
        for (const int fd : {toProgram[0], toProgram[1], fromProgram[0], fromProgram[1]})
            close(fd);
        return false;
    }
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const char* const* argument = arguments; argument && *argument; ++argument)
        argv.push_back(const_cast<char*>(*argument));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toProgram[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromProgram[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errorsOfProgram[1], STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toProgram[0]);
    close(fromProgram[1]);
    close(errorsOfProgram[1]);
    input_ = toProgram[1];
    output_ = fromProgram[0];
    errors_ = errorsOfProgram[0];
    for (const int fd : {input_, output_, errors_})
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    deadline_ = std::chrono::steady_clock::now() + limits.wallTime;
    if (spawned != 0) {
        closeDescriptor(input_);
        closeDescriptor(output_);
        closeDescriptor(errors_);
        return false;
    }
    pid_ = pid;
    // The program waits for its input, which comes only after the limits.
    const bool limited =
        (limits.cpuSeconds == 0 || setLimit(pid, RLIMIT_CPU, uint64_t(limits.cpuSeconds))) &&
        (limits.addressSpaceBytes == 0 || setLimit(pid, RLIMIT_AS, limits.addressSpaceBytes));
    if (!limited) {
        stop();
        end_ = ProgramEnd::NotStarted;
        return false;
    }
    return true;
}

void ProgramRun::send(const void* data, size_t size)
{
    if (input_ >= 0)
        queued_.append(static_cast<const char*>(data), size);
}

void ProgramRun::pump()
{
    if (pid_ < 0)
        return;
    while (input_ >= 0 && !queued_.empty()) {
        const ssize_t written = writeWithoutSigpipe(input_, queued_.data(), queued_.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EAGAIN)
            break;
        if (written < 0) {
            queued_.clear();
            closeInput();
            break;
        }
        queued_.erase(0, size_t(written));
    }
    while (output_ >= 0 && readOnto(output_, &buffered_, SIZE_MAX)) {
    }
    while (errors_ >= 0 && readOnto(errors_, &errorText_, MaxErrorBytes)) {
    }
    if (std::chrono::steady_clock::now() >= deadline_) {
        timedOut_ = true;
        stop();
    }
}

bool ProgramRun::takeLine(std::string* line, size_t maxLength, bool* tooLong)
{
    pump();
    const size_t newline = buffered_.find('\n');
    *tooLong = newline == std::string::npos ? buffered_.size() > maxLength : newline > maxLength;
    if (newline == std::string::npos || *tooLong)
        return false;
    line->assign(buffered_, 0, newline);
    buffered_.erase(0, newline + 1);
    return true;
}

bool ProgramRun::ended()
{
    pump();
    if (pid_ < 0)
        return true;
    // The program's output ends when it does.
    if (output_ >= 0)
        return false;
    int status = 0;
    const pid_t reapedPid = waitpid(pid_, &status, WNOHANG);
    if (reapedPid == 0)
        return false;
    pid_ = -1;
    closeInput();
    closeDescriptor(errors_);
    reaped(status);
    return true;
}

void ProgramRun::reaped(int status)
{
    if (timedOut_) {
        end_ = ProgramEnd::TimedOut;
    } else if (WIFSIGNALED(status)) {
        end_ = ProgramEnd::Signalled;
        signal_ = WTERMSIG(status);
    } else {
        end_ = ProgramEnd::Exited;
        exitCode_ = WEXITSTATUS(status);
    }
}

void ProgramRun::closeInput()
{
    closeDescriptor(input_);
}

void ProgramRun::stop()
{
    if (pid_ < 0)
        return;
    // A killed program ends at once: its reaping waits on nothing else.
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    closeInput();
    closeDescriptor(output_);
    while (errors_ >= 0 && readOnto(errors_, &errorText_, MaxErrorBytes)) {
    }
    closeDescriptor(errors_);
    reaped(status);
}
