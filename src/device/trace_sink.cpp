/*
 * Holds the trace switch and writer in a lazily built static state, so TR70_DEBUG is read once, on
 * first use.
 */
#include "device/trace_sink.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace tr70 {
namespace {

struct TraceState {
    std::atomic<bool> enabled{false};
    std::mutex mutex;  // guards writer and serialises output
    TraceWriter writer;

    TraceState() {
        const char* debug = std::getenv("TR70_DEBUG");
        // Only the exact value "1" enables the trace; any other value or its absence leaves it
        // off.
        enabled = debug && std::strcmp(debug, "1") == 0;
    }
};

TraceState& State() {
    static TraceState state;
    return state;
}

}  // namespace

bool TraceEnabled() { return State().enabled.load(std::memory_order_relaxed); }

void SetTraceEnabled(bool enabled) { State().enabled.store(enabled); }

void Trace(std::string_view line) {
    TraceState& state = State();
    if (!state.enabled.load(std::memory_order_relaxed)) return;
    // A writer is called while this mutex is held, so it must not call Trace itself.
    std::lock_guard lock(state.mutex);
    if (state.writer) {
        state.writer(line);
        return;
    }
    std::string text(line);
    text += '\n';
    // The newline is appended first so that the whole line goes out in one fwrite, under the lock.
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void SetTraceWriter(TraceWriter writer) {
    TraceState& state = State();
    std::lock_guard lock(state.mutex);
    state.writer = std::move(writer);
}

}  // namespace tr70
