// A firmware updater for the tests: reports over the configurator's instance socket
// ($TR70_PROGRESS_SOCKET) what a real one would, without touching any keyboard.
//
//   fw-update-progress 4 40   40 % done
//   fw-update-progress 1 0    finished
//
// It writes its argument (the keyboard's HID node) to $TR70_TEST_UPDATER_LOG, and when
// $TR70_TEST_UPDATER_GATE names a file, waits for that file before it reports done.
// With $TR70_TEST_UPDATER_FAIL it reports failure (2) instead.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool Send(const char* socketPath, const std::string& line) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath, sizeof address.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == ssize_t(line.size());
    ::close(fd);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const char* socketPath = std::getenv("TR70_PROGRESS_SOCKET");
    if (!socketPath || argc < 2) return 2;
    if (const char* log = std::getenv("TR70_TEST_UPDATER_LOG")) std::ofstream(log) << argv[1] << "\n";
    if (!Send(socketPath, "fw-update-progress 4 40\n")) return 3;
    if (const char* gate = std::getenv("TR70_TEST_UPDATER_GATE")) {
        struct stat info {};
        for (int i = 0; i < 1000 && ::stat(gate, &info) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool fail = std::getenv("TR70_TEST_UPDATER_FAIL") != nullptr;
    return Send(socketPath, fail ? "fw-update-progress 2 0\n" : "fw-update-progress 1 0\n") ? 0 : 3;
}
