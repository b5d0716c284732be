#pragma once
// Keeps the calling process on one CPU for the rest of its life.
//
// The socket benchmarks compare the CPU time of the whole process (client and
// emulated keyboard, two threads playing ping-pong). Left to the scheduler, the two
// threads land on one CPU in some runs and on two in others, and the CPU time of the
// very same loop differs by up to four times between such runs. On one CPU every
// exchange is a direct hand-over, for the measured side and its baseline alike.
// Returns false (and leaves the process as it was) when the affinity cannot be set.

namespace tr70::bench {

bool PinToOneCpu();

// While it lives, the calling thread (and the threads it starts meanwhile, which keep
// it) may run on every CPU the process had before PinToOneCpu: for a benchmark of a
// lone thread that should not share the pinned CPU's interrupts.
class AnyCpuScope {
public:
    AnyCpuScope();
    ~AnyCpuScope();
    AnyCpuScope(const AnyCpuScope&) = delete;
    AnyCpuScope& operator=(const AnyCpuScope&) = delete;
};

}  // namespace tr70::bench
