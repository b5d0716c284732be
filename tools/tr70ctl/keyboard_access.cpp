/*
 * Finds the keyboard's command interface and opens a CommandChannel on it, runs protocol
 * operations inside a transfer frame, and turns their results into exit codes. OpenKeyboard takes
 * its candidates either from --device or from ListInterfaces, filtered to the keyboard command
 * entry and ordered by PreferAnsweringKeyboards, and tries each in turn. RunFramed and
 * ReportResult are used once a channel is open.
 */
#include "tr70ctl/keyboard_access.h"

#include "device/hid_device.h"
#include "device/interface_probe.h"
#include "device/supported_devices.h"
#include "tr70ctl/exit_codes.h"

#include <cerrno>
#include <cstring>

namespace tr70::ctl {

std::vector<ListedInterface> ListInterfaces(bool* complete) {
    HidDevice enumerator;
    // A failed enumeration is reported only through *complete; the interfaces the enumerator holds
    // are still listed.
    const bool ok = enumerator.Enumerate();
    if (complete) *complete = ok;
    std::vector<ListedInterface> listed;
    for (const HidInterfaceInfo& info : enumerator.Interfaces())
        listed.push_back({info, MatchSupportedDevice(info)});
    return listed;
}

int OpenKeyboard(const GlobalOptions& global, CommandChannel& channel, Output& out) {
    std::vector<std::string> candidates;
    // --device skips both the search and the probe; that path is tried exactly as given.
    if (!global.devicePath.empty()) {
        candidates.push_back(global.devicePath);
    } else {
        std::vector<HidInterfaceInfo> keyboards;
        // Only interfaces that match the keyboard command entry of the table become candidates.
        for (const auto& listed : ListInterfaces(nullptr))
            if (listed.entry == kKeyboardCommandEntry) keyboards.push_back(listed.info);
        candidates = PreferAnsweringKeyboards(keyboards);
    }
    if (candidates.empty()) {
        out.Error("no keyboard found");
        return kExitNoKeyboard;
    }
    std::string denied;
    std::string lastFailure;
    for (const std::string& path : candidates) {
        // The first path that opens ends the search, and the failures of earlier paths are then
        // not reported.
        if (channel.Open(path)) return kExitOk;
        const int error = channel.LastOpenError();
        // Permission failures are kept apart from other failures: only the first denied path is
        // remembered, and of the other failures only the last one is kept.
        if (error == EACCES || error == EPERM) {
            if (denied.empty()) denied = path;
        } else {
            lastFailure = path + ": " + std::strerror(error);
        }
    }
    // Denial wins over other failures. For example, one node denied and one failing with ENOENT
    // gives exit 8, not 2.
    if (!denied.empty()) {
        out.Error(PermissionDeniedMessage(NodeOfPath(denied)));
        return kExitPermission;
    }
    // Reaching this point, every candidate failed with an error other than a permission error, so
    // lastFailure names the last of them.
    out.Error("no keyboard found (" + lastFailure + ")");
    return kExitNoKeyboard;
}

std::vector<std::string> PreferAnsweringKeyboards(const std::vector<HidInterfaceInfo>& keyboards) {
    std::vector<std::string> paths;
    // A single keyboard is returned without a probe, and an empty input gives an empty list.
    if (keyboards.size() == 1) paths.push_back(keyboards.front().path);  // nothing to choose
    if (keyboards.size() <= 1) return paths;
    // All at once, so devices that hang cost one short wait together.
    const std::vector<InterfaceProbe> probes = ProbeInterfaces(keyboards, [](const HidInterfaceInfo&) { return true; });
    // Three passes keep listing order within each group. For example, A (opened, silent), B
    // (answered) and C (not opened) give B, A, C.
    for (const InterfaceProbe& probe : probes)
        if (probe.answered) paths.push_back(probe.info.path);
    for (const InterfaceProbe& probe : probes)
        if (probe.opened && !probe.answered) paths.push_back(probe.info.path);
    for (const InterfaceProbe& probe : probes)
        if (!probe.opened) paths.push_back(probe.info.path);
    return paths;
}

int RunFramed(CommandChannel& channel, bool frame, const std::function<int()>& operation) {
    if (!frame) return operation();
    const int begin = channel.BeginTransfer();
    // When BeginTransfer fails, the operation never runs and BeginTransfer's code is returned.
    if (begin != kCommandOk) return begin;
    const int result = operation();
    // For any other failure of the operation the frame is still closed, but the operation's result
    // is returned instead of EndTransfer's.
    if (result == kCommandNoReply || result == kCommandNotWritten) return result;
    const int end = channel.EndTransfer();
    return result != kCommandOk ? result : end;
}

int ReportResult(Output& out, const std::string& what, int result) {
    // Only failures are printed; ExitCodeFor maps any result it does not know to kExitNotWritten.
    if (result != kCommandOk) out.Error(what + ": " + CommandResultName(result));
    return ExitCodeFor(result);
}

}  // namespace tr70::ctl
