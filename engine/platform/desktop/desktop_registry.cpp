// The desktop backend's entry for the platform registry, which names it
// without depending on Qt: the core over the Qt driver.
#include "desktop_platform.h"

#include "platform/core/core_platform.h"

std::unique_ptr<Platform> CreateDesktopPlatform() {
    return std::make_unique<CorePlatform>(std::make_unique<DesktopPlatform>());
}
