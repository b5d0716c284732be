#pragma once
// SimKeyboard: an emulated ZELKO TR70 keyboard plugged on the virtual HID bus, for the
// tr70-sim program and for tests that want the keyboard in their own process (real
// sockets, real threads).
//
// The keyboard is one USB interface ("<name>-if1", vendor 0C45, product 0520,
// interface 1) with four collections: keyboard, system control, consumer control
// (notifications) and the vendor command collection. Requests arrive on the bus's
// own thread and are answered there; memory persists across Unplug/Plug, as in a real
// keyboard's flash. The HidDevice paths are VendorPath() and ConsumerPath().
//
// Threads: every public member may be called from any thread; Start, Stop, Plug and
// Unplug must not be called from inside a bus callback (there are none to reach).

#include "tr70-sim/firmware.h"
#include "tr70-sim/sim_options.h"
#include "tr70-sim/trace_log.h"

#include "device/virtual_hid_bus.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

namespace tr70::sim {

class SimKeyboard {
public:
    explicit SimKeyboard(SimOptions options = {});
    ~SimKeyboard();  // Stop
    SimKeyboard(const SimKeyboard&) = delete;
    SimKeyboard& operator=(const SimKeyboard&) = delete;

    // Takes the memory from the state file when it exists (unless options.fresh),
    // opens the trace, writes the state file and plugs the interface. False with a
    // reason in *error (among them a state file that cannot be read, or that holds a
    // keyboard of another key count or macro size); a failed Start leaves nothing
    // plugged and the state file untouched.
    bool Start(std::string* error = nullptr);
    // Unplugs (sockets and sidecar removed) and closes the trace. Idempotent.
    void Stop();

    // Plugs the interface again after Unplug; true when already plugged.
    bool Plug(std::string* error = nullptr);
    // Removes the interface from the bus; a reply waiting for its delay is dropped.
    void Unplug();
    bool IsPlugged() const;

    // The keyboard's own profile keys: sets the active profile byte (0-4) and sends
    // notification 0x0402. False for a profile outside 0-4 (nothing changes then).
    bool SetActiveProfile(int profile);
    // Sends one consumer-collection report carrying `usage`. False while unplugged.
    bool Notify(uint16_t usage);

    // A copy of the whole memory, taken under the memory lock.
    FirmwareMemory Snapshot() const;
    // Vendor requests received since Start (the numbering of --fault).
    uint64_t RequestCount() const { return requests_.load(); }

    const SimOptions& Options() const { return options_; }
    std::string InterfaceName() const;  // "<name>-if1"
    std::string VendorPath() const;     // "vhid:<name>-if1#4"
    std::string ConsumerPath() const;   // "vhid:<name>-if1#3"

private:
    void OnOutput(std::span<const uint8_t> report);
    void Send(std::span<const uint8_t> report);
    // Waits the reply delay; false when an unplug cut it short.
    bool WaitReplyDelay();
    void SaveState();
    // The memory of an existing state file; true when there is none to take.
    bool LoadState(std::string* error);

    SimOptions options_;
    TraceLog trace_;

    mutable std::mutex memoryMutex_;
    Firmware firmware_;                     // guarded by memoryMutex_
    std::atomic<uint64_t> requests_{0};

    std::mutex stateFileMutex_;             // serialises state file rewrites

    // device_ is replaced by Plug/Unplug and used by Send; sendMutex_ is held while
    // plugging, so a request arriving before Plug returns still finds the device.
    mutable std::mutex sendMutex_;
    std::unique_ptr<VirtualHidDevice> device_;

    std::mutex delayMutex_;
    std::condition_variable delayWake_;
    bool unplugging_ = false;               // guarded by delayMutex_

    std::mutex lifecycleMutex_;             // serialises Start/Stop/Plug/Unplug
};

}  // namespace tr70::sim
