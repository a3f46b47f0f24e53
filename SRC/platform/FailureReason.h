#pragma once

// The tail of a log line about a file operation that failed:
// "(result <n>: <reason>)" with the system's reason for `systemError`
// (errno of the failing step), or "(result <n>)" when it is 0.
class FailureReason
{
public:
    FailureReason(int result, int systemError);

    const char* c_str() const { return text_; }

private:
    static constexpr int Capacity = 160;
    char text_[Capacity];
};
