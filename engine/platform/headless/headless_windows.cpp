// Native windows are the core's records here: what remains is recording
// presented frames and moving a window by the scripted system move.
#include "headless_driver.h"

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

bool HeadlessDriver::BlitLayered(CoreWindow& window, const PixelView& premultiplied) {
    PresentedFrame frame{
        window.handle,        true, POINT{window.rect.left, window.rect.top}, premultiplied.width,
        premultiplied.height, {}};
    frame.pixels.assign(premultiplied.bits, premultiplied.bits + std::size_t(premultiplied.width) *
                                                                     premultiplied.height);
    KeepFrame(std::move(frame));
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
