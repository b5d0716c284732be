#pragma once
// SimProcess: the keyboard emulator tr70-sim (the built binary TR70_BIN_DIR
// "/tr70-sim") run as a child process, for end-to-end tests.
//
//   tr70::test::TestEnv env;                      // private bus folder first
//   tr70::test::SimProcess sim;
//   ASSERT_TRUE(sim.Start({"--name", "kb", "--state", statePath})) << sim.Error();
//   // ... open "vhid:kb-if1#4" with HidDevice and talk to the keyboard ...
//   EXPECT_EQ(sim.Command("profile 2"), "ok");    // stdin line, waits for the answer
//   EXPECT_EQ(sim.Stop(), 0);                     // SIGTERM, wait, exit status
//
// The child inherits the environment at Start (TR70_VHID_DIR decides the bus folder),
// stdin and stdout are pipes owned by this object, stderr is shared with the test.
// The destructor stops a running child. One thread at a time uses an object.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tr70::test {

class SimProcess {
public:
    using Ms = std::chrono::milliseconds;

    SimProcess() = default;
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The binary under test.
    static std::string BinaryPath();

    // Spawns tr70-sim with `args` and waits until it prints "ready". False when it
    // could not be spawned, exited or stayed silent (then it is killed and reaped);
    // Error() says why and ExitStatus() holds its status when it exited.
    bool Start(const std::vector<std::string>& args = {}, Ms timeout = Ms(10000));

    // Writes one stdin line and returns the emulator's answer ("ok" or "error: ...");
    // nullopt when no answer came within `timeout` or the process is gone.
    std::optional<std::string> Command(const std::string& line, Ms timeout = Ms(5000));
    // Writes one stdin line without waiting for an answer.
    bool SendLine(const std::string& line);
    // The next stdout line; nullopt on time-out or end of output.
    std::optional<std::string> ReadLine(Ms timeout);
    // Closes the child's stdin (it keeps running until signalled).
    void CloseStdin();

    // Sends SIGTERM and waits up to `timeout` for the exit; after that SIGKILL.
    // Returns ExitStatus().
    int Stop(Ms timeout = Ms(5000));
    // Sends `signal` to the running child; false when none runs.
    bool Signal(int signal);
    // Waits up to `timeout` for the child to end by itself (e.g. after "quit").
    // True when it ended (ExitStatus() is then set).
    bool WaitExit(Ms timeout);

    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // Exit code of the last child, 128 + signal number when a signal ended it, -1 while
    // running or before any start.
    int ExitStatus() const { return exitStatus_; }
    const std::string& Error() const { return error_; }

private:
    void Reap(int status);
    void ClosePipes();

    pid_t pid_ = -1;
    int pidFd_ = -1;    // pidfd of the child when the kernel offers one
    int stdinFd_ = -1;  // write end of the child's stdin
    int stdoutFd_ = -1; // read end of the child's stdout
    std::string pending_;  // stdout bytes not yet returned as a line
    int exitStatus_ = -1;
    std::string error_;
};

}  // namespace tr70::test
