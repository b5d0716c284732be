/*
 * Writes the trace under one mutex, so Open, Close and Line called from different threads never
 * interleave their output.
 */
#include "tr70-sim/trace_log.h"

#include <cerrno>
#include <cstring>

namespace tr70::sim {

std::string HexString(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

TraceLog::~TraceLog() { Close(); }

bool TraceLog::Open(const std::string& path, std::string* error) {
    std::lock_guard lock(mutex_);
    // Reopening closes the previous file first. If fopen then fails, file_ stays null and Line
    // drops every later line.
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_ && error) *error = "cannot open trace file " + path + ": " + std::strerror(errno);
    return file_ != nullptr;
}

void TraceLog::Close() {
    std::lock_guard lock(mutex_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void TraceLog::Line(const char* tag, std::span<const uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    if (!file_) return;
    const std::string line = tag + HexString(bytes) + "\n";
    std::fwrite(line.data(), 1, line.size(), file_);
    // Flushed after each line, so the file holds every report up to the last one even if the
    // process ends abruptly.
    std::fflush(file_);
}

}  // namespace tr70::sim
