#include "desktop_event_wait.h"

#include <QAbstractEventDispatcher>

#include <glib.h>

#include <algorithm>
#include <vector>

namespace {

bool ToolkitRunsOnGlib() {
    // Qt's GUI-thread dispatcher on glib runs on glib's default context;
    // without glib (QT_NO_GLIB) the caller waits inside Qt instead.
    static const bool onGlib = [] {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        return dispatcher != nullptr && dispatcher->inherits("QEventDispatcherGlib");
    }();
    return onGlib;
}

int EarlierTimeout(int a, int b) {
    if (a < 0) {
        return b;
    }
    return b < 0 ? a : std::min(a, b);
}

} // namespace

ToolkitWait WaitForToolkitEvents(int timeoutMs) {
    if (!ToolkitRunsOnGlib()) {
        return ToolkitWait::NotSupported;
    }
    // Asked once: glib takes a global lock to answer.
    static GMainContext* const context = g_main_context_default();
    if (!g_main_context_acquire(context)) {
        return ToolkitWait::NotSupported;
    }
    // One iteration of glib's loop without its dispatch: prepare says what
    // is ready now (posted events, due timers, a wake-up from Qt's X reader
    // thread), check what became ready while polling. Whatever is ready is
    // left for Qt's own iteration, which prepares afresh.
    static thread_local std::vector<GPollFD> fds(16);
    gint priority = 0;
    bool ready = g_main_context_prepare(context, &priority) != FALSE;
    gint sourceTimeout = -1;
    int count;
    while ((count = g_main_context_query(context, priority, &sourceTimeout, fds.data(),
                                         static_cast<gint>(fds.size()))) >
           static_cast<int>(fds.size())) {
        fds.resize(static_cast<std::size_t>(count));
    }
    int wait = ready ? 0 : EarlierTimeout(sourceTimeout, timeoutMs);
    g_main_context_get_poll_func(context)(fds.data(), static_cast<guint>(count), wait);
    ready = g_main_context_check(context, priority, fds.data(), count) != FALSE || ready;
    g_main_context_release(context);
    return ready ? ToolkitWait::EventsReady : ToolkitWait::TimedOut;
}
