#include "profile/time_stamp_id.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace tr70 {

namespace fs = std::filesystem;
using Milliseconds = std::chrono::milliseconds;
using TimePoint = std::chrono::time_point<std::chrono::system_clock, Milliseconds>;

namespace {

struct IdClock {
    std::mutex mutex;
    TimePoint last{};
    std::string lastId;
};

IdClock& Clock() {
    static IdClock clock;
    return clock;
}

// The next instant to use: now, or just after the previous identifier's instant
// when the clock has not moved past it. Called with the mutex held.
TimePoint NextInstant(IdClock& clock) {
    TimePoint now = std::chrono::time_point_cast<Milliseconds>(std::chrono::system_clock::now());
    if (now <= clock.last) now = clock.last + Milliseconds(1);
    return now;
}

std::string MakeId(const fs::path* folder, std::string_view extension) {
    IdClock& clock = Clock();
    std::lock_guard lock(clock.mutex);
    TimePoint when = NextInstant(clock);
    std::string id = FormatTimeStampId(when);
    // Local time can repeat (clock set back, end of summer time): the formatted text
    // is what must differ, and the file it names must not exist yet.
    for (;;) {
        std::error_code ec;
        const bool taken = id == clock.lastId ||
                           (folder && fs::exists(*folder / (id + std::string(extension)), ec));
        if (!taken) break;
        when += Milliseconds(1);
        id = FormatTimeStampId(when);
    }
    clock.last = when;
    clock.lastId = id;
    return id;
}

}  // namespace

std::string FormatTimeStampId(std::chrono::system_clock::time_point when) {
    const auto since = when.time_since_epoch();
    auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const int millis = int(std::chrono::duration_cast<Milliseconds>(since - seconds).count());
    const std::time_t t = std::time_t(seconds.count());
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%d_%02d_%02d_%02d_%02d_%02d_%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
    return text;
}

std::string TimeStampId() { return MakeId(nullptr, {}); }

std::string TimeStampId(const fs::path& folder, std::string_view extension) {
    return MakeId(&folder, extension);
}

}  // namespace tr70
