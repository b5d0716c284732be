// The floor of a window built from our layout: the minimal Qt program with a tray
// icon (as the plain floor in ui_shell_bench), plus the skin's style sheet and
// main.ui loaded through a plain QUiLoader. Controls of our own are empty QWidgets;
// nothing else of the configurator runs: no fonts, texts, images, keyboard or threads.
// It tells how much of the configurator's start-up the layout alone costs.
//
// Usage: tr70-layout-floor SKIN_DIR. Prints "main window shown" on stderr once shown.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QUiLoader>
#include <QVBoxLayout>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

class Window : public QWidget {
protected:
    void showEvent(QShowEvent* event) override {
        std::fprintf(stderr, "main window shown\n");
        std::fflush(stderr);
        QWidget::showEvent(event);
    }
};

class PlainLoader : public QUiLoader {
public:
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        QWidget* widget = QUiLoader::createWidget(className, parent, name);
        if (!widget) {
            widget = new QWidget(parent);
            widget->setObjectName(name);
        }
        return widget;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SKIN_DIR\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QDir skin(QString::fromLocal8Bit(argv[1]));

    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(0x00, 0x99, 0xFF));
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.setToolTip("floor");
    tray.show();

    QFile style(skin.filePath("style.qss"));
    if (style.open(QIODevice::ReadOnly)) {
        QString sheet = QString::fromUtf8(style.readAll());
        sheet.replace("url(\"", "url(\"" + skin.path() + '/');
        app.setStyleSheet(sheet);
    }
    Window window;
    auto* box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    QFile layout(skin.filePath("main.ui"));
    if (!layout.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no main.ui in %s\n", argv[1]);
        return 1;
    }
    // As in the configurator: no Designer plugins.
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    PlainLoader loader;
    QCoreApplication::setLibraryPaths(libraryPaths);
    QWidget* root = loader.load(&layout, &window);
    if (!root) {
        std::fprintf(stderr, "main.ui: %s\n", qPrintable(loader.errorString()));
        return 1;
    }
    box->addWidget(root);
    window.resize(1099, 741);
    window.show();
    std::signal(SIGTERM, [](int) { std::_Exit(0); });
    return app.exec();
}
