// SIGTERM, SIGINT and SIGHUP end a program the way a close does, so a
// session logout or a service stop saves what a close saves. The handler
// only writes a byte to a pipe; the event wait wakes on the pipe and the
// reaction runs on the GUI thread.
#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>

class TerminationSignals {
public:
    // onSignal runs on the GUI thread for every signal received.
    explicit TerminationSignals(std::function<void()> onSignal);
    // Restores the default actions: a signal during shutdown ends the
    // process at once instead of waiting for a reader that is gone.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::function<void()> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
