// The headless backend: the window-system core over the headless driver,
// one object that tests script and inspect.
#pragma once

#include "headless_driver.h"
#include "platform/core/core_platform.h"

class HeadlessPlatform final : public HeadlessDriver, public CorePlatform {
public:
    using WindowRecord = CoreWindow;

    HeadlessPlatform() : CorePlatform(static_cast<HeadlessDriver&>(*this)) {
        BindCore(*this);
        SetCallLog(&CallLog());
    }

    // The driver offers these under the seam's names; a caller of the
    // backend means the seam's operation, which the core serves.
    using CorePlatform::AcquireInstanceLock;
    using CorePlatform::AddTrayIcon;
    using CorePlatform::ClipCursor;
    using CorePlatform::ConfigHome;
    using CorePlatform::DataHome;
    using CorePlatform::ExecutablePath;
    using CorePlatform::GetCursorPos;
    using CorePlatform::GetDisplayMode;
    using CorePlatform::GetLocalTime;
    using CorePlatform::GetSystemMetrics;
    using CorePlatform::IsKeyDown;
    using CorePlatform::ListenForCloseRequests;
    using CorePlatform::RemoveTrayIcon;
    using CorePlatform::RequestClose;
    using CorePlatform::RuntimeDir;
    using CorePlatform::Sleep;
    using CorePlatform::TimeGetTime;

    // The virtual output of headless_audio.h, for the core and for tests.
    HeadlessAudioDevice& Audio() override { return HeadlessDriver::Audio(); }
};
