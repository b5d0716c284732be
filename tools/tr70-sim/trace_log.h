#pragma once
// The --trace file: one line per vendor report in the order they pass, "REQ " or
// "REP " followed by the 64 bytes as 128 lowercase hex digits; notifications on the
// consumer collection as "NTF " followed by their bytes. Each line is flushed at once.
// Thread-safe.

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <span>
#include <string>

namespace tr70::sim {

class TraceLog {
public:
    TraceLog() = default;
    ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    // Creates (truncates) the file. False with a reason in *error.
    bool Open(const std::string& path, std::string* error);
    void Close();

    void Request(std::span<const uint8_t> report) { Line("REQ ", report); }
    void Reply(std::span<const uint8_t> report) { Line("REP ", report); }
    void Notification(std::span<const uint8_t> report) { Line("NTF ", report); }

private:
    void Line(const char* tag, std::span<const uint8_t> bytes);

    std::mutex mutex_;
    std::FILE* file_ = nullptr;  // owned
};

std::string HexString(std::span<const uint8_t> bytes);

}  // namespace tr70::sim
