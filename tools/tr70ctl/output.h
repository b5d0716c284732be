#pragma once
// Output of tr70ctl: plain text lines or one JSON document per line (--json) on
// stdout, diagnostics on stderr. Every line is flushed, so a reader of a pipe sees
// events as they happen.

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tr70::ctl {

class Output {
public:
    // A quiet output drops its errors: for probes whose failure is not the user's concern.
    explicit Output(bool json, bool quiet = false) : json_(json), quiet_(quiet) {}
    bool Json() const { return json_; }

    void Line(const std::string& text);
    void Emit(const Json::Value& value);
    // "tr70ctl: <text>" on stderr.
    void Error(const std::string& text);

private:
    bool json_;
    bool quiet_;
};

// "0a 1b 2c ..." with a line break after every `perLine` bytes (0: one line).
std::string HexBytes(std::span<const uint8_t> bytes, size_t perLine = 0);
// "0a1b2c..." for JSON values.
std::string HexCompact(std::span<const uint8_t> bytes);

}  // namespace tr70::ctl
