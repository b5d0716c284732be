#pragma once
// A second local user for tests of what another user can and cannot do: programs run
// as uid and gid 65534 ("nobody") through setpriv. That needs root and a setpriv that
// works here; OtherUser() says whether the machine allows it and, if not, why (for
// the test's skip message).

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tr70::test {

inline constexpr uid_t kOtherUid = 65534;
inline constexpr gid_t kOtherGid = 65534;

struct OtherUserAccess {
    bool available = false;
    std::string why;  // when not available
};
OtherUserAccess OtherUser();

// `command` (a program path and its arguments) as run by the other user.
std::vector<std::string> AsOtherUser(const std::vector<std::string>& command);

// Makes `path` and, for a folder, everything under it belong to the other user.
void GiveToOtherUser(const std::filesystem::path& path);

}  // namespace tr70::test
