/*
 * Runs one call on its own thread, which first publishes its kernel thread id; Sleeping waits for
 * that id, then polls the thread's /proc stat state, and Join returns the call's result.
 */
#include "support/waiting_thread.h"

#include "support/test_env.h"

#include <string>
#include <unistd.h>

namespace tr70::test {

WaitingThread::WaitingThread(std::function<int()> call)
    : thread_([this, call = std::move(call)] {
          tid_.store(gettid());
          tid_.notify_all();
          result_.store(call());
      }) {}

bool WaitingThread::Sleeping(std::chrono::milliseconds timeout) {
    // tid_ starts at 0, so this returns once the thread has stored its id.
    tid_.wait(0);
    return WaitUntilSleeping(tid_.load(), timeout);
}

int WaitingThread::Join() {
    if (thread_.joinable()) thread_.join();
    return result_.load();
}

bool WaitUntilSleeping(pid_t tid, std::chrono::milliseconds timeout) {
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::string stat = ReadFileText(path);
        const size_t name = stat.rfind(')');  // the thread name may hold anything
        // The state letter follows ") ", two characters past the last ')'.
        if (name != std::string::npos && name + 2 < stat.size() && stat[name + 2] == 'S') return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace tr70::test
