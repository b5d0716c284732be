/*
 * Builds the emulator's fault set from --fault specs, one spec per Add call. Specs starting
 * "delay=" and the three flag words set plan-wide fields. KIND@N specs accumulate in a map keyed
 * by request number, so several kinds named for the same N combine into one RequestFaults. For
 * looks a request number up and gives all-default faults for a number never named.
 */
#include "tr70-sim/fault_plan.h"

#include <charconv>

namespace tr70::sim {

namespace {

constexpr int kMaxDelayMs = 60000;

template <typename T>
bool ParseDecimal(std::string_view text, T* out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    // The end check rejects trailing text such as "5ms"; an empty text was already refused.
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool FaultPlan::Add(std::string_view spec, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = "invalid fault \"" + std::string(spec) + "\": " + why;
        return false;
    };

    if (spec.starts_with("delay=")) {
        int ms = 0;
        if (!ParseDecimal(spec.substr(6), &ms) || ms < 0 || ms > kMaxDelayMs)
            return fail("delay must be 0-60000 milliseconds");
        // A later delay= spec replaces an earlier one.
        delayMs_ = ms;
        return true;
    }

    if (spec == "silent" || spec == "garbage" || spec == "noaccept") {
        (spec == "silent" ? silent_ : spec == "garbage" ? garbage_ : neverAccepts_) = true;
        return true;
    }
    // rfind takes the last '@', so "status=fe@3" splits into kind "status=fe" and N 3.
    const size_t at = spec.rfind('@');
    if (at == std::string_view::npos) return fail("expected KIND@N, delay=MS, silent, garbage or noaccept");
    uint64_t n = 0;
    if (!ParseDecimal(spec.substr(at + 1), &n) || n == 0)
        return fail("the request number N counts from 1");

    const std::string_view kind = spec.substr(0, at);
    // operator[] creates the entry before the kind is known, so an unknown kind removes it again
    // below unless an earlier spec already put a fault in it.
    RequestFaults& faults = byRequest_[n];
    if (kind == "noreply") faults.noReply = true;
    else if (kind == "echo") faults.strayEcho = true;
    else if (kind == "status=fe") faults.status = 0xFE;
    else if (kind == "status=ff") faults.status = 0xFF;
    else {
        // Without this erase, a bad spec would leave an empty entry that makes Empty() report
        // false.
        if (!faults.noReply && !faults.strayEcho && !faults.status) byRequest_.erase(n);
        return fail("kind must be noreply, echo, status=fe or status=ff");
    }
    return true;
}

RequestFaults FaultPlan::For(uint64_t requestNumber) const {
    const auto it = byRequest_.find(requestNumber);
    return it == byRequest_.end() ? RequestFaults{} : it->second;
}

}  // namespace tr70::sim
