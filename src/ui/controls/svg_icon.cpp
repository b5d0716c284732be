/*
 * Implements SvgIcon with a QIcon engine that stores one SVG file per mode and state, parses each
 * file into a shared renderer on first use, and caches rendered pixmaps per size, mode and state.
 * paint and pixmap go through the pixmap cache; a miss calls Render, which picks the file with
 * FileFor and lets the style derive modes that lack a file of their own. addFile empties both
 * caches, so a new file replaces whatever was drawn from the old one.
 */
#include "ui/controls/svg_icon.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <memory>

namespace tr70 {

namespace {

class SvgIconEngine : public QIconEngine {
public:
    SvgIconEngine() = default;
    // Copies the caches along with the files: renderers are shared pointers, so a clone reuses
    // files already parsed and pixmaps already rendered.
    SvgIconEngine(const SvgIconEngine& other)
        : QIconEngine(other), files_(other.files_), renderers_(other.renderers_), rendered_(other.rendered_) {}

    void addFile(const QString& fileName, const QSize&, QIcon::Mode mode, QIcon::State state) override {
        // An empty path adds nothing; an icon with no files reports isNull.
        if (fileName.isEmpty()) return;
        files_.insert(FileKey(mode, state), fileName);
        renderers_.clear();
        rendered_.clear();
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        // Renders in device pixels: a 16x16 rect at ratio 2 asks for a 32x32 pixmap drawn into the
        // 16x16 rect, keeping it sharp.
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QSvgRenderer* renderer = Renderer(mode, state);
        if (!renderer) return {};
        QSize actual = renderer->defaultSize();
        // Fits the SVG's own size into the requested one: a 100x50 picture asked for 32x32 reports
        // 32x16.
        if (!actual.isNull()) actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const quint64 key = RenderKey(size, mode, state);
        if (const auto it = rendered_.constFind(key); it != rendered_.constEnd()) return *it;
        QPixmap drawn = Render(size, mode, state);
        rendered_.insert(key, drawn);
        return drawn;
    }

    QString key() const override { return QStringLiteral("tr70svg"); }
    QIconEngine* clone() const override { return new SvgIconEngine(*this); }
    bool isNull() override {
        for (const QString& file : std::as_const(files_))
            if (QFileInfo::exists(file)) return false;
        return true;
    }

private:
    static int FileKey(QIcon::Mode mode, QIcon::State state) { return int(mode) * 2 + int(state); }
    static quint64 RenderKey(const QSize& size, QIcon::Mode mode, QIcon::State state) {
        // Width from bit 40, height from bit 16, FileKey in the low bits; each side keeps 24 bits.
        // Qt numbers Normal as 0 and Off as 1, so 32x32 Normal Off is (32<<40)|(32<<16)|1.
        return (quint64(quint32(size.width()) & 0xFFFFFF) << 40) | (quint64(quint32(size.height()) & 0xFFFFFF) << 16) |
               quint64(FileKey(mode, state));
    }

    // The file drawn for a mode and state: its own, else the Normal one of the state,
    // else the Normal one of the other state.
    int FileFor(QIcon::Mode mode, QIcon::State state) const {
        const QIcon::State other = state == QIcon::On ? QIcon::Off : QIcon::On;
        // A Disabled On request with only the Normal Off file falls through to that file.
        for (int key : {FileKey(mode, state), FileKey(QIcon::Normal, state), FileKey(QIcon::Normal, other)})
            if (files_.contains(key)) return key;
        return -1;
    }

    QSvgRenderer* Renderer(QIcon::Mode mode, QIcon::State state) {
        const int key = FileFor(mode, state);
        if (key < 0) return nullptr;
        auto it = renderers_.find(key);
        if (it == renderers_.end()) {
            auto renderer = std::make_shared<QSvgRenderer>(files_.value(key));
            // An invalid file is stored as a null entry, so it is not parsed again and that mode
            // draws nothing.
            it = renderers_.insert(key, renderer->isValid() ? renderer : nullptr);
        }
        return it->get();
    }

    QPixmap Render(const QSize& size, QIcon::Mode mode, QIcon::State state) {
        QSvgRenderer* renderer = Renderer(mode, state);
        if (!renderer) return {};
        QSize actual = renderer->defaultSize();
        if (!actual.isNull()) actual.scale(size, Qt::KeepAspectRatio);
        // A null default size is left unscaled and counts as empty, so such a file yields an empty
        // pixmap.
        if (actual.isEmpty()) return {};
        QImage image(actual, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            renderer->render(&painter);
        }
        QPixmap drawn = QPixmap::fromImage(image);
        // Modes without a file of their own look as the style makes them for any icon.
        if (mode != QIcon::Normal && FileFor(mode, state) != FileKey(mode, state)) {
            if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
                QStyleOption option;
                option.palette = QApplication::palette();
                const QPixmap generated = app->style()->generatedIconPixmap(mode, drawn, &option);
                if (!generated.isNull()) drawn = generated;
            }
        }
        return drawn;
    }

    QHash<int, QString> files_;
    // Parsed once per file, shared by clones.
    QHash<int, std::shared_ptr<QSvgRenderer>> renderers_;
    QHash<quint64, QPixmap> rendered_;
};

}  // namespace

QIcon SvgIcon(const QString& path) {
    auto* engine = new SvgIconEngine;
    engine->addFile(path, {}, QIcon::Normal, QIcon::Off);
    // QIcon takes ownership of the engine.
    return QIcon(engine);
}

QIcon SvgIcon(const QString& offPath, const QString& onPath) {
    auto* engine = new SvgIconEngine;
    engine->addFile(offPath, {}, QIcon::Normal, QIcon::Off);
    engine->addFile(onPath, {}, QIcon::Normal, QIcon::On);
    return QIcon(engine);
}

}  // namespace tr70
