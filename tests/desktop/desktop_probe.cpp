// A small program over the engine for the desktop tests: one plain or
// layered gadget window whose reactions are printed, one line each, so a
// test can drive it from outside and wait for what it reports.
#include "platform/platform_registry.h"
#include "shell/app_base.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Rows with y below this value both start the drag in OnLButtonDown and get the darker colour in
// ComposePicture, so the visible grip and the area that moves the window match.
constexpr int kGripHeight = 20; // the strip that drags the window
// Id of the dialog's edit control: the template places it, and ProbeDialogProc uses it to focus
// the control and to read its text.
constexpr int kEditId = 100;
// Command ids of the context menu; the chosen one comes back through OnCommand, printed as
// "COMMAND 10" or "COMMAND 11".
constexpr UINT kFirstItem = 10;
constexpr UINT kSecondItem = 11;

// Filled by Parse; the defaults give a 200 x 150 window at (100, 100). The name is used as the
// class name, the title, the instance lock suffix and the target of --request-close, so two probes
// with different names run side by side.
struct Options {
    std::u16string name = u"LumiProbe";
    bool layered = false;
    bool topMost = false;
    bool requestClose = false;
    int x = 100;
    int y = 100;
    int width = 200;
    int height = 150;
};

// Flushes after every line so a test reading the pipe sees each report at once, not when the
// buffer fills or the program exits.
void Report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

// Global because the dialog procedure is a plain function; it is set only on OK, so a cancelled
// dialog leaves it empty.
std::u16string g_dialogText;

// Every WM_COMMAND returns 1, including ids other than OK and Cancel; WM_INITDIALOG and all other
// messages return 0.
std::intptr_t ProbeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    Platform& sys = Sys();
    if (message == WM_INITDIALOG) {
        sys.SetFocus(sys.GetDlgItem(dialog, kEditId));
        return 0;
    }
    if (message != WM_COMMAND) {
        return 0;
    }
    if (LoWord(wParam) == IDOK) {
        g_dialogText = sys.GetWindowText(sys.GetDlgItem(dialog, kEditId));
        sys.EndDialog(dialog, IDOK);
    } else if (LoWord(wParam) == IDCANCEL) {
        sys.EndDialog(dialog, IDCANCEL);
    }
    return 1;
}

// Built once on first use: a label, an edit that scrolls sideways, a default OK button and Cancel.
const DialogTemplate& ProbeDialog() {
    static const DialogTemplate dialog{
        1,
        u"Probe dialog",
        u"Sans",
        9,
        160,
        60,
        {
            DialogControl{kNoControlId, ControlKind::Static, u"Text:", 8, 10, 30, 10},
            DialogControl{kEditId, ControlKind::Edit, u"", 40, 8, 110, 14, kControlAutoHScroll},
            DialogControl{IDOK, ControlKind::DefaultButton, u"OK", 40, 36, 50, 14},
            DialogControl{IDCANCEL, ControlKind::PushButton, u"Cancel", 100, 36, 50, 14},
        }};
    return dialog;
}

// Every handler prints one line, which is what a test waits for; the window's pixels come from
// picture_, composed once at creation.
class ProbeApp final : public CAppBase {
public:
    // Turning off the frame rate in the title keeps the title equal to the name, which
    // ListenForCloseRequests and RequestClose both use.
    explicit ProbeApp(const Options& options) : options_(options) {
        CopyBounded(className, options.name);
        showFpsInTitle = 0;
    }

    // A second probe with the same name fails the lock, prints REFUSED and creates no window.
    // READY comes only after show and update, so a test can act as soon as it reads it.
    int CreateMainWindow(HINSTANCE /*instance*/, int showCommand) override {
        Platform& sys = Sys();
        if (!sys.AcquireInstanceLock(u"SEM_" + options_.name)) {
            Report("REFUSED");
            return 0;
        }
        CopyBounded(title, options_.name);
        DWORD exStyle = WS_EX_TOOLWINDOW | (options_.layered ? WS_EX_LAYERED : 0);
        hWnd = sys.CreateWindow(exStyle, className, title, WS_POPUP | WS_SYSMENU, options_.x,
                                options_.y, options_.width, options_.height, nullptr);
        if (hWnd == nullptr) {
            return 0;
        }
        sys.ListenForCloseRequests(hWnd, className, title);
        // The picture must exist before a layered window's first present, because a layered window
        // gets its pixels from PresentLayered at its screen position, not from OnPaint.
        ComposePicture();
        if (options_.layered) {
            sys.PresentLayered(hWnd, POINT{options_.x, options_.y}, View(), nullptr);
        }
        // topMost_ holds the current state so the 'T' key can flip it.
        topMost_ = options_.topMost;
        if (topMost_) {
            sys.SetWindowPos(hWnd, HWND_TOPMOST, options_.x, options_.y, 0, 0, SWP_NOSIZE);
        }
        sys.ShowWindow(hWnd, showCommand);
        sys.UpdateWindow(hWnd);
        Report("READY");
        return 1;
    }

    void OnPaint(HDC dc) override { Sys().PresentPlain(dc, 0, 0, View()); }

    // Every click is reported; only clicks inside the grip go on. For example, (5, 10) starts a
    // move, (5, 20) only reports. WM_NCLBUTTONDOWN with HTCAPTION hands the move to the window
    // manager, and once SendMessage returns the new position is read and printed as MOVED.
    void OnLButtonDown(int x, int y) override {
        Report("LBUTTONDOWN " + std::to_string(x) + " " + std::to_string(y));
        if (y >= kGripHeight) {
            return;
        }
        Sys().SendMessage(hWnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        RECT rect{};
        Sys().GetWindowRect(hWnd, &rect);
        Report("MOVED " + std::to_string(rect.left) + " " + std::to_string(rect.top));
    }

    // The menu opens at the reported point; a chosen entry arrives through OnCommand.
    void OnContextMenu(int x, int y) override {
        Report("CONTEXTMENU " + std::to_string(x) + " " + std::to_string(y));
        std::vector<MenuItem> items{
            {kFirstItem, u"First", false, false},
            {0, u"", false, false},
            {kSecondItem, u"Second", true, false},
        };
        Sys().TrackPopupMenu(items, POINT{x, y}, hWnd);
    }

    // Prints the low word of wParam, the command id: choosing First prints "COMMAND 10".
    int OnCommand(WPARAM wParam, LPARAM /*lParam*/) override {
        Report("COMMAND " + std::to_string(LoWord(wParam)));
        return 1;
    }

    // M, T and D each print one line after their action; all other keys do nothing.
    void OnKeyDown(int virtualKey) override {
        Platform& sys = Sys();
        switch (virtualKey) {
        case 'M': {
            int answer =
                sys.MessageBox(hWnd, u"Probe question?", u"Probe box", MB_YESNO | MB_ICONQUESTION);
            Report("MESSAGEBOX " + std::to_string(answer));
            break;
        }
        case 'T':
            topMost_ = !topMost_;
            // SWP_NOMOVE and SWP_NOSIZE make the zero position and size ignored, so only the
            // stacking order changes.
            sys.SetWindowPos(hWnd, topMost_ ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE);
            Report(std::string("TOPMOST ") + (topMost_ ? "1" : "0"));
            break;
        case 'D': {
            // Cleared first so a cancelled dialog reports an empty text, not the one from an
            // earlier dialog.
            g_dialogText.clear();
            std::intptr_t result = sys.DialogBox(ProbeDialog(), hWnd, ProbeDialogProc, 0);
            Report("DIALOG " + std::to_string(result) + " " + Narrow(g_dialogText));
            break;
        }
        default:
            break;
        }
    }

    int OnClose() override {
        Report("CLOSE");
        return 1;
    }

    void OnExit() override { Report("EXIT"); }

private:
    // Plain: opaque green with a darker grip strip. Layered: the left half
    // opaque red with a darker grip, the right half fully transparent.
    void ComposePicture() {
        // Starting from all zeros leaves the layered right half fully transparent without a branch
        // for it.
        picture_.assign(static_cast<std::size_t>(options_.width) * options_.height, 0);
        for (int y = 0; y < options_.height; ++y) {
            for (int x = 0; x < options_.width; ++x) {
                bool grip = y < kGripHeight;
                std::uint32_t pixel = 0;
                if (!options_.layered) {
                    pixel = grip ? 0xFF006000u : 0xFF00A000u;
                } else if (x < options_.width / 2) {
                    pixel = grip ? 0xFF800000u : 0xFFFF0000u;
                }
                // Rows are stored bottom-up: with height 150, picture row y = 0 goes to buffer row
                // 149, so the buffer's first row is the picture's bottom.
                picture_[static_cast<std::size_t>(options_.height - 1 - y) * options_.width + x] =
                    pixel;
            }
        }
    }

    // Points into picture_; it is valid only while picture_ keeps its size.
    PixelView View() const { return PixelView{picture_.data(), options_.width, options_.height}; }

    Options options_;
    std::vector<std::uint32_t> picture_;
    bool topMost_ = false;
};

// Each byte becomes one UTF-16 unit, so only ASCII names come through unchanged.
std::u16string Widen(const char* text) {
    return std::u16string(text, text + std::strlen(text));
}

// Unknown arguments are ignored. "--geometry 300x200+10+20" gives width 300, height 200, x 10, y
// 20, because %d takes the sign. Fields sscanf cannot match keep their defaults.
Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Advancing i keeps a value from being read as an option; a missing value gives "".
        auto next = [&] { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--layered") {
            options.layered = true;
        } else if (arg == "--topmost") {
            options.topMost = true;
        } else if (arg == "--request-close") {
            options.requestClose = true;
        } else if (arg == "--name") {
            options.name = Widen(next());
        } else if (arg == "--geometry") {
            std::sscanf(next(), "%dx%d%d%d", &options.width, &options.height, &options.x,
                        &options.y);
        }
    }
    return options;
}

} // namespace

// Exit code 2 means no desktop backend. With --request-close no window is made: the call asks a
// running probe of the same name to close and exits 0 if it answered, 1 if not.
int main(int argc, char** argv) {
    Options options = Parse(argc, argv);
    if (!SelectPlatform("desktop")) {
        std::fputs("lumi_desktop_probe: the desktop backend is not linked\n", stderr);
        return 2;
    }
    if (options.requestClose) {
        bool answered = Sys().RequestClose(options.name, options.name);
        Report(std::string("CLOSE-REQUESTED ") + (answered ? "1" : "0"));
        return answered ? 0 : 1;
    }
    int exitCode = RunApplication(new ProbeApp(options), nullptr, SW_SHOW);
    ReleasePlatform();
    return exitCode;
}
