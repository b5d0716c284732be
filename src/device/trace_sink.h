#pragma once
// The diagnostic trace of the device layer (protocol exchanges, detection events).
// Silent unless enabled: TR70_DEBUG=1 in the environment enables it at start, and a
// front end may enable it explicitly (tr70ctl --trace). Lines go to stderr unless a
// writer is installed (tests capture them that way). Thread-safe; lines from several
// threads never interleave within a line.

#include <functional>
#include <string_view>

namespace tr70 {

// Cheap check callers use to skip formatting when nobody listens.
bool TraceEnabled();
void SetTraceEnabled(bool enabled);

// Writes one line (without its newline) when the trace is enabled.
void Trace(std::string_view line);

// Receives every traced line instead of stderr; an empty function restores stderr.
using TraceWriter = std::function<void(std::string_view line)>;
void SetTraceWriter(TraceWriter writer);

}  // namespace tr70
