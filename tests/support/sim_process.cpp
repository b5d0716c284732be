/*
 * Runs the tr70-sim emulator as a child whose stdin and stdout are pipes carrying one text line
 * per message. Start spawns it and waits for its ready line, SendLine and ReadLine move single
 * lines, and Command pairs them. WaitExit, Stop and Signal track the child by pid, sleeping on a
 * pidfd when the kernel offers one. Reap records the exit status and clears pid_, which is what
 * Running tests. Bytes read past a newline stay in pending_ for the next ReadLine.
 */
#include "support/sim_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tr70::test {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 so poll never gets a negative timeout once the deadline has passed; duration_cast
// truncates, so 1.5 ms left gives 1.
int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Returns -1 when the headers lack pidfd_open or the call fails; WaitExit then falls back to short
// sleeps.
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

}  // namespace

SimProcess::~SimProcess() {
    if (Running()) Stop();
    ClosePipes();
}

std::string SimProcess::BinaryPath() { return std::string(TR70_BIN_DIR) + "/tr70-sim"; }

bool SimProcess::Start(const std::vector<std::string>& args, Ms timeout) {
    if (Running()) Stop();
    ClosePipes();
    pending_.clear();
    error_.clear();
    exitStatus_ = -1;

    int in[2], out[2];
    // O_CLOEXEC keeps both pipes out of the child except where dup2 places them on stdin and
    // stdout; otherwise the child would hold its own stdin write end and never see end of input
    // after CloseStdin.
    if (pipe2(in, O_CLOEXEC) != 0) {
        error_ = "pipe failed";
        return false;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        error_ = "pipe failed";
        return false;
    }

    const std::string binary = BinaryPath();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The child must not inherit a blocked SIGTERM or an ignored one from the test.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigemptyset(&all);
    sigaddset(&all, SIGTERM);
    sigaddset(&all, SIGINT);
    sigaddset(&all, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int rc = posix_spawn(&pid, binary.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent closes the child's ends at once; if it kept out[1], ReadLine could never see end
    // of output.
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        error_ = "cannot spawn " + binary + ": " + std::strerror(rc);
        return false;
    }
    pid_ = pid;
    pidFd_ = OpenPidFd(pid);
    stdinFd_ = in[1];
    stdoutFd_ = out[0];

    const auto line = ReadLine(timeout);
    if (line == "ready") return true;
    error_ = line ? "unexpected first line \"" + *line + "\"" : "no \"ready\" line";
    // Keep the reason, but leave no child behind.
    const std::string reason = error_;
    // WaitExit(0) reaps a child that has already exited, so its status can be reported; one still
    // running is stopped. The status is then appended to the message, e.g. no "ready" line (exit
    // status 2).
    if (!WaitExit(Ms(0))) Stop(Ms(2000));
    error_ = reason + (exitStatus_ >= 0 ? " (exit status " + std::to_string(exitStatus_) + ")" : "");
    return false;
}

bool SimProcess::SendLine(const std::string& line) {
    if (stdinFd_ < 0) return false;
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        // Loops because a pipe write may be partial; EINTR retries, and a zero or failed write
        // returns false.
        const ssize_t n = write(stdinFd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

std::optional<std::string> SimProcess::ReadLine(Ms timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Buffered lines are served before any poll, so one read that brought several lines feeds
        // several calls; the newline itself is dropped.
        if (const size_t end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        if (stdoutFd_ < 0) return std::nullopt;
        pollfd fd{stdoutFd_, POLLIN, 0};
        // The poll timeout shrinks on each pass, so `timeout` bounds the whole call, not each
        // read.
        const int ready = poll(&fd, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char buffer[4096];
        const ssize_t n = read(stdoutFd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;  // end of output: the child closed stdout
        pending_.append(buffer, size_t(n));
    }
}

std::optional<std::string> SimProcess::Command(const std::string& line, Ms timeout) {
    if (!SendLine(line)) return std::nullopt;
    return ReadLine(timeout);
}

void SimProcess::CloseStdin() {
    if (stdinFd_ >= 0) close(stdinFd_);
    stdinFd_ = -1;
}

bool SimProcess::Signal(int signal) { return Running() && kill(pid_, signal) == 0; }

void SimProcess::Reap(int status) {
    // Exit codes are kept as they are and signal n gives 128 + n, so SIGKILL (9) gives 137.
    if (WIFEXITED(status)) exitStatus_ = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) exitStatus_ = 128 + WTERMSIG(status);
    pid_ = -1;
    if (pidFd_ >= 0) close(pidFd_);
    pidFd_ = -1;
}

bool SimProcess::WaitExit(Ms timeout) {
    if (!Running()) return exitStatus_ >= 0;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        // WNOHANG keeps each check from blocking; between checks it sleeps on the pidfd, which
        // turns readable when the child exits, or else in steps of at most 20 ms.
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            Reap(status);
            return true;
        }
        if (done < 0 && errno != EINTR) {
            pid_ = -1;
            return false;
        }
        const int left = RemainingMs(deadline);
        if (left == 0) return false;
        if (pidFd_ >= 0) {
            pollfd fd{pidFd_, POLLIN, 0};
            poll(&fd, 1, left);
        } else {
            std::this_thread::sleep_for(Ms(std::min(left, 20)));
        }
    }
}

int SimProcess::Stop(Ms timeout) {
    if (!Running()) return exitStatus_;
    // SIGTERM first lets the child exit by itself; after `timeout`, SIGKILL follows and a further
    // wait of up to 5 s reaps it.
    kill(pid_, SIGTERM);
    if (!WaitExit(timeout)) {
        kill(pid_, SIGKILL);
        WaitExit(Ms(5000));
    }
    return exitStatus_;
}

void SimProcess::ClosePipes() {
    CloseStdin();
    if (stdoutFd_ >= 0) close(stdoutFd_);
    stdoutFd_ = -1;
}

}  // namespace tr70::test
