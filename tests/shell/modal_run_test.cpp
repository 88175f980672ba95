// Modal runs keep dispatching posted messages, as the original platform's
// modal loops do: a message posted while a dialog, popup menu, message box,
// open-file dialog or system move is open reaches its window procedure
// before the run returns, and a close that arrives meanwhile ends the run.
#include "platform/headless/headless_dialog_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr UINT kPosted = WM_APP + 7;
constexpr DWORD kHoldMs = 100;
constexpr std::uint64_t kPostedAfterMs = 40;

struct Delivery {
    UINT message;
    std::uint64_t atMs;
};

HeadlessPlatform* g_platform = nullptr;
std::vector<Delivery> g_delivered;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPosted || message == WM_CLOSE || message == WM_DESTROY) {
        g_delivered.push_back(Delivery{message, g_platform->Elapsed()});
    }
    return g_platform->DefWindowProc(window, message, wParam, lParam);
}

std::intptr_t IgnoringDialogProc(HWND /*dialog*/, UINT /*message*/, WPARAM /*wParam*/,
                                 LPARAM /*lParam*/) {
    return 0;
}

std::intptr_t CancellingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    if (message == WM_COMMAND && LoWord(wParam) == IDCANCEL) {
        g_platform->EndDialog(dialog, IDCANCEL);
    }
    return 0;
}

const DialogTemplate& SmallDialog() {
    static const DialogTemplate dialog{
        3,
        u"Modal",
        u"Sans",
        9,
        100,
        40,
        {DialogControl{IDOK, ControlKind::DefaultButton, u"OK", 10, 10, 40, 14}}};
    return dialog;
}

class ModalRunTest : public testing::Test {
protected:
    void SetUp() override {
        g_platform = &platform;
        WindowClassInfo info;
        info.windowProc = RecordingProc;
        info.className = u"ModalRun";
        platform.RegisterClass(info);
        window = platform.CreateWindow(0, u"ModalRun", u"modal", WS_POPUP | WS_VISIBLE, 0, 0, 200,
                                       100, nullptr);
        platform.SetModalHold(kHoldMs);
        g_delivered.clear();
    }
    void TearDown() override { g_platform = nullptr; }

    HeadlessPlatform platform;
    HWND window = nullptr;
};

TEST_F(ModalRunTest, PostedMessagesReachTheirWindowWhileAModalRunIsOpen) {
    struct Case {
        const char* name;
        std::function<void(HeadlessPlatform&, HWND)> run;
    };
    const Case cases[] = {
        {"dialog",
         [](HeadlessPlatform& sys, HWND owner) {
             sys.DialogBox(SmallDialog(), owner, CancellingDialogProc, 0);
         }},
        {"popup menu",
         [](HeadlessPlatform& sys, HWND owner) {
             sys.TrackPopupMenu({MenuItem{1, u"One"}}, POINT{5, 5}, owner);
         }},
        {"message box",
         [](HeadlessPlatform& sys, HWND owner) { sys.MessageBox(owner, u"Text", u"Box", MB_OK); }},
        {"open-file dialog",
         [](HeadlessPlatform& sys, HWND owner) {
             std::u16string chosen;
             sys.GetOpenFileName(owner, OpenFileRequest{}, &chosen);
         }},
        {"system move", [](HeadlessPlatform& sys,
                           HWND owner) { sys.SendMessage(owner, WM_NCLBUTTONDOWN, HTCAPTION, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_delivered.clear();
        std::uint64_t opened = platform.Elapsed();
        platform.PostAt(opened + kPostedAfterMs, window, kPosted, 0, 0);
        c.run(platform, window);
        std::uint64_t closed = platform.Elapsed();
        ASSERT_EQ(g_delivered.size(), 1u);
        EXPECT_EQ(g_delivered[0].message, kPosted);
        EXPECT_GE(g_delivered[0].atMs, opened + kPostedAfterMs);
        EXPECT_LT(g_delivered[0].atMs, closed);
        EXPECT_GE(closed, opened + kHoldMs);
    }
}

TEST_F(ModalRunTest, AWindowClosedDuringItsDialogEndsTheDialogAndTheWindow) {
    // A close request from a new instance arrives while the dialog is open;
    // the dialog procedure would refuse nothing, it is simply never asked.
    platform.PostAt(platform.Elapsed() + kPostedAfterMs, window, WM_CLOSE, 0, 0);
    std::intptr_t result = platform.DialogBox(SmallDialog(), window, IgnoringDialogProc, 0);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(platform.IsWindow(window));
    ASSERT_EQ(g_delivered.size(), 2u);
    EXPECT_EQ(g_delivered[0].message, WM_CLOSE);
    EXPECT_EQ(g_delivered[1].message, WM_DESTROY);
    // It ended when the window went, not after the scripted hold.
    EXPECT_LT(platform.Elapsed(), kHoldMs);
}

TEST_F(ModalRunTest, ABoxWhoseOwnerClosesAnswersAsDismissed) {
    platform.QueueMessageBoxAnswer(IDYES);
    platform.PostAt(platform.Elapsed() + kPostedAfterMs, window, WM_CLOSE, 0, 0);
    // The scripted user would have said yes, but the question went with
    // its window before that.
    EXPECT_EQ(platform.MessageBox(window, u"Create it?", u"Question", MB_YESNO), IDNO);
    EXPECT_FALSE(platform.IsWindow(window));
}

TEST_F(ModalRunTest, AWindowLostNativelyIsClosedAsByTheUser) {
    platform.LoseNativeWindow(window);
    MSG message;
    while (platform.PeekMessage(&message, PM_REMOVE)) {
        platform.DispatchMessage(message);
    }
    ASSERT_EQ(g_delivered.size(), 2u);
    EXPECT_EQ(g_delivered[0].message, WM_CLOSE);
    EXPECT_EQ(g_delivered[1].message, WM_DESTROY);
    EXPECT_FALSE(platform.IsWindow(window));
}

TEST_F(ModalRunTest, ALostDisplayEndsModalRunsAndClosesTheWindow) {
    platform.QueueDialogScript([this](HeadlessDialogSession&) { platform.LoseDisplay(); });
    EXPECT_EQ(platform.DialogBox(SmallDialog(), window, CancellingDialogProc, 0), IDCANCEL);
    // Nothing can be shown any more: a box is dismissed at once, before
    // its scripted hold.
    std::uint64_t asked = platform.Elapsed();
    EXPECT_EQ(platform.MessageBox(window, u"Saved?", u"Box", MB_YESNO), IDNO);
    EXPECT_LT(platform.Elapsed(), asked + kHoldMs);
    // Back in the program's loop, the window closes as by the user.
    MSG message;
    while (platform.PeekMessage(&message, PM_REMOVE)) {
        platform.DispatchMessage(message);
    }
    EXPECT_FALSE(platform.IsWindow(window));
}

} // namespace
