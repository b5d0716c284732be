// The configurator as a user meets it, against the floor of any Qt Widgets program
// with a tray icon (this same program run with --qt-floor):
//   startup_vs_text_floor  exec until the main window is shown, emulated keyboard
//                        plugged, median of several starts, divided by that of
//                        tr70-text-floor, the same floor program showing one label in
//                        the configurator's font (so both pay the first use of fonts);
//   startup_vs_qt_floor  the same against the plain floor, which draws no text;
//   text_floor_vs_qt_floor  the text floor against the plain floor: the share of the
//                        start-up that any program showing text pays;
//   startup_vs_layout_floor  the same against tr70-layout-floor, which shows only our
//                        main.ui with the skin's style sheet (plain QUiLoader), and
//   layout_floor_vs_qt_floor  that layout floor against the plain floor: the share of
//                        the start-up the layout alone costs;
//   rss_vs_qt_floor      resident memory 5 s after the start, divided by the floor's;
//   idle_cpu             CPU seconds per wall second over 20 s while the program sits
//                        hidden in the tray with the keyboard attached.
// The programs run on the offscreen platform unless a display is set. Each prints a
// line on stderr when its main window is shown (the configurator with TR70_DEBUG=1).

#include "tr70-sim/sim_keyboard.h"
#include "ui/shell/app_paths.h"
#include "ui/shell/font_loader.h"
#include "ui/shell/language_config.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kShownLine = "main window shown";
constexpr int kStartRuns = 11;  // single starts vary by tens of per cent on a busy machine
constexpr auto kRssDelay = 5s;
constexpr auto kIdleWindow = 20s;

// --- the floor ------------------------------------------------------------------------

class FloorWindow : public QWidget {
protected:
    void showEvent(QShowEvent* event) override {
        std::fprintf(stderr, "%s\n", kShownLine);
        std::fflush(stderr);
        QWidget::showEvent(event);
    }
};

int RunFloor(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(0x00, 0x99, 0xFF));
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.setToolTip("floor");
    tray.show();
    FloorWindow window;
    window.resize(1099, 741);
    window.show();
    std::signal(SIGTERM, [](int) { std::_Exit(0); });
    return app.exec();
}

// --- child processes --------------------------------------------------------------------

struct Child {
    pid_t pid = -1;
    int errFd = -1;
    std::string log;
};

Child Spawn(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) std::abort();
    Child child;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    ::close(pipeFds[1]);
    child.errFd = pipeFds[0];
    return child;
}

// Reads what the child wrote to stderr, waiting at most `wait`.
void Drain(Child& child, std::chrono::milliseconds wait) {
    pollfd p{child.errFd, POLLIN, 0};
    if (::poll(&p, 1, int(wait.count())) <= 0) return;
    char buffer[4096];
    const ssize_t n = ::read(child.errFd, buffer, sizeof buffer);
    if (n > 0) child.log.append(buffer, size_t(n));
}

bool WaitFor(Child& child, const char* text, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (child.log.find(text) == std::string::npos) {
        if (Clock::now() >= end) return false;
        Drain(child, 20ms);
    }
    return true;
}

void Stop(Child& child) {
    if (child.pid <= 0) return;
    ::kill(child.pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (::waitpid(child.pid, nullptr, WNOHANG) == child.pid) {
            child.pid = -1;
            break;
        }
        Drain(child, 10ms);
    }
    if (child.pid > 0) {
        ::kill(child.pid, SIGKILL);
        ::waitpid(child.pid, nullptr, 0);
    }
    ::close(child.errFd);
    child.pid = -1;
}

long RssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// CPU time of every thread of the process, in nanoseconds precision (schedstat),
// where the tick-based counters of /proc/<pid>/stat would round 20 s of idling to a
// handful of ticks.
double CpuSeconds(pid_t pid) {
    double total = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long runNs = 0;
        if (schedstat >> runNs) total += double(runNs) / 1e9;
    }
    return total;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A private home for the programs: settings, data, runtime folder and virtual bus.
fs::path MakePrivateHome() {
    std::string pattern = (fs::temp_directory_path() / "tr70-ui-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    const fs::path root = pattern;
    for (const char* sub : {"config", "data", "run", "run/vhid"}) fs::create_directories(root / sub);
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("TR70_VHID_DIR", (root / "run" / "vhid").c_str(), 1);
    ::setenv("TR70_DEBUG", "1", 1);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return root;
}

// The face the configurator's first start shows its texts in: that of the first
// language listed, DejaVu Sans where the list names none.
std::string FirstStartFace() {
    const auto entries =
        tr70::ReadLanguageConfig(QDir(tr70::ApplicationDataDir()).filePath(QStringLiteral("Language.config")));
    if (entries.empty() || entries.front().font.isEmpty()) return "DejaVu Sans";
    return entries.front().font.toStdString();
}

// Seconds from exec until the window is shown; nullopt when it never showed.
std::optional<double> StartTime(const std::vector<std::string>& command, Child* keep = nullptr) {
    const auto start = Clock::now();
    Child child = Spawn(command);
    const bool shown = WaitFor(child, kShownLine, 20s);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (keep && shown) {
        *keep = std::move(child);
        return seconds;
    }
    Stop(child);
    if (!shown) std::fprintf(stderr, "no window from %s:\n%s\n", command[0].c_str(), child.log.c_str());
    return shown ? std::optional<double>(seconds) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--qt-floor") == 0) return RunFloor(argc, argv);

    const fs::path self = fs::read_symlink("/proc/self/exe");
    const std::string app = (self.parent_path() / "zelko-tr70").string();
    const std::string floor = self.string();
    const std::string layoutFloor = (self.parent_path() / "tr70-layout-floor").string();
    const std::string textFloor = (self.parent_path() / "tr70-text-floor").string();
    for (const std::string& program : {app, layoutFloor, textFloor}) {
        if (!fs::exists(program)) {
            std::fprintf(stderr, "%s is not built\n", program.c_str());
            return 1;
        }
    }
    const std::string skinDir = tr70::SkinDir().toStdString();
    const std::vector<std::string> textFloorCommand{textFloor, tr70::FontDir().toStdString(), FirstStartFace(),
                                                    tr70::kCaptionFontFamily};
    const fs::path home = MakePrivateHome();
    tr70::sim::SimOptions options;
    options.name = "uibench";
    tr70::sim::SimKeyboard keyboard(options);
    std::string error;
    if (!keyboard.Start(&error)) {
        std::fprintf(stderr, "cannot start the emulator: %s\n", error.c_str());
        return 1;
    }

    // Start-up: alternate the programs so that all see the same caches.
    std::vector<double> appTimes, floorTimes, textTimes, layoutTimes;
    for (int run = 0; run < kStartRuns; ++run) {
        if (auto t = StartTime({app})) appTimes.push_back(*t);
        if (auto t = StartTime({floor, "--qt-floor"})) floorTimes.push_back(*t);
        if (auto t = StartTime(textFloorCommand)) textTimes.push_back(*t);
        if (auto t = StartTime({layoutFloor, skinDir})) layoutTimes.push_back(*t);
    }
    if (appTimes.empty() || floorTimes.empty() || textTimes.empty() || layoutTimes.empty()) return 1;
    const double appStart = Median(appTimes), floorStart = Median(floorTimes), textStart = Median(textTimes),
                 layoutStart = Median(layoutTimes);
    std::printf("start-up: configurator %.1f ms, Qt floor %.1f ms, text floor %.1f ms, layout floor %.1f ms"
                " (medians of %d)\n",
                appStart * 1000, floorStart * 1000, textStart * 1000, layoutStart * 1000, kStartRuns);

    // Resident memory 5 s after the start.
    long appRss = 0, floorRss = 0;
    for (auto* entry : {&appRss, &floorRss}) {
        Child child;
        const bool isApp = entry == &appRss;
        if (!StartTime(isApp ? std::vector<std::string>{app} : std::vector<std::string>{floor, "--qt-floor"}, &child))
            return 1;
        const auto until = Clock::now() + kRssDelay;
        while (Clock::now() < until) Drain(child, 50ms);
        *entry = RssKb(child.pid);
        Stop(child);
    }
    std::printf("resident memory after 5 s: configurator %ld KiB, Qt floor %ld KiB\n", appRss, floorRss);

    // Idle in the tray with the keyboard attached.
    Child idle = Spawn({app, "--tray"});
    if (!WaitFor(idle, "first detection pass done", 20s)) {
        std::fprintf(stderr, "the configurator did not start:\n%s\n", idle.log.c_str());
        Stop(idle);
        return 1;
    }
    const auto settle = Clock::now() + 3s;  // attach and the connect-time read
    while (Clock::now() < settle) Drain(idle, 50ms);
    const double cpuBefore = CpuSeconds(idle.pid);
    const auto from = Clock::now();
    while (Clock::now() - from < kIdleWindow) Drain(idle, 200ms);
    const double wall = std::chrono::duration<double>(Clock::now() - from).count();
    const double cpu = CpuSeconds(idle.pid) - cpuBefore;
    Stop(idle);
    std::printf("idle in the tray: %.3f CPU s over %.1f s\n", cpu, wall);

    keyboard.Stop();
    std::error_code ec;
    fs::remove_all(home, ec);

    std::printf("ratio startup_vs_text_floor %.3f\n", appStart / textStart);
    std::printf("ratio startup_vs_qt_floor %.3f\n", appStart / floorStart);
    std::printf("ratio text_floor_vs_qt_floor %.3f\n", textStart / floorStart);
    std::printf("ratio startup_vs_layout_floor %.3f\n", appStart / layoutStart);
    std::printf("ratio layout_floor_vs_qt_floor %.3f\n", layoutStart / floorStart);
    std::printf("ratio rss_vs_qt_floor %.3f\n", double(appRss) / double(floorRss));
    std::printf("ratio idle_cpu %.5f\n", cpu / wall);
    return 0;
}
