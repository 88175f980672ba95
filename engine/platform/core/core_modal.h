// The core's modal run, shared by the files that start one.
#pragma once

#include "core_platform.h"

#include <algorithm>
#include <initializer_list>

// One modal run: it belongs to its owner (and to the dialog it runs, if
// any) and is abandoned when one of them is destroyed, when the display is
// lost, or when the program starts quitting during the run, as the
// original platform's modal loops end.
class CorePlatform::Modal final : public ModalRun {
public:
    Modal(CorePlatform& core, std::initializer_list<HWND> belongsTo)
        : core_(core), quitAtStart_(core.quitCode_.has_value()) {
        for (HWND window : belongsTo) {
            if (window != nullptr) {
                belongsTo_.push_back(window);
            }
        }
    }

    bool Until(const std::function<bool()>& done) override {
        for (;;) {
            core_.PumpModal();
            if (done()) {
                return true;
            }
            if (Abandoned()) {
                abandoned_ = true;
                return false;
            }
            core_.driver_.WaitEvents(core_.NextTimedPost());
        }
    }

    // The run ended before the user answered: the answer is "dismissed".
    bool WasAbandoned() const { return abandoned_; }

private:
    bool Abandoned() const {
        return core_.lost_ || (!quitAtStart_ && core_.quitCode_) ||
               std::any_of(belongsTo_.begin(), belongsTo_.end(),
                           [this](HWND window) { return core_.Find(window) == nullptr; });
    }

    CorePlatform& core_;
    bool quitAtStart_;
    bool abandoned_ = false;
    std::vector<HWND> belongsTo_;
};
