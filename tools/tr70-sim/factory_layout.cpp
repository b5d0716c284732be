#include "tr70-sim/factory_layout.h"

namespace tr70::sim {

namespace {
constexpr uint8_t kGap = kUnusedSlot;
}  // namespace

// Generated once from the rule in the header and kept literal so the layout can be
// read slot by slot (docs/emulator.md lists the same table).
const std::array<uint8_t, kFactorySlots> kFactorySlotLayout = {
    15,   82,   34,   99,   50,   0,    67,   19,   83,   35,  // slots 0-9
    100,  51,   1,    68,   20,   84,   36,   16,   17,   18,  // slots 10-19
    101,  52,   2,    69,   21,   85,   37,   102,  53,   3,  // slots 20-29
    70,   kGap, 22,   86,   38,   103,  54,   4,    71,   23,  // slots 30-39
    87,   39,   105,  55,   5,    72,   24,   88,   40,   106,  // slots 40-49
    56,   6,    73,   25,   89,   41,   107,  57,   7,    74,  // slots 50-59
    26,   90,   42,   118,  58,   8,    75,   27,   91,   43,  // slots 60-69
    119,  59,   9,    76,   28,   92,   44,   120,  60,   10,  // slots 70-79
    77,   29,   93,   45,   121,  61,   11,   78,   30,   94,  // slots 80-89
    46,   122,  63,   12,   kGap, 79,   31,   95,   47,   96,  // slots 90-99
    123,  64,   13,   80,   32,   97,   48,   124,  108,  109,  // slots 100-109
    110,  111,  65,   112,  14,   81,   33,   98,   49,   113,  // slots 110-119
    114,  115,  125,  116,  117,  66,  // slots 120-125
};

KeyBytes FactoryAssignment(int slot) {
    constexpr KeyBytes kNoKey{0x20, 0x00, 0x00};
    if (slot < 0 || slot >= kFactorySlots) return kNoKey;
    const uint8_t key = kFactorySlotLayout[size_t(slot)];
    return key == kUnusedSlot ? kNoKey : kDefaultKeyTable[key];
}

}  // namespace tr70::sim
