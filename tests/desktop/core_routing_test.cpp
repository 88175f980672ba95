// The core's message routing, run over both drivers: what a program posts,
// sends, invalidates or leaves to the default handling reaches its window
// procedure the same way on the headless driver and on the Qt driver (on
// Qt's offscreen platform, so no display is needed).
#include "platform/platform_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The two app-range numbers let the cases tell queued delivery from direct sending, and
// RecordingProc answers kSent with 42, so a case can check that SendMessage returns the
// procedure's own result.
constexpr UINT kPosted = WM_APP + 1;
constexpr UINT kSent = WM_APP + 2;

// One delivery as the window procedure saw it. The defaulted equality lets a whole recorded
// sequence be compared with EXPECT_EQ.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    friend bool operator==(const Received&, const Received&) = default;
};

// Messages the cases are about; native ones a driver adds are left out.
bool Watched(UINT message) {
    switch (message) {
    case kPosted:
    case kSent:
    case WM_PAINT:
    case WM_CLOSE:
    case WM_DESTROY:
    case WM_CONTEXTMENU:
    case WM_SYSCOMMAND:
    case WM_QUIT:
        return true;
    default:
        return false;
    }
}

// These are globals because a window procedure is a plain function with no context to carry them.
// SetUp sets g_platform before the window exists, and TearDown clears both.
std::vector<Received> g_received;
Platform* g_platform = nullptr;

// Messages other than kSent go on to the platform's default handling. The cases rely on it turning
// WM_CLOSE into destruction, WM_SYSCOMMAND with SC_CLOSE into WM_CLOSE, and an unhandled
// WM_RBUTTONUP into WM_CONTEXTMENU.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Watched(message)) {
        g_received.push_back(Received{message, wParam, lParam});
    }
    if (message == kSent) {
        return 42;
    }
    return g_platform->DefWindowProc(window, message, wParam, lParam);
}

std::unique_ptr<Platform> CreateBackend(const std::string& name) {
    // A platform chosen in the environment is kept by the desktop driver.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // An unknown backend name yields nullptr, which SetUp's ASSERT_NE then reports.
    for (const PlatformBackend& backend : PlatformBackends()) {
        if (name == backend.name) {
            return backend.create();
        }
    }
    return nullptr;
}

class CoreRouting : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        platform_ = CreateBackend(GetParam());
        ASSERT_NE(platform_, nullptr);
        // g_platform must be set before CreateWindow, since creation may already call
        // RecordingProc, which reaches DefWindowProc through it.
        g_platform = platform_.get();
        WindowClassInfo info;
        info.windowProc = RecordingProc;
        info.className = u"CoreRouting";
        platform_->RegisterClass(info);
        window_ = platform_->CreateWindow(0, u"CoreRouting", u"routing", WS_POPUP, 40, 50, 120, 80,
                                          nullptr);
        ASSERT_NE(window_, nullptr);
        platform_->ShowWindow(window_, SW_SHOW);
        Pump(); // the first paint
        // Clearing after the first paint keeps that paint out of every case's record.
        g_received.clear();
    }
    void TearDown() override {
        // Close cases destroy the window themselves, so it is destroyed here only if it still
        // exists.
        if (platform_->IsWindow(window_)) {
            platform_->DestroyWindow(window_);
        }
        g_platform = nullptr;
        g_received.clear();
    }

    // Dispatches until nothing waits; WM_QUIT is recorded and ends the pass.
    void Pump() {
        MSG message;
        while (platform_->PeekMessage(&message, PM_REMOVE)) {
            // WM_QUIT belongs to no window and is never dispatched, so its exit code is recorded
            // from wParam here instead.
            if (message.message == WM_QUIT) {
                g_received.push_back(Received{WM_QUIT, message.wParam, 0});
                return;
            }
            platform_->DispatchMessage(message);
        }
    }

    std::unique_ptr<Platform> platform_;
    HWND window_ = nullptr;
};

TEST_P(CoreRouting, MessagesReachTheWindowProcedureAsTheOriginalSystemRoutesThem) {
    // act makes the calls, and expected is built after act but before pumping. windowSurvives is
    // false where the default handling destroys the window.
    struct Case {
        const char* name;
        std::function<void(Platform&, HWND)> act;
        std::function<std::vector<Received>(Platform&, HWND)> expected;
        bool windowSurvives = true;
    };
    // The point is converted with the window's real position, so the expectation holds on either
    // driver whatever its window placement.
    auto screenOf = [](Platform& sys, HWND window, POINT client) {
        sys.ClientToScreen(window, &client);
        return MakeLParam(client.x, client.y);
    };
    const Case cases[] = {
        {"posted: waits in the queue until dispatched",
         [](Platform& sys, HWND w) {
             sys.PostMessage(w, kPosted, 7, 9);
             // An empty record here shows that PostMessage did not call the procedure
             // synchronously.
             EXPECT_TRUE(g_received.empty());
         },
         [](Platform&, HWND) {
             return std::vector<Received>{{kPosted, 7, 9}};
         }},
        {"sent: at once, with the procedure's result",
         [](Platform& sys, HWND w) { EXPECT_EQ(sys.SendMessage(w, kSent, 1, 2), 42); },
         [](Platform&, HWND) {
             return std::vector<Received>{{kSent, 1, 2}};
         }},
        {"paint: once for an invalid window, after the posted messages",
         [](Platform& sys, HWND w) {
             // The window is invalidated before the post, yet WM_PAINT is expected last: it comes
             // only once the queue holds nothing else.
             sys.InvalidateRect(w, nullptr, false);
             sys.PostMessage(w, kPosted, 1, 0);
         },
         [](Platform&, HWND) {
             return std::vector<Received>{{kPosted, 1, 0}, {WM_PAINT, 0, 0}};
         }},
        {"close: the default handling destroys the window",
         [](Platform& sys, HWND w) { sys.PostMessage(w, WM_CLOSE, 0, 0); },
         [](Platform&, HWND) {
             return std::vector<Received>{{WM_CLOSE, 0, 0}, {WM_DESTROY, 0, 0}};
         },
         false},
        {"context menu: an unhandled right release, in screen coordinates",
         [](Platform& sys, HWND w) { sys.SendMessage(w, WM_RBUTTONUP, 0, MakeLParam(10, 20)); },
         [screenOf](Platform& sys, HWND w) {
             return std::vector<Received>{
                 {WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w), screenOf(sys, w, POINT{10, 20})}};
         }},
        {"system command: SC_CLOSE whatever its low bits closes",
         [](Platform& sys, HWND w) { sys.SendMessage(w, WM_SYSCOMMAND, SC_CLOSE | 0x3, 0); },
         [](Platform&, HWND) {
             return std::vector<Received>{
                 {WM_SYSCOMMAND, SC_CLOSE | 0x3, 0}, {WM_CLOSE, 0, 0}, {WM_DESTROY, 0, 0}};
         },
         false},
        {"quit: after what was posted before it, once",
         [](Platform& sys, HWND w) {
             // The quit is posted first but expected last, after the later posted message.
             sys.PostQuitMessage(5);
             sys.PostMessage(w, kPosted, 2, 0);
         },
         [](Platform&, HWND) {
             return std::vector<Received>{{kPosted, 2, 0}, {WM_QUIT, 5, 0}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!platform_->IsWindow(window_)) {
            // A case that destroyed the window gets a fresh platform and window by running SetUp
            // again.
            SetUp();
        }
        g_received.clear();
        c.act(*platform_, window_);
        // Built before Pump so that screenOf can still use a window that a close case is about to
        // destroy.
        std::vector<Received> expected = c.expected(*platform_, window_);
        Pump();
        EXPECT_EQ(g_received, expected);
        EXPECT_EQ(platform_->IsWindow(window_), c.windowSurvives);
        // Nothing more: the quit was delivered once, the paint validated.
        g_received.clear();
        // The second pass proves that nothing repeats: no second quit, and no second paint once
        // validated.
        Pump();
        EXPECT_TRUE(g_received.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(BothDrivers, CoreRouting, testing::Values("headless", "desktop"),
                         [](const auto& info) { return info.param; });

} // namespace
