/*
 * Opens one collection by splitting its path into node and collection number and parsing the
 * node's report descriptor. The chosen collection's layout sets the report-id filter of the
 * backend handle and drives the unpacking of input reports. The open node lives in a shared
 * HidBackendHandle that is swapped under handleMutex_, so each transfer keeps its own reference. A
 * process-wide set of node#collection keys backs the exclusive flag of Open.
 */
#include "device/hid_device.h"

#include "device/hid_backend.h"
#include "device/hidraw_backend.h"
#include "device/vhid_client.h"

#include <cerrno>
#include <set>

namespace tr70 {

namespace {

// Collections opened exclusively by this process.
class ExclusiveRegistry {
public:
    // insert returns false for a key already present, so a second exclusive claim of the same node
    // and collection fails until Release.
    bool Claim(const std::string& key) {
        std::lock_guard lock(mutex_);
        return keys_.insert(key).second;
    }
    void Release(const std::string& key) {
        std::lock_guard lock(mutex_);
        keys_.erase(key);
    }

private:
    std::mutex mutex_;
    std::set<std::string> keys_;
};

ExclusiveRegistry& Exclusives() {
    static ExclusiveRegistry registry;
    return registry;
}

}  // namespace

HidDevice::HidDevice() = default;

HidDevice::~HidDevice() {
    Close();
    FreePaths();
}

bool HidDevice::Enumerate() {
    interfaces_.clear();
    cursor_ = 0;
    const bool ok = EnumerateHidraw(&interfaces_);
    // Only the hidraw result is returned; virtual entries are appended after the hidraw ones.
    EnumerateVirtual(&interfaces_);
    return ok;
}

std::optional<std::string> HidDevice::NextPath() {
    if (cursor_ >= interfaces_.size()) return std::nullopt;
    return interfaces_[cursor_++].path;
}

void HidDevice::FreePaths() {
    interfaces_.clear();
    interfaces_.shrink_to_fit();
    cursor_ = 0;
}

bool HidDevice::Open(const std::string& path, bool read, bool write, bool /*overlapped*/, bool exclusive) {
    Close();
    lastOpenError_ = 0;
    // An error of 0 becomes ENODEV, so a failed Open always leaves a nonzero LastOpenError.
    auto fail = [this](int error) {
        lastOpenError_ = error ? error : ENODEV;
        return false;
    };

    std::string node;
    uint16_t collection = 0;
    if (!SplitHidPath(path, &node, &collection)) return fail(EINVAL);
    const bool isVirtual = IsVirtualNode(node);
    int error = 0;
    const auto info = isVirtual ? VirtualNodeInfo(node, &error) : HidrawNodeInfo(node, &error);
    if (!info) return fail(error);
    auto descriptor = HidReportDescriptor::Parse(info->reportDescriptor);
    // SplitHidPath never yields 0, so collection - 1 stays in range; a descriptor with 3
    // collections accepts #1 to #3 and rejects #4.
    if (!descriptor || collection > descriptor->collections.size()) return fail(ENODEV);
    HidCollectionInfo& layout = descriptor->collections[collection - 1];

    const std::string key = node + "#" + std::to_string(collection);
    // The key is claimed before the node is opened and released on each later failure, so a failed
    // Open never leaves it registered.
    if (exclusive && !Exclusives().Claim(key)) return fail(EBUSY);

    int fd = -1;
    if (read || write) {
        fd = isVirtual ? ConnectVirtual(node, &error, openTimeoutMs_) : OpenHidraw(node, read, write, &error);
        if (fd < 0) {
            if (exclusive) Exclusives().Release(key);
            return fail(error);
        }
    }
    auto handle = std::make_shared<HidBackendHandle>(
        fd, read, write, HidBackendHandle::Filter{descriptor->usesReportIds, layout.inputReportIds});
    if (!handle->Valid()) {
        if (exclusive) Exclusives().Release(key);
        // The handle goes out of scope here and its destructor closes the fd already opened.
        return fail(errno);
    }

    // Members change only after every step has succeeded, so a failed Open leaves the object as
    // Close left it.
    path_ = path;
    caps_ = layout.caps;
    attributes_ = info->attributes;
    interfaceNumber_ = info->interfaceNumber;
    collectionNumber_ = collection;
    usesReportIds_ = descriptor->usesReportIds;
    inputData_ = BuildDataEntries(layout, HidReportKind::kInput);
    collection_ = std::move(layout);
    if (exclusive) exclusiveKey_ = key;
    std::lock_guard lock(handleMutex_);
    handle_ = std::move(handle);
    return true;
}

void HidDevice::Close() {
    std::shared_ptr<HidBackendHandle> old;
    {
        std::lock_guard lock(handleMutex_);
        // The handle is taken out under the lock, so a new transfer finds null at once, while
        // Cancel runs outside the lock.
        old = std::move(handle_);
    }
    // Wake a waiting transfer first; the descriptor closes when it has left.
    if (old) old->Cancel();
    if (!exclusiveKey_.empty()) {
        Exclusives().Release(exclusiveKey_);
        exclusiveKey_.clear();
    }
    path_.clear();
    caps_ = {};
    attributes_ = {};
    interfaceNumber_ = 0;
    collectionNumber_ = 0;
    usesReportIds_ = false;
    collection_.reset();
    inputData_.clear();
}

bool HidDevice::IsOpen() const { return CurrentHandle() != nullptr; }

std::shared_ptr<HidBackendHandle> HidDevice::CurrentHandle() const {
    std::lock_guard lock(handleMutex_);
    return handle_;
}

int HidDevice::Read(size_t length, size_t* bytesRead, uint8_t* buffer, int timeoutMs) {
    if (bytesRead) *bytesRead = 0;
    const auto handle = CurrentHandle();
    return handle ? handle->Read(length, bytesRead, buffer, timeoutMs) : 0;
}

int HidDevice::Write(size_t length, size_t* bytesWritten, const uint8_t* buffer, int timeoutMs) {
    if (bytesWritten) *bytesWritten = 0;
    const auto handle = CurrentHandle();
    return handle ? handle->Write(length, bytesWritten, buffer, timeoutMs) : 0;
}

bool HidDevice::Unpack(const uint8_t* report, size_t length) {
    if (!collection_ || !report) return false;
    return UnpackReport(*collection_, usesReportIds_, std::span<const uint8_t>(report, length), inputData_);
}

bool HidDevice::Probe(const std::string& path) {
    std::string node;
    uint16_t collection = 0;
    if (!SplitHidPath(path, &node, &collection)) return false;
    return IsVirtualNode(node) ? ProbeVirtual(node) : ProbeHidraw(node);
}

HidDevice::RemovalWatch HidDevice::WatchRemoval(const std::string& path) {
    std::string node;
    uint16_t collection = 0;
    if (!SplitHidPath(path, &node, &collection)) return {};
    // A hidraw node counts as watched with an empty fd, because its removal shows in
    // HidChangeWatch.
    if (!IsVirtualNode(node)) return {true, OwnedFd()};
    OwnedFd exit(WatchVirtualOwnerExit(node));
    const bool watched = exit.Valid();
    return {watched, std::move(exit)};
}

}  // namespace tr70
