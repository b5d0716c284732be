#pragma once
// What the UI tests share: one QApplication for the test program (offscreen unless
// QT_QPA_PLATFORM says otherwise), the skin, translations and language list of this
// source tree, and helpers that run the event loop until a condition holds.

#include "ui/controls/control_registry.h"
#include "ui/shell/control_factory.h"
#include "ui/shell/language.h"
#include "ui/shell/resource_index.h"
#include "ui/shell/style_sheet.h"
#include "ui/shell/ui_context.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tr70::test {

inline QApplication& App() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tr70-ui-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return a;
    }();
    return *app;
}

inline QString SourceSkinDir() { return QStringLiteral(TR70_SOURCE_DIR "/skin"); }
inline QString SourceDataDir() { return QStringLiteral(TR70_SOURCE_DIR "/DefaultData"); }
inline QString BuiltTranslationsDir() { return QStringLiteral(TR70_BIN_DIR "/i18n"); }
inline QString LanguageConfigPath() { return SourceDataDir() + "/Language.config"; }

// The skin, controls and language of this tree; the language stores its choice in
// `settingsPath` (inside the test's private folder).
struct UiBench {
    explicit UiBench(const QString& settingsPath)
        : language(LanguageConfigPath(), BuiltTranslationsDir(), settingsPath) {
        App();
        resources.Load(SourceSkinDir());
        RegisterControls(factory);
        ApplyStyleSheet(SourceSkinDir());
    }
    UiContext Context() { return UiContext{resources, factory, language}; }

    ResourceIndex resources;
    ControlFactory factory;
    Language language;
};

// Runs the event loop until `done` holds or `limit` passes; returns `done()`.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const QDeadlineTimer deadline(int(limit.count()));
    while (!done()) {
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(5);
    }
    return true;
}

// Runs `action` once the event loop is running (e.g. inside a modal loop).
inline void Later(int ms, std::function<void()> action) { QTimer::singleShot(ms, std::move(action)); }

// A program at the other end of the instance socket (a lighting partner, an updater).
class PeerSocket {
public:
    ~PeerSocket() { Close(); }
    bool Connect(const QString& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = path.toLocal8Bit();
        std::memcpy(address.sun_path, bytes.constData(), std::min<size_t>(bytes.size(), sizeof address.sun_path - 1));
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    void Write(const QByteArray& bytes) { [[maybe_unused]] auto n = ::send(fd_, bytes.constData(), bytes.size(), MSG_NOSIGNAL); }
    // Reads what arrived, without waiting.
    void Poll() {
        pollfd p{fd_, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP))) {
            char buffer[256];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0) {
                closed_ = true;
                return;
            }
            received_.append(buffer, int(n));
        }
    }
    bool CanReadLine() {
        Poll();
        return received_.contains('\n');
    }
    QByteArray ReadLine() {
        Poll();
        const int end = received_.indexOf('\n');
        if (end < 0) return {};
        const QByteArray line = received_.left(end + 1);
        received_.remove(0, end + 1);
        return line;
    }
    bool Closed() {
        Poll();
        return closed_;
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    QByteArray received_;
    bool closed_ = false;
};

}  // namespace tr70::test
