#pragma once
// How one emulated keyboard is set up, and the command line that sets it up.

#include "tr70-sim/fault_plan.h"
#include "tr70-sim/firmware_memory.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tr70::sim {

// bcdDevice of the emulated keyboard unless --version says otherwise: firmware 1.03.
inline constexpr uint16_t kDefaultDeviceVersion = 0x0103;

struct SimOptions {
    // Several emulators can run side by side under different names; the interface is
    // plugged on the virtual bus as "<name>-if1".
    std::string name = "tr70";
    int keyCount = kDefaultKeyCount;        // information block byte 5, 1-255
    int macroBlocks = kDefaultMacroBlocks;  // information block byte 6, 1-255
    uint16_t version = kDefaultDeviceVersion;  // the USB bcdDevice (HID version number)
    std::string traceFile;                  // empty: no trace
    std::string stateFile;                  // empty: no state file
    // With a state file that exists: false starts from the memory it holds (a keyboard
    // plugged in again), true from factory memory, replacing the file.
    bool fresh = false;
    FaultPlan faults;
};

struct CommandLine {
    SimOptions options;
    bool help = false;
};

// Parses the arguments after the program name. Nullopt with a reason in *error when
// they are invalid.
std::optional<CommandLine> ParseCommandLine(std::span<const std::string> args, std::string* error);

std::string UsageText();

// True for a name usable as a bus name: 1-64 of [A-Za-z0-9._-], not starting with '.'.
bool IsValidSimName(const std::string& name);

}  // namespace tr70::sim
