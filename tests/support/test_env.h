#pragma once
// A private sandbox for one test: a fresh temporary folder with XDG_DATA_HOME,
// XDG_CONFIG_HOME, XDG_RUNTIME_DIR and TR70_VHID_DIR pointing inside it, so nothing
// touches the real home, the real virtual bus or another test running in parallel.
// The previous environment is restored and the folder removed on destruction.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace tr70::test {

class TestEnv {
public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path DataHome() const { return root_ / "data"; }
    std::filesystem::path ConfigHome() const { return root_ / "config"; }
    std::filesystem::path RuntimeDir() const { return root_ / "run"; }
    std::filesystem::path BusDir() const { return root_ / "run" / "vhid"; }

    // Sets (or with nullopt unsets) a variable for the lifetime of this object.
    void Set(const std::string& name, const std::optional<std::string>& value);

private:
    std::filesystem::path root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadFileText(const std::filesystem::path& path);
// Writes a whole file, creating parent folders.
void WriteFileText(const std::filesystem::path& path, const std::string& text);

}  // namespace tr70::test
