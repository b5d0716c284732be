/*
 * Runs tr70ctl, or any command, as a child process with stdin from /dev/null and stdout and stderr
 * on pipes to the test. Start or StartProgram must succeed before ReadLine or Wait. ReadLine hands
 * out whole stdout lines and keeps them in consumed_, and Wait drains both pipes up to a deadline,
 * reaps the child and returns all stdout together with stderr and the exit code. A child still
 * running is killed and reaped by the destructor.
 */
#include "support/ctl_process.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tr70::test {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because a negative poll timeout would wait forever. Once past the deadline, poll
// only checks readiness.
int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Reads what is available; false at end of output.
bool Drain(int fd, std::string* into) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) into->append(buffer, size_t(n));
    return n > 0 || (n < 0 && errno == EINTR);
}

}  // namespace

std::string CtlProcess::BinaryPath() { return std::string(TR70_BIN_DIR) + "/tr70ctl"; }

// Reaping after SIGKILL keeps the child from lingering as a zombie.
CtlProcess::~CtlProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    CloseFds();
}

void CtlProcess::CloseFds() {
    if (outFd_ >= 0) close(outFd_);
    if (errFd_ >= 0) close(errFd_);
    outFd_ = errFd_ = -1;
}

bool CtlProcess::Start(const std::vector<std::string>& args) {
    std::vector<std::string> argv{BinaryPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return StartProgram(argv);
}

bool CtlProcess::StartProgram(const std::vector<std::string>& command) {
    if (command.empty()) return false;
    int out[2], err[2];
    // O_CLOEXEC keeps the pipe ends out of the child, except the two duplicated onto its stdout
    // and stderr.
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with no signals blocked and every signal at its default, whatever the test
    // process has set.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const std::string& binary = command.front();
    std::vector<char*> argv;
    for (const auto& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first word of the command must be a path to the
    // program.
    const int rc = posix_spawn(&pid, binary.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent closes its write ends so that reads see end of output once the child exits.
    close(out[1]);
    close(err[1]);
    if (rc != 0) {
        close(out[0]);
        close(err[0]);
        return false;
    }
    pid_ = pid;
    outFd_ = out[0];
    errFd_ = err[0];
    return true;
}

// A buffered line is returned first. On timeout, or at end of output without a newline, nullopt is
// returned and any partial line stays in out_.
std::optional<std::string> CtlProcess::ReadLine(Ms timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const size_t end = out_.find('\n');
        if (end != std::string::npos) {
            std::string line = out_.substr(0, end);
            consumed_ += out_.substr(0, end + 1);
            out_.erase(0, end + 1);
            return line;
        }
        if (outFd_ < 0) return std::nullopt;
        pollfd fd{outFd_, POLLIN, 0};
        if (poll(&fd, 1, RemainingMs(deadline)) <= 0) return std::nullopt;
        if (!Drain(outFd_, &out_)) {
            close(outFd_);
            outFd_ = -1;
        }
    }
}

// poll ignores an entry whose descriptor is −1, so a pipe that has already closed drops out of the
// wait.
CtlResult CtlProcess::Wait(Ms timeout) {
    CtlResult result;
    const auto deadline = Clock::now() + timeout;
    while (outFd_ >= 0 || errFd_ >= 0) {
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        if (poll(fds, 2, RemainingMs(deadline)) <= 0) break;
        if (fds[0].revents && !Drain(outFd_, &out_)) {
            close(outFd_);
            outFd_ = -1;
        }
        if (fds[1].revents && !Drain(errFd_, &err_)) {
            close(errFd_);
            errFd_ = -1;
        }
    }
    if (pid_ > 0) {
        int status = 0;
        // Pipes still open means the deadline passed. The child is killed, and exitCode is left at
        // its default.
        if (outFd_ >= 0 || errFd_ >= 0) kill(pid_, SIGKILL);  // out of time
        waitpid(pid_, &status, 0);
        pid_ = -1;
        if (outFd_ < 0 && errFd_ < 0)
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    CloseFds();
    // Lines already handed out by ReadLine are put back in front, so out holds all of stdout.
    result.out = consumed_ + out_;
    result.err = err_;
    return result;
}

CtlResult RunCtl(const std::vector<std::string>& args, std::chrono::milliseconds timeout) {
    CtlProcess process;
    // A child that could not be started yields a default result.
    if (!process.Start(args)) return {};
    return process.Wait(timeout);
}

CtlResult RunProgram(const std::vector<std::string>& command, std::chrono::milliseconds timeout) {
    CtlProcess process;
    if (!process.StartProgram(command)) return {};
    return process.Wait(timeout);
}

}  // namespace tr70::test
