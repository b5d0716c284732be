/*
 * Keeps one removal watch per hidraw node behind the occupied slots. Update adds and drops
 * watches, AppendFds feeds the unfired ones to poll, and MarkFired records which descriptors woke
 * it.
 */
#include "device/removal_watches.h"

#include "device/hid_backend.h"

#include <poll.h>

#include <set>

namespace tr70 {

bool RemovalWatches::Update(const std::vector<std::pair<size_t, std::string>>& occupied) {
    std::set<std::string> nodes;
    for (const auto& [index, path] : occupied) {
        std::string node;
        uint16_t collection = 0;
        if (!SplitHidPath(path, &node, &collection)) node = path;
        // Collections of one node share a single watch. A path that does not split is used whole
        // as its own key.
        if (nodes.insert(node).second && !byNode_.count(node))
            byNode_.emplace(node, Watch{HidDevice::WatchRemoval(path), false});
    }
    bool all = true;
    for (auto it = byNode_.begin(); it != byNode_.end();) {
        if (!nodes.count(it->first)) {
            it = byNode_.erase(it);
            continue;
        }
        // With nothing occupied the map empties and the result stays true.
        all = all && it->second.removal.watched && !it->second.fired;
        ++it;
    }
    return all;
}

void RemovalWatches::AppendFds(std::vector<pollfd>* fds) const {
    for (const auto& [node, watch] : byNode_)
        if (watch.removal.fd.Valid() && !watch.fired) fds->push_back({watch.removal.fd.Get(), POLLIN, 0});
}

void RemovalWatches::MarkFired(const std::vector<pollfd>& ready) {
    for (auto& [node, watch] : byNode_)
        for (const pollfd& fd : ready)
            if (fd.revents && fd.fd == watch.removal.fd.Get() && watch.removal.fd.Valid()) watch.fired = true;
}

}  // namespace tr70
