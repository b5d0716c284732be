#pragma once
// The emulated keyboard's firmware: answers one command request with one reply and
// keeps the memory areas. No threads, no I/O: the caller serialises access.
//
// Rules (the same for every command):
//   - a request whose checksum (bytes 1-2) is wrong, or whose command is unknown, is
//     answered with status 0xFF and changes nothing;
//   - a chunk longer than 56 bytes, or an offset + length beyond the addressed area,
//     is answered with status 0xFE and changes nothing;
//   - otherwise status 0: reads return their bytes from reply byte 8, writes store
//     the payload at the offset.
// Every reply carries report id 4, echoes bytes 3-6 of the request and has a valid
// checksum.

#include "tr70-sim/firmware_memory.h"
#include "tr70-sim/sim_protocol.h"

#include <span>

namespace tr70::sim {

struct FirmwareReply {
    Report report{};
    bool memoryChanged = false;  // an accepted write
};

class Firmware {
public:
    explicit Firmware(FirmwareMemory memory = FactoryMemory());

    // One request as written to the vendor collection, report id first. A shorter
    // report is read as if padded with zeros; bytes beyond 64 are ignored.
    FirmwareReply Handle(std::span<const uint8_t> request);

    // What the keyboard's own profile keys do. False (and nothing changes) outside 0-4.
    bool SetActiveProfile(int profile);

    const FirmwareMemory& Memory() const { return memory_; }

private:
    FirmwareMemory memory_;
};

// A request as a full 64-byte report (zero-padded or cut).
Report ToReport(std::span<const uint8_t> bytes);
// The reply to `request` that carries only `status`: bytes 3-6 echoed, no data.
Report StatusReply(const Report& request, uint8_t status);

}  // namespace tr70::sim
