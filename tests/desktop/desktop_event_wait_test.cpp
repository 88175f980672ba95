// The idle wait over Qt's sources wakes for everything Qt itself would wake
// for, also when it skips glib's iteration between quiet frames.
#include "platform/desktop/desktop_descriptor_set.h"
#include "platform/desktop/desktop_event_wait.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class ToolkitWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (WaitForToolkitEvents(0) == ToolkitWait::NotSupported) {
            GTEST_SKIP() << "Qt runs without glib here";
        }
        Settle();
    }

    // Hands Qt whatever is pending, then one wait in which nothing happens,
    // so the waits that follow start quiet.
    static void Settle() {
        while (WaitForToolkitEvents(0) == ToolkitWait::EventsReady) {
            QCoreApplication::processEvents();
        }
    }

    // The game loop's idle pattern: frame-long waits, Qt entered only when
    // the wait says so. True once `done` holds, false after `limit`.
    static bool RunFramesUntil(const std::function<bool()>& done, milliseconds limit) {
        const Clock::time_point end = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() >= end) {
                return false;
            }
            if (WaitForToolkitEvents(33) == ToolkitWait::EventsReady) {
                QCoreApplication::processEvents();
            }
        }
        return true;
    }

    int argc_ = 1;
    char name_[16] = "event_wait";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication application_{argc_, argv_};
};

TEST_F(ToolkitWaitTest, NothingHappeningWaitsTheWholeTimeout) {
    for (int i = 0; i < 3; ++i) {
        Clock::time_point start = Clock::now();
        EXPECT_EQ(WaitForToolkitEvents(40), ToolkitWait::TimedOut);
        EXPECT_GE(Clock::now() - start, milliseconds(39)) << "wait " << i;
    }
}

// What other threads hand to the GUI thread ends a long wait at once:
// a posted event, and a watched descriptor becoming readable.
TEST_F(ToolkitWaitTest, OtherThreadsEndAQuietWait) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
    QSocketNotifier notifier(fds[0], QSocketNotifier::Read);
    Settle();
    const std::function<void()> wakers[] = {
        [] { QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::User)); },
        [&] { ASSERT_EQ(write(fds[1], "x", 1), 1); },
    };
    for (const auto& wake : wakers) {
        ASSERT_EQ(WaitForToolkitEvents(0), ToolkitWait::TimedOut);
        Clock::time_point start = Clock::now();
        std::thread waker([&] {
            std::this_thread::sleep_for(milliseconds(50));
            wake();
        });
        ToolkitWait result = WaitForToolkitEvents(10000);
        Clock::duration waited = Clock::now() - start;
        waker.join();
        EXPECT_EQ(result, ToolkitWait::EventsReady);
        EXPECT_LT(waited, milliseconds(5000));
        char byte;
        (void)!read(fds[0], &byte, 1); // the pipe's byte, if it was the waker
        Settle();
    }
    close(fds[0]);
    close(fds[1]);
}

// A timer started while Qt ran (a slot, an event handler) fires on time: Qt
// running makes the next wait ask glib's sources afresh.
TEST_F(ToolkitWaitTest, TimerStartedInsideQtFiresOnTime) {
    Clock::time_point started{};
    Clock::time_point fired{};
    QTimer::singleShot(0, [&] {
        started = Clock::now();
        QTimer::singleShot(60, Qt::PreciseTimer, [&] { fired = Clock::now(); });
    });
    ASSERT_TRUE(RunFramesUntil([&] { return fired != Clock::time_point{}; }, milliseconds(5000)));
    EXPECT_LT(fired - started, milliseconds(60 + 300));
}

// A timer started outside Qt's loop, with no event to tell, is found by the
// next full look at glib's sources, at most a fraction of a second later.
TEST_F(ToolkitWaitTest, TimerStartedOutsideQtStillFires) {
    Clock::time_point fired{};
    ASSERT_EQ(WaitForToolkitEvents(0), ToolkitWait::TimedOut);
    Clock::time_point started = Clock::now();
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { fired = Clock::now(); });
    timer.start(20);
    ASSERT_TRUE(RunFramesUntil([&] { return fired != Clock::time_point{}; }, milliseconds(5000)));
    EXPECT_LT(fired - started, milliseconds(2000));
}

// The epoll set behind the quiet waits: a descriptor listed twice, a
// number reused for another pipe, a descriptor left out of the next list,
// and one epoll cannot watch (a regular file), which sends the caller back
// to poll.
TEST(DescriptorSet, WatchesWhatTheListNames) {
    int first[2];
    ASSERT_EQ(pipe2(first, O_NONBLOCK), 0);
    DescriptorSet set;
    pollfd twice[] = {{first[0], POLLIN, 0}, {first[0], POLLIN | POLLPRI, 0}};
    ASSERT_TRUE(set.Watch(twice));
    EXPECT_EQ(set.Wait(0), 0);
    ASSERT_EQ(write(first[1], "x", 1), 1);
    EXPECT_EQ(set.Wait(1000), 1);

    // The same list, its number now another pipe's: Watch registers afresh.
    int readEnd = first[0];
    close(first[0]);
    close(first[1]);
    int second[2];
    ASSERT_EQ(pipe2(second, O_NONBLOCK), 0);
    if (second[0] != readEnd) {
        ASSERT_EQ(dup2(second[0], readEnd), readEnd);
        close(second[0]);
    }
    ASSERT_TRUE(set.Watch(twice)); // the very same list
    ASSERT_EQ(write(second[1], "y", 1), 1);
    EXPECT_EQ(set.Wait(1000), 1);

    int third[2];
    ASSERT_EQ(pipe2(third, O_NONBLOCK), 0);
    pollfd both[] = {{readEnd, POLLIN, 0}, {third[0], POLLIN, 0}};
    ASSERT_TRUE(set.Watch(both));
    pollfd onlyThird[] = {{third[0], POLLIN, 0}};
    ASSERT_TRUE(set.Watch(onlyThird));
    EXPECT_EQ(set.Wait(0), 0) << "the pipe left out still holds its byte";
    ASSERT_EQ(write(third[1], "z", 1), 1);
    EXPECT_EQ(set.Wait(1000), 1);
    close(readEnd);
    close(second[1]);
    close(third[0]);
    close(third[1]);

    int file = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    pollfd regular[] = {{file, POLLIN, 0}};
    EXPECT_FALSE(set.Watch(regular));
    close(file);
}

} // namespace
