/*
 * Builds a temporary folder per test and points the XDG and bus variables into it. Set saves each
 * variable's value from before its first change, so the destructor restores the environment it
 * found and then deletes the folder.
 */
#include "support/test_env.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace tr70::test {

namespace fs = std::filesystem;

TestEnv::TestEnv() {
    std::string pattern = (fs::temp_directory_path() / "tr70-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable buffer.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    for (const auto& dir : {DataHome(), ConfigHome(), BusDir()}) fs::create_directories(dir);
    // RuntimeDir exists as the parent of BusDir; both are narrowed to owner-only access, while
    // DataHome and ConfigHome keep default permissions.
    fs::permissions(RuntimeDir(), fs::perms::owner_all, fs::perm_options::replace);
    fs::permissions(BusDir(), fs::perms::owner_all, fs::perm_options::replace);
    Set("XDG_DATA_HOME", DataHome().string());
    Set("XDG_CONFIG_HOME", ConfigHome().string());
    Set("XDG_RUNTIME_DIR", RuntimeDir().string());
    Set("TR70_VHID_DIR", BusDir().string());
}

TestEnv::~TestEnv() {
    for (const auto& [name, value] : saved_) {
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }
    std::error_code ec;
    // Owner permissions are added back first so remove_all can enter folders a test locked; the
    // error_code overloads keep cleanup from throwing out of the destructor.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
}

void TestEnv::Set(const std::string& name, const std::optional<std::string>& value) {
    // Only the first Set of a name saves the old value, so repeated Sets still restore the value
    // from before this object.
    if (!saved_.count(name)) {
        const char* old = std::getenv(name.c_str());
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
}

std::string ReadFileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileText(const fs::path& path, const std::string& text) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace tr70::test
