// tr70-sim: the keyboard emulator's command-line front. See docs/emulator.md.

#include "tr70-sim/console_command.h"
#include "tr70-sim/sim_keyboard.h"
#include "tr70-sim/sim_options.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using tr70::sim::ConsoleCommand;
using tr70::sim::SimKeyboard;

enum ExitCode { kExitOk = 0, kExitUsage = 1, kExitFailure = 2 };

void Answer(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Carries out one stdin line; false when the program should end.
bool RunCommand(SimKeyboard& keyboard, const std::string& line) {
    std::string error;
    const auto command = tr70::sim::ParseConsoleCommand(line, &error);
    if (!command) {
        Answer("error: " + error);
        return true;
    }
    using Kind = ConsoleCommand::Kind;
    switch (command->kind) {
    case Kind::kBlank: return true;
    case Kind::kProfile:
        keyboard.SetActiveProfile(command->value);
        Answer("ok");
        return true;
    case Kind::kNotify:
        Answer(keyboard.Notify(uint16_t(command->value)) ? "ok" : "error: unplugged");
        return true;
    case Kind::kUnplug:
        keyboard.Unplug();
        Answer("ok");
        return true;
    case Kind::kPlug:
        Answer(keyboard.Plug(&error) ? "ok" : "error: " + error);
        return true;
    case Kind::kQuit:
        Answer("ok");
        return false;
    }
    return true;
}

// Splits what stdin delivered into lines; returns false when a command ends the program.
bool TakeLines(SimKeyboard& keyboard, std::string& pending) {
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!RunCommand(keyboard, line)) return false;
    }
    return true;
}

// Waits for stdin lines and for SIGINT/SIGTERM. End of stdin is not a reason to stop:
// the emulator can run in the background with stdin from /dev/null until signalled.
void Serve(SimKeyboard& keyboard, int signalFd) {
    bool stdinOpen = true;
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{signalFd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const nfds_t count = stdinOpen ? 2 : 1;
        if (poll(fds, count, -1) < 0) {
            if (errno == EINTR) continue;
            std::perror("tr70-sim: poll");
            return;
        }
        if (fds[0].revents & POLLIN) return;
        if (!stdinOpen || fds[1].revents == 0) continue;

        char buffer[4096];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            stdinOpen = false;
            if (!pending.empty() && !RunCommand(keyboard, pending)) return;
            pending.clear();
            continue;
        }
        pending.append(buffer, size_t(n));
        if (!TakeLines(keyboard, pending)) return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto commandLine = tr70::sim::ParseCommandLine(args, &error);
    if (!commandLine) {
        std::fprintf(stderr, "tr70-sim: %s\n%s", error.c_str(), tr70::sim::UsageText().c_str());
        return kExitUsage;
    }
    if (commandLine->help) {
        std::fputs(tr70::sim::UsageText().c_str(), stdout);
        return kExitOk;
    }

    // Blocked before any thread exists, so every thread inherits the mask and the
    // signals are only ever taken through the signalfd.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    if (sigprocmask(SIG_BLOCK, &stopSignals, nullptr) != 0) {
        std::perror("tr70-sim: sigprocmask");
        return kExitFailure;
    }
    const int signalFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (signalFd < 0) {
        std::perror("tr70-sim: signalfd");
        return kExitFailure;
    }
    signal(SIGPIPE, SIG_IGN);  // a host that hangs up must not end the keyboard

    SimKeyboard keyboard(commandLine->options);
    if (!keyboard.Start(&error)) {
        std::fprintf(stderr, "tr70-sim: %s\n", error.c_str());
        close(signalFd);
        return kExitFailure;
    }
    Answer("ready");

    Serve(keyboard, signalFd);
    keyboard.Stop();
    close(signalFd);
    return kExitOk;
}
