#include "support/one_cpu.h"

#include <sched.h>

#include <cstdio>

namespace tr70::bench {

bool PinToOneCpu() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) break;
        std::printf("pinned to CPU %d\n", cpu);
        return true;
    }
    std::printf("could not pin to one CPU; CPU-time figures will vary between runs\n");
    return false;
}

}  // namespace tr70::bench
