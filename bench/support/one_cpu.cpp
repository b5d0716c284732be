/*
 * Pins the whole process to the lowest-numbered CPU its affinity mask allows, and keeps both the
 * original mask and the one-CPU mask. An AnyCpuScope lets its thread run on any originally allowed
 * CPU, then puts it back on the pinned one; it does nothing unless PinToOneCpu succeeded first.
 */
#include "support/one_cpu.h"

#include <pthread.h>
#include <sched.h>

#include <cstdio>
#include <optional>

namespace tr70::bench {

namespace {

std::optional<cpu_set_t>& Original() {
    static std::optional<cpu_set_t> original;
    return original;
}

std::optional<cpu_set_t>& Pinned() {
    static std::optional<cpu_set_t> pinned;
    return pinned;
}

}  // namespace

bool PinToOneCpu() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        // A refusal on the first allowed CPU ends the search: no later CPU is tried and neither
        // mask is recorded.
        if (sched_setaffinity(0, sizeof one, &one) != 0) break;
        Original() = allowed;
        Pinned() = one;
        std::printf("pinned to CPU %d\n", cpu);
        return true;
    }
    std::printf("could not pin to one CPU; CPU-time figures will vary between runs\n");
    return false;
}

AnyCpuScope::AnyCpuScope() {
    if (Original()) pthread_setaffinity_np(pthread_self(), sizeof(cpu_set_t), &*Original());
}

AnyCpuScope::~AnyCpuScope() {
    if (Pinned()) pthread_setaffinity_np(pthread_self(), sizeof(cpu_set_t), &*Pinned());
}

}  // namespace tr70::bench
