// Native windows are the core's records here: what remains is recording
// presented frames and moving a window by the scripted system move.
#include "headless_driver.h"

#include <algorithm>

namespace {

constexpr std::size_t kFramesKept = 8;
// The base units of an 8-point dialog font.
constexpr DialogBaseUnits kDialogBaseUnits{6, 13};

} // namespace

HeadlessDriver::HeadlessDriver() = default;

HeadlessDriver::~HeadlessDriver() {
    if (!ownedRoot_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(ownedRoot_, ignored);
    }
}

DriverCapabilities HeadlessDriver::Capabilities() {
    return DriverCapabilities{true, trayAvailable_, audio_.Present()};
}

void HeadlessDriver::DestroyNative(CoreWindow& window) {
    trays_.erase(window.handle);
    layeredShown_.erase(window.handle);
    std::erase_if(closeListeners_,
                  [&window](const auto& entry) { return entry.second == window.handle; });
}

DialogBaseUnits HeadlessDriver::BaseUnitsOf(const DialogTemplate& /*dialog*/) {
    return kDialogBaseUnits;
}

void HeadlessDriver::KeepFrame(PresentedFrame frame) {
    frames_.push_back(std::move(frame));
    if (frames_.size() > kFramesKept) {
        frames_.pop_front();
    }
    ++presentedCount_;
}

bool HeadlessDriver::BlitPlain(CoreWindow& window, int x, int y, const PixelView& picture) {
    PresentedFrame frame{window.handle, false, POINT{x, y}, picture.width, picture.height, {}};
    frame.pixels.assign(picture.bits, picture.bits + std::size_t(picture.width) * picture.height);
    KeepFrame(std::move(frame));
    return true;
}

bool HeadlessDriver::BlitLayered(CoreWindow& window, const PixelView& premultiplied,
                                 const RECT& dirty) {
    PresentedFrame& shown = layeredShown_[window.handle];
    shown.window = window.handle;
    shown.layered = true;
    shown.at = POINT{window.rect.left, window.rect.top};
    shown.dirty = dirty;
    const int width = premultiplied.width;
    if (shown.width != width || shown.height != premultiplied.height) {
        shown.width = width;
        shown.height = premultiplied.height;
        shown.dirty = RECT{0, 0, width, premultiplied.height};
        shown.pixels.assign(std::size_t(width) * premultiplied.height, 0);
    }
    // Only the dirty rows and columns are taken, as a native layered window
    // would, so a present that understates its dirty area shows stale pixels.
    for (int y = shown.dirty.top; y < shown.dirty.bottom; ++y) {
        std::size_t row = std::size_t(premultiplied.height - 1 - y) * width;
        std::copy(premultiplied.bits + row + shown.dirty.left,
                  premultiplied.bits + row + shown.dirty.right,
                  shown.pixels.begin() + static_cast<std::ptrdiff_t>(row + shown.dirty.left));
    }
    KeepFrame(shown);
    return true;
}

void HeadlessDriver::RunSystemMove(CoreWindow& window, ModalRun& run) {
    HWND handle = window.handle;
    POINT offset{};
    if (!moves_.empty()) {
        offset = moves_.front();
        moves_.pop_front();
    }
    if (!HoldModal(run)) {
        return;
    }
    // The run dispatched messages: the window may be gone.
    if (core_->Find(handle) != nullptr) {
        RECT& rect = window.rect;
        rect = RECT{rect.left + offset.x, rect.top + offset.y, rect.right + offset.x,
                    rect.bottom + offset.y};
    }
    Note("SystemMove", offset.x, offset.y);
}
