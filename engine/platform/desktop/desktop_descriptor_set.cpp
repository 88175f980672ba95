#include "desktop_descriptor_set.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

DescriptorSet::~DescriptorSet() {
    if (epoll_ >= 0) {
        close(epoll_);
    }
}

namespace {

// One registration per descriptor, in ascending order: a list may name one
// twice.
std::vector<epoll_event> OnePerDescriptor(std::span<const pollfd> descriptors) {
    std::vector<epoll_event> events;
    for (const pollfd& descriptor : descriptors) {
        if (descriptor.fd < 0) {
            continue;
        }
        epoll_event event{};
        event.data.fd = descriptor.fd;
        // poll's and epoll's readiness bits are the same on Linux.
        event.events = static_cast<std::uint32_t>(descriptor.events) &
                       (EPOLLIN | EPOLLPRI | EPOLLOUT | EPOLLRDHUP);
        events.push_back(event);
    }
    std::sort(events.begin(), events.end(),
              [](const epoll_event& a, const epoll_event& b) { return a.data.fd < b.data.fd; });
    std::vector<epoll_event> merged;
    for (const epoll_event& event : events) {
        if (!merged.empty() && merged.back().data.fd == event.data.fd) {
            merged.back().events |= event.events;
        } else {
            merged.push_back(event);
        }
    }
    return merged;
}

} // namespace

// The set is kept and brought up to date rather than made anew: closing an
// epoll descriptor and registering everything again costs many times what
// checking each registration does, and a full look at the toolkit's sources
// comes twice a second.
bool DescriptorSet::Watch(std::span<const pollfd> descriptors) {
    if (epoll_ < 0) {
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
        if (epoll_ < 0) {
            return false;
        }
    }
    std::vector<epoll_event> merged = OnePerDescriptor(descriptors);
    for (int fd : registered_) {
        auto kept = std::lower_bound(
            merged.begin(), merged.end(), fd,
            [](const epoll_event& event, int number) { return event.data.fd < number; });
        if (kept == merged.end() || kept->data.fd != fd) {
            // Fails harmlessly when the registration went with its file.
            epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
        }
    }
    registered_.clear();
    for (epoll_event& event : merged) {
        int fd = event.data.fd;
        // A registration belongs to the file the number named then: after
        // the number was reused it is not found, and the new file is added.
        // One left behind for a file still open elsewhere can only end a
        // wait early.
        if (epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event) != 0 &&
            (errno != ENOENT || epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0)) {
            // Started afresh next time, so no registration is left unknown.
            close(epoll_);
            epoll_ = -1;
            registered_.clear();
            return false;
        }
        registered_.push_back(fd);
    }
    return true;
}

int DescriptorSet::Wait(int timeoutMs) {
    epoll_event ready[8];
    return epoll_wait(epoll_, ready, 8, timeoutMs);
}
