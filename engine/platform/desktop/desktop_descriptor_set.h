// A set of descriptors the idle wait blocks on between full looks at the
// toolkit's sources. An epoll set keeps its registrations between waits, so
// a wait costs the kernel one wait queue instead of one per descriptor.
#pragma once

#include <poll.h>

#include <span>

class DescriptorSet {
public:
    DescriptorSet() = default;
    DescriptorSet(const DescriptorSet&) = delete;
    DescriptorSet& operator=(const DescriptorSet&) = delete;
    ~DescriptorSet();

    // Registers these descriptors afresh (a descriptor may have been closed
    // and its number reused since the last time). False when epoll refused
    // one: the caller polls the list instead.
    bool Watch(std::span<const pollfd> descriptors);
    // Waits up to timeoutMs (negative: without a limit) for any descriptor
    // to be ready: its count, 0 on time-out, -1 on an interruption.
    int Wait(int timeoutMs);

private:
    int epoll_ = -1;
};
