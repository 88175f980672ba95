// The idle wait over the toolkit's own event sources. Qt's event loop costs
// far more per wake than the frame it paces, so a frame that only needs the
// time to pass waits on the same sources Qt would wait on, and Qt is entered
// only when one of them has something for it.
#pragma once

enum class ToolkitWait {
    TimedOut,     // nothing arrived for the toolkit: the caller's time is due
    EventsReady,  // the toolkit has events to process
    NotSupported, // the toolkit's loop is not the one this wait knows
};

// Waits up to timeoutMs (negative: without a limit) for the toolkit's
// sources. Runs on the GUI thread. While the toolkit does nothing between
// waits, most waits only poll the descriptors the last full look at its
// sources found; a full look comes at least twice a second.
ToolkitWait WaitForToolkitEvents(int timeoutMs);
