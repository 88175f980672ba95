// A set of descriptors the idle wait blocks on between full looks at the
// toolkit's sources. An epoll set keeps its registrations between waits, so
// a wait costs the kernel one wait queue instead of one per descriptor.
#pragma once

#include <poll.h>

#include <span>
#include <vector>

class DescriptorSet {
public:
    DescriptorSet() = default;
    DescriptorSet(const DescriptorSet&) = delete;
    DescriptorSet& operator=(const DescriptorSet&) = delete;
    ~DescriptorSet();

    // Makes the set watch exactly these descriptors. Each one is checked
    // again, as its number may have been closed and reused since the last
    // time. False when epoll refused one: the caller polls the list instead.
    bool Watch(std::span<const pollfd> descriptors);
    // Waits up to timeoutMs (negative: without a limit) for any descriptor
    // to be ready: its count, 0 on time-out, -1 on an interruption.
    int Wait(int timeoutMs);

private:
    int epoll_ = -1;
    std::vector<int> registered_; // ascending
};
