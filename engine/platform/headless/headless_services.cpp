// Tray icons, instance locks, close requests and paths.
#include "headless_driver.h"

#include <atomic>
#include <unistd.h>

// One icon per window: adding again replaces the earlier tip and callback. When the tray is
// unavailable, nothing is stored.
bool HeadlessDriver::AddTrayIcon(HWND window, UINT callbackMessage, int iconId,
                                 std::u16string_view tip) {
    if (!trayAvailable_) {
        return false;
    }
    trays_[window] = TrayIcon{callbackMessage, iconId, std::u16string(tip)};
    return true;
}

// True only when the window had an icon.
bool HeadlessDriver::RemoveTrayIcon(HWND window) {
    return trays_.erase(window) != 0;
}

std::optional<HeadlessDriver::TrayIcon> HeadlessDriver::Tray(HWND window) const {
    auto it = trays_.find(window);
    if (it == trays_.end()) {
        return std::nullopt;
    }
    return it->second;
}

// A name is refused if it is held elsewhere or already held here, so a second acquire of the same
// name in one backend fails too.
bool HeadlessDriver::AcquireInstanceLock(std::u16string_view name) {
    std::u16string key(name);
    if (locksElsewhere_.contains(key) || locksHere_.contains(key)) {
        return false;
    }
    locksHere_.insert(key);
    return true;
}

void HeadlessDriver::HoldInstanceLockElsewhere(std::u16string_view name) {
    locksElsewhere_.insert(std::u16string(name));
}

void HeadlessDriver::ReleaseInstanceLockElsewhere(std::u16string_view name) {
    locksElsewhere_.erase(std::u16string(name));
}

// Registering the same class and title again replaces the earlier callback.
void HeadlessDriver::AddPeerWindow(std::u16string_view className, std::u16string_view title,
                                   std::function<void()> onCloseRequest) {
    peers_[{std::u16string(className), std::u16string(title)}] = std::move(onCloseRequest);
}

// Peers are tried before this program's own listeners. The callback is moved out and erased before
// it is called, so each peer answers one request. The callback may also register itself again
// without that entry being erased after it. A listener stays registered, and its result is whether
// the post succeeded.
bool HeadlessDriver::RequestClose(std::u16string_view className, std::u16string_view title) {
    Names key{className, title};
    if (auto peer = peers_.find(key); peer != peers_.end()) {
        auto onClose = std::move(peer->second);
        peers_.erase(peer);
        onClose();
        return true;
    }
    if (auto listener = closeListeners_.find(key); listener != closeListeners_.end()) {
        return core_->Post(listener->second, WM_CLOSE, 0, 0);
    }
    return false;
}

// A later window with the same class and title takes the names over; this always succeeds.
bool HeadlessDriver::ListenForCloseRequests(HWND window, std::u16string_view className,
                                            std::u16string_view title) {
    closeListeners_[{std::u16string(className), std::u16string(title)}] = window;
    return true;
}

// Once executablePath_ is non-empty, EnsurePaths leaves all four paths alone.
void HeadlessDriver::SetPaths(std::u16string executable, std::u16string dataHome,
                              std::u16string configHome, std::u16string runtimeDir) {
    executablePath_ = std::move(executable);
    dataHome_ = std::move(dataHome);
    configHome_ = std::move(configHome);
    runtimeDir_ = std::move(runtimeDir);
}

// Only an empty executable path triggers the temporary tree. The folder name joins the process id
// with a process-wide counter, so pid 4242 with the counter at 2 gives a name ending in -4242-2.
// The executable path names a file under bin; only the four folders are created.
void HeadlessDriver::EnsurePaths() {
    if (!executablePath_.empty()) {
        return;
    }
    // A private folder tree per backend, so parallel tests never share files.
    static std::atomic<unsigned> counter{0};
    ownedRoot_ = std::filesystem::temp_directory_path() /
                 ("lumi-headless-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    for (const char* sub : {"bin", "data", "config", "runtime"}) {
        std::filesystem::create_directories(ownedRoot_ / sub);
    }
    auto text = [this](const char* sub) { return (ownedRoot_ / sub).u16string(); };
    SetPaths(text("bin") + u"/LumiHeadless", text("data"), text("config"), text("runtime"));
}

// Each path getter runs EnsurePaths first, so whichever is asked first creates the tree.
std::u16string HeadlessDriver::ExecutablePath() {
    EnsurePaths();
    return executablePath_;
}

std::u16string HeadlessDriver::DataHome() {
    EnsurePaths();
    return dataHome_;
}

std::u16string HeadlessDriver::ConfigHome() {
    EnsurePaths();
    return configHome_;
}

std::u16string HeadlessDriver::RuntimeDir() {
    EnsurePaths();
    return runtimeDir_;
}
