#pragma once
// Runs the built tr70ctl (TR70_BIN_DIR "/tr70ctl") as a child process for end-to-end
// tests. The child inherits the environment at Start (TR70_VHID_DIR decides which
// virtual bus it sees).
//
//   auto result = tr70::test::RunCtl({"info"});
//   EXPECT_EQ(result.exitCode, 0) << result.err;
//
// For verbs that stream (watch), start a CtlProcess and read its lines as they come.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tr70::test {

struct CtlResult {
    int exitCode = -1;  // -1 when it had to be killed; 128 + n when signal n ended it
    std::string out;    // stdout
    std::string err;    // stderr
};

class CtlProcess {
public:
    using Ms = std::chrono::milliseconds;

    CtlProcess() = default;
    ~CtlProcess();  // kills a child that still runs
    CtlProcess(const CtlProcess&) = delete;
    CtlProcess& operator=(const CtlProcess&) = delete;

    static std::string BinaryPath();

    bool Start(const std::vector<std::string>& args);
    // Runs another program the same way: `command` is its path and arguments.
    bool StartProgram(const std::vector<std::string>& command);
    // The next stdout line; nullopt on time-out or end of output.
    std::optional<std::string> ReadLine(Ms timeout);
    // Waits for the end, collecting the rest of stdout and stderr; kills the child
    // when it has not ended within `timeout`.
    CtlResult Wait(Ms timeout);
    pid_t Pid() const { return pid_; }

private:
    void CloseFds();

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;      // stdout not yet handed out by ReadLine
    std::string err_;
    std::string consumed_; // stdout lines handed out, for the result
};

// Start and Wait in one call.
CtlResult RunCtl(const std::vector<std::string>& args,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(20000));
// StartProgram and Wait in one call.
CtlResult RunProgram(const std::vector<std::string>& command,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(20000));

}  // namespace tr70::test
