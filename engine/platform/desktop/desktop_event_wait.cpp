#include "desktop_event_wait.h"

#include "desktop_descriptor_set.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

// glib's descriptor records are poll's on Unix.
static_assert(sizeof(GPollFD) == sizeof(pollfd) && offsetof(GPollFD, fd) == offsetof(pollfd, fd) &&
              offsetof(GPollFD, events) == offsetof(pollfd, events) &&
              offsetof(GPollFD, revents) == offsetof(pollfd, revents));

namespace {

using Clock = std::chrono::steady_clock;

// How long quiet waits may go on after a full iteration. A toolkit timer
// started outside Qt's loop and without any event (Qt registers it without
// waking anyone) is noticed by the next full iteration, so this and one
// wait bound how late it fires.
constexpr auto kLongestQuietStretch = std::chrono::milliseconds(500);

// What the last full iteration of glib's loop left, for the quiet waits
// after it.
struct WaitState {
    // Qt's GUI-thread dispatcher on glib runs on glib's default context;
    // without glib (QT_NO_GLIB) the caller waits inside Qt instead.
    QAbstractEventDispatcher* dispatcher = nullptr;
    bool onGlib = false;
    // Bumped whenever Qt runs its loop or delivers an event: what it did may
    // have changed glib's sources (started a timer above all).
    unsigned toolkitRuns = 0;
    unsigned toolkitRunsSeen = 0;
    // Until when quiet waits may follow the last full iteration.
    std::optional<Clock::time_point> quietUntil;
    std::vector<GPollFD> fds = std::vector<GPollFD>(16);
    int fdCount = 0;
    // The same descriptors in an epoll set; polled as a list when epoll
    // refused one.
    DescriptorSet descriptors;
    bool descriptorsWatched = false;
    // When a source asked to be looked at again (a Qt timer falls due).
    std::optional<Clock::time_point> sourcesDue;
};

// Sees every event the GUI thread delivers, changing none.
class EventCounter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent*) override;
};

WaitState& State() {
    static WaitState state;
    return state;
}

// Follows the GUI thread's dispatcher, which a new application replaces.
bool AttachToDispatcher(WaitState& state) {
    if (state.dispatcher != nullptr) {
        return state.onGlib;
    }
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr) {
        return false;
    }
    state.toolkitRunsSeen = state.toolkitRuns;
    state.quietUntil.reset();
    state.fdCount = 0;
    state.dispatcher = dispatcher;
    state.onGlib = dispatcher->inherits("QEventDispatcherGlib");
    // Every processEvents emits one of the two.
    auto ran = [] { ++State().toolkitRuns; };
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, ran);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, ran);
    QObject::connect(dispatcher, &QObject::destroyed, [] { State().dispatcher = nullptr; });
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(new EventCounter(dispatcher));
    }
    return state.onGlib;
}

bool EventCounter::eventFilter(QObject*, QEvent*) {
    ++State().toolkitRuns;
    return false;
}

int EarlierTimeout(int a, int b) {
    if (a < 0) {
        return b;
    }
    return b < 0 ? a : std::min(a, b);
}

bool CanWaitQuietly(const WaitState& state, Clock::time_point now) {
    return state.fdCount > 0 && state.toolkitRuns == state.toolkitRunsSeen && state.quietUntil &&
           now < *state.quietUntil && (!state.sourcesDue || now < *state.sourcesDue);
}

GPollFunc PollFunction(GMainContext* context) {
    // Asked once: glib takes a global lock to answer.
    static const GPollFunc poll = g_main_context_get_poll_func(context);
    return poll;
}

// Between full iterations in which Qt ran nothing, glib's sources are as the
// last one left them: glib signals its wake-up descriptor when the set of
// descriptors changes, and Qt signals it for posted events and for what its
// X reader thread queues. Waiting on that set until the frame or the next
// source time is due therefore sees everything a full iteration would, at a
// fraction of its cost.
ToolkitWait WaitQuietly(WaitState& state, GMainContext* context, int timeoutMs,
                        Clock::time_point now) {
    auto msUntil = [now](Clock::time_point when) {
        return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(when - now).count());
    };
    // Not cut short at quietUntil: that would cost a wake-up of its own.
    int wait = EarlierTimeout(static_cast<int>(kLongestQuietStretch.count()), timeoutMs);
    if (state.sourcesDue) {
        wait = std::min(wait, msUntil(*state.sourcesDue));
    }
    int ready =
        state.descriptorsWatched
            ? state.descriptors.Wait(wait)
            : PollFunction(context)(state.fds.data(), static_cast<guint>(state.fdCount), wait);
    // An interrupted poll goes to Qt too: a signal's handler may have
    // written to a descriptor Qt watches.
    return ready == 0 ? ToolkitWait::TimedOut : ToolkitWait::EventsReady;
}

// One iteration of glib's loop without its dispatch: prepare says what is
// ready now (posted events, due timers, a wake-up from Qt's X reader
// thread), check what became ready while polling. Whatever is ready is left
// for Qt's own iteration, which prepares afresh.
ToolkitWait WaitFully(WaitState& state, GMainContext* context, int timeoutMs) {
    gint priority = 0;
    bool ready = g_main_context_prepare(context, &priority) != FALSE;
    gint sourceTimeout = -1;
    int count;
    while ((count = g_main_context_query(context, priority, &sourceTimeout, state.fds.data(),
                                         static_cast<gint>(state.fds.size()))) >
           static_cast<int>(state.fds.size())) {
        state.fds.resize(static_cast<std::size_t>(count));
    }
    Clock::time_point prepared = Clock::now();
    int wait = ready ? 0 : EarlierTimeout(sourceTimeout, timeoutMs);
    PollFunction(context)(state.fds.data(), static_cast<guint>(count), wait);
    ready = g_main_context_check(context, priority, state.fds.data(), count) != FALSE || ready;

    state.fdCount = count;
    state.sourcesDue.reset();
    if (sourceTimeout >= 0) {
        state.sourcesDue = prepared + std::chrono::milliseconds(sourceTimeout);
    }
    state.toolkitRunsSeen = state.toolkitRuns;
    state.quietUntil.reset();
    if (!ready) {
        state.quietUntil = prepared + kLongestQuietStretch;
        // Checked each time: a number in the list may name another
        // descriptor than at the last full iteration.
        state.descriptorsWatched = state.descriptors.Watch(std::span(
            reinterpret_cast<const pollfd*>(state.fds.data()), static_cast<std::size_t>(count)));
    }
    return ready ? ToolkitWait::EventsReady : ToolkitWait::TimedOut;
}

} // namespace

ToolkitWait WaitForToolkitEvents(int timeoutMs) {
    WaitState& state = State();
    if (!AttachToDispatcher(state)) {
        return ToolkitWait::NotSupported;
    }
    static GMainContext* const context = g_main_context_default();
    Clock::time_point now = Clock::now();
    if (CanWaitQuietly(state, now)) {
        return WaitQuietly(state, context, timeoutMs, now);
    }
    if (!g_main_context_acquire(context)) {
        return ToolkitWait::NotSupported;
    }
    ToolkitWait result = WaitFully(state, context, timeoutMs);
    g_main_context_release(context);
    return result;
}
