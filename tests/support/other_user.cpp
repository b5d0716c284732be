/*
 * Lets tests act as a second, unprivileged user: AsOtherUser puts a setpriv call in front of a
 * command, OtherUser checks once whether that switch works on this machine, and GiveToOtherUser
 * changes file ownership to that user.
 */
#include "support/other_user.h"

#include "support/ctl_process.h"

#include <unistd.h>

namespace tr70::test {

namespace fs = std::filesystem;

namespace {
constexpr const char* kSetpriv = "/usr/bin/setpriv";
}

std::vector<std::string> AsOtherUser(const std::vector<std::string>& command) {
    std::vector<std::string> wrapped{kSetpriv,
                                     "--reuid=" + std::to_string(kOtherUid),
                                     "--regid=" + std::to_string(kOtherGid),
                                     "--clear-groups",
                                     "--"};
    wrapped.insert(wrapped.end(), command.begin(), command.end());
    return wrapped;
}

OtherUserAccess OtherUser() {
    // A static local, so the checks and the probe child run only on the first call and later calls
    // return the cached verdict.
    static const OtherUserAccess access = [] {
        if (::geteuid() != 0) return OtherUserAccess{false, "acting as a second user needs root"};
        if (::access(kSetpriv, X_OK) != 0) return OtherUserAccess{false, "no setpriv to act as a second user"};
        // The probe passes only when id exits 0 and prints exactly the other uid followed by one
        // newline.
        const CtlResult probe = RunProgram(AsOtherUser({"/usr/bin/id", "-u"}));
        if (probe.exitCode != 0 || probe.out != std::to_string(kOtherUid) + "\n")
            return OtherUserAccess{false, "setpriv cannot switch to uid 65534 here: " + probe.err};
        return OtherUserAccess{true, {}};
    }();
    return access;
}

void GiveToOtherUser(const fs::path& path) {
    // lchown changes a symlink itself, not its target, and symlink_status keeps a link to a folder
    // from being walked; if the top path cannot be changed, nothing below it is tried.
    if (::lchown(path.c_str(), kOtherUid, kOtherGid) != 0) return;
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(path, ec))) return;
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        [[maybe_unused]] const int rc = ::lchown(it->path().c_str(), kOtherUid, kOtherGid);
}

}  // namespace tr70::test
