/*
 * Runs the emulated keyboard on a virtual HID device. Start loads or creates the state file and
 * plugs the device. The bus calls OnOutput for each output report: it numbers vendor requests,
 * applies the fault plan or the firmware, saves state after an accepted write, waits out any reply
 * delay and sends. memoryMutex_ guards firmware_, sendMutex_ guards device_ and every send,
 * delayMutex_ guards unplugging_ for delay waits, lifecycleMutex_ serialises starting, plugging
 * and unplugging, and stateFileMutex_ serialises state-file writes.
 */
#include "tr70-sim/sim_keyboard.h"

#include "tr70-sim/report_descriptor.h"
#include "tr70-sim/state_file.h"

#include <chrono>
#include <filesystem>
#include <cstdio>

namespace tr70::sim {

namespace {
constexpr uint16_t kProfileChangedNotification = 0x0402;

// A report with the vendor id that answers nothing: every byte the host pairs a reply
// by (command, length, offset) and the status differ from the request's.
Report GarbageReply(const Report& request) {
    // The 0x5A XOR changes the command, length and low offset byte, so none of them equals the
    // request's. No checksum is stored, so those bytes stay 0xA5, and so does the high offset
    // byte.
    Report reply{};
    reply.fill(0xA5);
    reply[kReportIdByte] = kVendorReportId;
    reply[kCommandByte] = uint8_t(request[kCommandByte] ^ 0x5A);
    reply[kLengthByte] = uint8_t(request[kLengthByte] ^ 0x5A);
    reply[kOffsetByte] = uint8_t(request[kOffsetByte] ^ 0x5A);
    reply[kStatusByte] = 0x5A;
    return reply;
}
}  // namespace

SimKeyboard::SimKeyboard(SimOptions options)
    : options_(std::move(options)),
      firmware_(FactoryMemory(options_.keyCount, options_.macroBlocks)) {}

SimKeyboard::~SimKeyboard() { Stop(); }

std::string SimKeyboard::InterfaceName() const { return options_.name + "-if1"; }

std::string SimKeyboard::VendorPath() const {
    // A name of "kb" gives the prefix followed by "kb-if1#4".
    return kVirtualPathPrefix + InterfaceName() + "#" + std::to_string(kVendorCollection);
}

std::string SimKeyboard::ConsumerPath() const {
    return kVirtualPathPrefix + InterfaceName() + "#" + std::to_string(kConsumerCollection);
}

bool SimKeyboard::LoadState(std::string* error) {
    std::error_code ec;
    // A fresh start, no state file, or a file that does not exist (a failed existence check counts
    // as absent) leaves the factory memory in place and counts as success.
    if (options_.fresh || options_.stateFile.empty() || !std::filesystem::exists(options_.stateFile, ec)) return true;
    auto fail = [&](const std::string& why) {
        if (error) *error = "state file " + options_.stateFile + ": " + why + " (--fresh starts from factory memory)";
        return false;
    };
    std::string why;
    const auto memory = ReadStateFile(options_.stateFile, &why);
    if (!memory) return fail(why);
    // The file must hold a keyboard of the same key-slot and macro-block counts as the command
    // line asks for; otherwise loading fails.
    if (memory->KeyCount() != options_.keyCount || memory->info[info::kMacroBlocks] != options_.macroBlocks)
        return fail("holds a keyboard of " + std::to_string(memory->KeyCount()) + " key slots and " +
                    std::to_string(memory->info[info::kMacroBlocks]) + " macro blocks, not " +
                    std::to_string(options_.keyCount) + " and " + std::to_string(options_.macroBlocks));
    std::lock_guard lock(memoryMutex_);
    // Swapping the firmware under memoryMutex_ keeps Snapshot from seeing a half-assigned memory.
    firmware_ = Firmware(*memory);
    return true;
}

bool SimKeyboard::Start(std::string* error) {
    {
        std::lock_guard lock(lifecycleMutex_);
        if (!LoadState(error)) return false;
        if (!options_.traceFile.empty() && !trace_.Open(options_.traceFile, error)) return false;
        // The current memory, loaded or factory, is written at once, so the state file exists and
        // matches before the device is plugged.
        if (!options_.stateFile.empty()) {
            std::lock_guard stateLock(stateFileMutex_);
            if (!WriteStateFile(options_.stateFile, Snapshot(), error)) {
                // Closing the trace here means a failed start leaves no trace file open.
                trace_.Close();
                return false;
            }
        }
    }
    // Plug takes lifecycleMutex_ itself, so it runs only after the scope above has released it.
    if (Plug(error)) return true;
    trace_.Close();
    return false;
}

void SimKeyboard::Stop() {
    Unplug();
    trace_.Close();
}

bool SimKeyboard::Plug(std::string* error) {
    std::lock_guard lifecycle(lifecycleMutex_);
    {
        std::lock_guard lock(delayMutex_);
        // Clearing the flag lets reply delays wait again after a replug.
        unplugging_ = false;
    }
    std::lock_guard lock(sendMutex_);
    // Already plugged: true without making a second device.
    if (device_) return true;

    VirtualHidConfig config;
    config.name = InterfaceName();
    config.vendorId = kVendorId;
    config.productId = kProductId;
    config.version = options_.version;
    config.interfaceNumber = kInterfaceNumber;
    const auto descriptor = Tr70ReportDescriptor();
    config.reportDescriptor.assign(descriptor.begin(), descriptor.end());
    // The noaccept fault plugs a device that never accepts a handle.
    config.acceptsHandles = !options_.faults.NeverAccepts();

    std::string why;
    device_ = VirtualHidDevice::Plug(
        config, [this](std::span<const uint8_t> report) { OnOutput(report); }, &why);
    if (!device_ && error) *error = "cannot plug " + config.name + ": " + why;
    return device_ != nullptr;
}

void SimKeyboard::Unplug() {
    std::lock_guard lifecycle(lifecycleMutex_);
    {
        std::lock_guard lock(delayMutex_);
        // The flag is set before notify_all, so an OnOutput waiting out a delay wakes, sees it and
        // drops its reply.
        unplugging_ = true;
    }
    delayWake_.notify_all();
    std::unique_ptr<VirtualHidDevice> device;
    {
        std::lock_guard lock(sendMutex_);
        // After device_ is moved out under sendMutex_, Send and Notify find it null and send
        // nothing.
        device = std::move(device_);
    }
    // Outside sendMutex_: unplugging waits for the bus thread, which may be in Send.
    if (device) device->Unplug();
}

bool SimKeyboard::IsPlugged() const {
    std::lock_guard lock(sendMutex_);
    return device_ != nullptr;
}

bool SimKeyboard::SetActiveProfile(int profile) {
    {
        std::lock_guard lock(memoryMutex_);
        if (!firmware_.SetActiveProfile(profile)) return false;
    }
    // The state file is written before the profile-change notification is sent.
    SaveState();
    Notify(kProfileChangedNotification);
    return true;
}

bool SimKeyboard::Notify(uint16_t usage) {
    // A consumer report: report id, then the usage low byte first, so 0x0402 is sent as 02 04.
    const uint8_t report[] = {kConsumerReportId, uint8_t(usage), uint8_t(usage >> 8)};
    std::lock_guard lock(sendMutex_);
    if (!device_) return false;
    trace_.Notification(report);
    device_->SendInput(report);
    return true;
}

FirmwareMemory SimKeyboard::Snapshot() const {
    std::lock_guard lock(memoryMutex_);
    return firmware_.Memory();
}

void SimKeyboard::Send(std::span<const uint8_t> report) {
    std::lock_guard lock(sendMutex_);
    if (!device_) return;
    // Only replies that actually go out are traced.
    trace_.Reply(report);
    device_->SendInput(report);
}

bool SimKeyboard::WaitReplyDelay() {
    std::unique_lock lock(delayMutex_);
    const int ms = options_.faults.DelayMs();
    if (ms > 0)
        delayWake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return unplugging_; });
    // False tells OnOutput the device is going away and the reply must be dropped.
    return !unplugging_;
}

void SimKeyboard::SaveState() {
    if (options_.stateFile.empty()) return;
    std::lock_guard lock(stateFileMutex_);
    std::string error;
    // A failed save is only reported on stderr; the request is still answered.
    if (!WriteStateFile(options_.stateFile, Snapshot(), &error))
        std::fprintf(stderr, "tr70-sim: %s\n", error.c_str());
}

void SimKeyboard::OnOutput(std::span<const uint8_t> bytes) {
    // The keyboard collection's LED reports also arrive here; only id 4 is a command.
    if (bytes.empty() || bytes[kReportIdByte] != kVendorReportId) return;
    const Report request = ToReport(bytes);
    // Every id-4 report is counted before any fault applies, so the first one is request 1, which
    // matches the numbering of KIND@N specs.
    const uint64_t number = ++requests_;
    trace_.Request(request);

    const RequestFaults faults = options_.faults.For(number);
    FirmwareReply result;
    // A status fault takes precedence over garbage, and in both of these cases the firmware is not
    // called, so memory stays unchanged.
    if (faults.status) {
        result.report = StatusReply(request, *faults.status);
    } else if (options_.faults.Garbage()) {
        result.report = GarbageReply(request);
    } else {
        std::lock_guard lock(memoryMutex_);
        result = firmware_.Handle(request);
    }
    // Saved before the reply goes out: whoever got the reply finds the file current.
    if (result.memoryChanged) SaveState();

    if (!WaitReplyDelay()) return;
    if (faults.strayEcho) {
        // The stray reply starts from an accepted reply and only then gets the XOR-ed command
        // byte, so its checksum must be stored again.
        Report stray = StatusReply(request, status::kAccepted);
        stray[kCommandByte] = StrayEchoCommand(request[kCommandByte]);
        StoreChecksum(stray);
        Send(stray);
    }
    // With noreply or silent the request has still been carried out and saved; only the reply is
    // dropped.
    if (!faults.noReply && !options_.faults.Silent()) Send(result.report);
}

}  // namespace tr70::sim
