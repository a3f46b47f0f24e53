#pragma once

#include <cstdint>

// What forms need of the screen manager that runs them: the host clock, the
// key scanner's idle counter and the request to close the top form. The
// screen manager installs itself with setFormHost(); until one is installed
// the clock is the real host clock, the keys count as just pressed and close
// requests are dropped. Firmware thread only.
class FormHost
{
public:
    virtual ~FormHost() = default;
    // Host clock in milliseconds.
    virtual int64_t clockMs() = 0;
    // The real-time clock's seconds since 2000-01-01 (blink phases).
    virtual uint32_t clockSeconds() = 0;
    // Milliseconds without any key held, at most 32000.
    virtual uint16_t keyIdleMs() = 0;
    // Restarts the idle counter at 0.
    virtual void resetKeyIdle() = 0;
    // Asks the running form loop to pop the top form after the current tick.
    virtual void requestClose() = 0;
    // A question closes on its own: the keys pressed just after it were
    // meant for it and must not reach the form below. Nothing by default.
    virtual void holdKeysAfterTimedOutQuestion() {}
};

// Installs the host (null: none). It must outlive its use.
void setFormHost(FormHost* host);
FormHost* formHost();

// Forwarders to the installed host, with the behaviour above without one.
int64_t hostClockMs();
uint32_t hostClockSeconds();
uint16_t keyIdleMs();
void resetKeyIdle();
// A form closes itself with this from handleEvent or update.
void closeForm();
// A question that closes itself on its timeout calls this as well.
void holdKeysAfterTimedOutQuestion();
// The Ok key (F5) and Esc close the form: true when the event was one of
// them (after closeForm), else false.
bool closeOnOkOrEsc(int event);
