#pragma once
// Finding the keyboard and talking to it, for the verbs that need a device.

#include "device/command_channel.h"
#include "device/hid_types.h"
#include "tr70ctl/cli_args.h"
#include "tr70ctl/output.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tr70::ctl {

struct ListedInterface {
    HidInterfaceInfo info;
    std::optional<size_t> entry;  // supported-device table entry it matches
};

// Every HID collection present, real and virtual. *complete is false when the
// platform enumeration failed (virtual ones are still listed).
std::vector<ListedInterface> ListInterfaces(bool* complete);

// Opens `channel` on --device or on the first keyboard command interface that opens,
// those that answer their information read first (see PreferAnsweringKeyboards).
// kExitOk, or the exit code after telling the user why not (2 nothing found, 8 found
// but permissions deny it).
int OpenKeyboard(const GlobalOptions& global, CommandChannel& channel, Output& out);

// The paths of `keyboards` in the order to try them: with more than one, all are
// probed at once; those that answered their information read come first, then those
// that opened, then the rest (each group in listing order), so a device that answers
// wrongly or hangs is not taken for the keyboard.
std::vector<std::string> PreferAnsweringKeyboards(const std::vector<HidInterfaceInfo>& keyboards);

// Runs `operation` between BeginTransfer and EndTransfer unless `frame` is false.
// The first result other than 1; EndTransfer is skipped once the device stopped
// answering (0 or -1).
int RunFramed(CommandChannel& channel, bool frame, const std::function<int()>& operation);

// The exit code for a protocol result; tells the user what failed.
int ReportResult(Output& out, const std::string& what, int result);

}  // namespace tr70::ctl
