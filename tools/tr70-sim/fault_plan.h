#pragma once
// Faults the emulator injects on the vendor collection, from repeatable --fault specs.
// Requests are numbered from 1 in arrival order (every report with id 4 counts, a
// refused one too).
//
//   noreply@N      request N is carried out but its reply is never sent
//   status=fe@N    request N is not carried out and answered with status 0xFE
//   status=ff@N    likewise with status 0xFF
//   echo@N         before the reply to request N, one reply whose command byte is
//                  the request's command XOR 0xFF (status 0, no data) is sent
//   delay=MS       every reply waits MS milliseconds (0-60000) before it is sent
//   silent         no request is ever answered (a device that does not speak the protocol)
//   garbage        every request is answered with a report that is no reply to it
//                  (command, length, offset and status bytes all wrong)
//   noaccept       the interface is plugged but never accepts a handle (a hung device)

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tr70::sim {

struct RequestFaults {
    bool noReply = false;
    bool strayEcho = false;
    std::optional<uint8_t> status;  // replaces carrying out the request
};

class FaultPlan {
public:
    // Adds one spec; false with a reason in *error when it is malformed.
    bool Add(std::string_view spec, std::string* error);

    RequestFaults For(uint64_t requestNumber) const;
    int DelayMs() const { return delayMs_; }
    bool Silent() const { return silent_; }
    bool Garbage() const { return garbage_; }
    bool NeverAccepts() const { return neverAccepts_; }
    bool Empty() const { return byRequest_.empty() && delayMs_ == 0 && !silent_ && !garbage_ && !neverAccepts_; }

private:
    std::map<uint64_t, RequestFaults> byRequest_;
    int delayMs_ = 0;
    bool silent_ = false;
    bool garbage_ = false;
    bool neverAccepts_ = false;
};

// The command byte of the stray reply of echo@N.
inline uint8_t StrayEchoCommand(uint8_t command) { return uint8_t(command ^ 0xFF); }

}  // namespace tr70::sim
