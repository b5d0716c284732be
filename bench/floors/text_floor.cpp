// The floor of a window that shows text in the configurator's font: the minimal Qt
// program with a tray icon (as the plain floor in ui_shell_bench), which also adds the
// private fonts of the configurator's font folder to the process and shows one label
// in the configurator's face, falling back to its caption font, at its default size.
// So it pays what any program that draws text pays once (the font database, the
// system's font configuration, opening and shaping a face), and nothing of the
// configurator's own: no style sheet, layout, images, texts, keyboard or threads.
//
// Usage: tr70-text-floor FONT_DIR FAMILY... Prints "main window shown" on stderr once
// shown.

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kTextPixelSize = 14;  // the configurator's default text size

class Window : public QWidget {
protected:
    void showEvent(QShowEvent* event) override {
        std::fprintf(stderr, "main window shown\n");
        std::fflush(stderr);
        QWidget::showEvent(event);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FONT_DIR FAMILY...\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const QDir fontDir(QString::fromLocal8Bit(argv[1]));
    for (const QString& file : fontDir.entryList({"*.ttf", "*.otf", "*.ttc"}, QDir::Files, QDir::Name))
        QFontDatabase::addApplicationFont(fontDir.filePath(file));
    QStringList families;
    for (int i = 2; i < argc; ++i) families << QString::fromLocal8Bit(argv[i]);
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(kTextPixelSize);
    QApplication::setFont(font);

    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(0x00, 0x99, 0xFF));
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.setToolTip("floor");
    tray.show();

    Window window;
    auto* box = new QVBoxLayout(&window);
    box->addWidget(new QLabel(QStringLiteral("ZELKO TR70 Keyboard"), &window), 0, Qt::AlignCenter);
    window.resize(1099, 741);
    window.show();
    std::signal(SIGTERM, [](int) { std::_Exit(0); });
    return app.exec();
}
