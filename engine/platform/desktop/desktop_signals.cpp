#include "desktop_signals.h"

#include "desktop_platform.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kTerminationSignals{SIGTERM, SIGINT, SIGHUP};

// Made once per process: the handler may fire at any moment, so the
// descriptors never change once handlers point at them.
int g_pipe[2] = {-1, -1};

void OnTerminationSignal(int /*signal*/) {
    int saved = errno;
    char byte = 1;
    // A full pipe already holds a wake-up; the byte may be dropped.
    [[maybe_unused]] ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

bool MakePipe() {
    return g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

void SetHandlers(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kTerminationSignals) {
        sigaction(signal, &action, nullptr);
    }
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal)
    : onSignal_(std::move(onSignal)) {
    if (!MakePipe()) {
        return; // the default actions stay: the process still ends, only abruptly
    }
    notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        onSignal_();
    });
    SetHandlers(OnTerminationSignal);
}

TerminationSignals::~TerminationSignals() {
    if (notifier_ != nullptr) {
        SetHandlers(SIG_DFL);
    }
}

void DesktopPlatform::CloseOnSignal() {
    // The first window the program made is its main window.
    if (state_.windows.empty()) {
        // Nothing is open yet, so nothing can be lost.
        std::exit(0);
    }
    // A dialog, box or menu open over it is a modal run of the core, which
    // keeps dispatching: the close destroys its owner and so ends it too.
    core_->Post(state_.windows.begin()->first, WM_CLOSE, 0, 0);
}
