#pragma once
// TrackedChannel: the command channel as the device objects use it. Every command
// passes through here and is forwarded unchanged; the first result other than 1
// since the last ResetStatus() is kept.
//
// The synchronising operations ignore the results of their individual commands and
// return fixed values; FirstFailure() lets a caller that needs to know (tr70ctl maps
// it to an exit code) still learn whether the keyboard confirmed everything.
//
// Threads: the forwarding members are as thread-safe as CommandChannel; the status is
// an atomic, so a reader on another thread sees a whole value.

#include "device/command_channel.h"

#include <atomic>
#include <cstdint>
#include <span>

namespace tr70 {

class TrackedChannel {
public:
    explicit TrackedChannel(CommandChannel& channel) : channel_(channel) {}

    bool IsOpened() const { return channel_.IsOpened(); }
    bool SlowMode() const { return channel_.SlowMode(); }
    void SetHeld(bool on) { channel_.SetHeld(on); }
    bool SetAreaSize(uint16_t size) { return channel_.SetAreaSize(size); }
    uint16_t AreaSize() const { return channel_.AreaSize(); }

    int BeginTransfer() { return Track(channel_.BeginTransfer()); }
    int EndTransfer() { return Track(channel_.EndTransfer()); }
    int ReadDeviceInfo(std::span<uint8_t> out) { return Track(channel_.ReadDeviceInfo(out)); }
    int ReadParameters(std::span<uint8_t> buffer, uint16_t offset) {
        return Track(channel_.ReadParameters(buffer, offset));
    }
    int WriteParameters(std::span<const uint8_t> data, uint16_t offset) {
        return Track(channel_.WriteParameters(data, offset));
    }
    int ReadKeyMap(std::span<uint8_t> buffer) { return Track(channel_.ReadKeyMap(buffer)); }
    int WriteKeyMap(std::span<const uint8_t> data, int profile) {
        return Track(channel_.WriteKeyMap(data, profile));
    }
    int ReadKeyExtra(std::span<uint8_t> buffer) { return Track(channel_.ReadKeyExtra(buffer)); }
    int WriteShort(std::span<const uint8_t> data, uint16_t offset) {
        return Track(channel_.WriteShort(data, offset));
    }
    int WriteMacros(std::span<const uint8_t> image) { return Track(channel_.WriteMacros(image)); }
    // Not tracked: the power display polls on its own and must not colour the result
    // of the operation that happens to run around it.
    int ReadShortUntracked(std::span<uint8_t> buffer, uint16_t offset) {
        return channel_.ReadShort(buffer, offset);
    }

    // 1 while every command since the last reset succeeded, else the first failure.
    int FirstFailure() const { return firstFailure_.load(); }
    void ResetStatus() { firstFailure_.store(kCommandOk); }
    // Failed commands so far; an operation compares the count before and after to
    // learn whether the keyboard confirmed all of its own commands.
    uint64_t FailureCount() const { return failures_.load(); }

private:
    int Track(int result) {
        int expected = kCommandOk;
        if (result != kCommandOk) {
            firstFailure_.compare_exchange_strong(expected, result);
            failures_.fetch_add(1);
        }
        return result;
    }

    CommandChannel& channel_;
    std::atomic<int> firstFailure_{kCommandOk};
    std::atomic<uint64_t> failures_{0};
};

}  // namespace tr70
