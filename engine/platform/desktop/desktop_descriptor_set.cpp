#include "desktop_descriptor_set.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

DescriptorSet::~DescriptorSet() {
    if (epoll_ >= 0) {
        close(epoll_);
    }
}

bool DescriptorSet::Watch(std::span<const pollfd> descriptors) {
    if (epoll_ >= 0) {
        close(epoll_);
    }
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) {
        return false;
    }
    // One registration per descriptor: a list may name one twice.
    std::vector<pollfd> merged(descriptors.begin(), descriptors.end());
    std::sort(merged.begin(), merged.end(),
              [](const pollfd& a, const pollfd& b) { return a.fd < b.fd; });
    for (std::size_t i = 0; i < merged.size();) {
        epoll_event event{};
        event.data.fd = merged[i].fd;
        for (; i < merged.size() && merged[i].fd == event.data.fd; ++i) {
            // poll's and epoll's readiness bits are the same on Linux.
            event.events |= static_cast<std::uint32_t>(merged[i].events) &
                            (EPOLLIN | EPOLLPRI | EPOLLOUT | EPOLLRDHUP);
        }
        if (event.data.fd >= 0 && epoll_ctl(epoll_, EPOLL_CTL_ADD, event.data.fd, &event) != 0) {
            close(epoll_);
            epoll_ = -1;
            return false;
        }
    }
    return true;
}

int DescriptorSet::Wait(int timeoutMs) {
    epoll_event ready[8];
    return epoll_wait(epoll_, ready, 8, timeoutMs);
}
