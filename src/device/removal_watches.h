#pragma once
// RemovalWatches: the detection thread's watch over the interfaces it has reported,
// so it can wait long between passes while every one of them would wake it when it
// goes (see HidDevice::WatchRemoval), instead of probing them every 100 ms.

#include "device/hid_device.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct pollfd;

namespace tr70 {

class RemovalWatches {
public:
    // Brings the watches in line with the occupied slots (index, path): new nodes are
    // watched, nodes no longer occupied are let go. True when every occupied node is
    // watched.
    bool Update(const std::vector<std::pair<size_t, std::string>>& occupied);
    // Appends a pollfd per watched descriptor that has not fired yet.
    void AppendFds(std::vector<pollfd>* fds) const;
    // Marks the watches whose descriptor is in `ready` (revents set) as fired: each
    // wakes the thread once; after that its node counts as unwatched.
    void MarkFired(const std::vector<pollfd>& ready);

private:
    struct Watch {
        HidDevice::RemovalWatch removal;
        bool fired = false;
    };
    std::map<std::string, Watch> byNode_;
};

}  // namespace tr70
