/*
 * Turns a layout id or skin file name into a widget tree. It resolves the path through the
 * resource index, reads the file within the size bound, and feeds it from memory to a QUiLoader
 * subclass. For each class the layout names, that subclass tries the caller's callback, then the
 * control factory, then Qt's own widgets. It names each created widget after its layout object
 * name so it can be found by name later.
 */
#include "ui/shell/layout_loader.h"

#include "ui/shell/bounded_files.h"
#include "ui/shell/control_factory.h"
#include "ui/shell/resource_index.h"
#include "ui/shell/trace.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUiLoader>

namespace tr70 {

namespace {

// This loader exists only for the duration of one Load call, so the references it stores stay
// valid while it is used.
class FactoryUiLoader : public QUiLoader {
public:
    FactoryUiLoader(const ControlFactory& factory, const BuilderCallback& callback)
        : factory_(factory), callback_(callback) {}

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        QWidget* w = callback_ ? callback_(className, parent) : nullptr;
        if (!w) w = factory_.Create(className, parent);
        // When neither the callback nor the factory knows the class, Qt builds it; QUiLoader then
        // sets the name itself.
        if (!w) return QUiLoader::createWidget(className, parent, name);
        w->setObjectName(name);
        return w;
    }

private:
    const ControlFactory& factory_;
    // This holds a reference to Load's argument; an empty std::function skips the callback step.
    const BuilderCallback& callback_;
};

}  // namespace

LayoutLoader::LayoutLoader(const ResourceIndex& resources, const ControlFactory& factory)
    : resources_(resources), factory_(factory) {}

QWidget* LayoutLoader::Load(const QString& idOrFile, QWidget* parent, const BuilderCallback& callback) const {
    const auto path = resources_.LayoutPath(idOrFile);
    if (!path) {
        Trace(QStringLiteral("layout not found: %1").arg(idOrFile));
        return nullptr;
    }
    const auto text = ReadBoundedFile(*path);
    if (!text) return nullptr;
    QBuffer file;
    file.setData(*text);
    file.open(QIODevice::ReadOnly);
    // QUiLoader loads every Qt Designer plugin it can find, and some pull in whole
    // modules (Qt Quick). The custom controls come from the factory, so it is shown
    // no plugin folder while it is made.
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    // The library paths are restored right after construction, because setLibraryPaths is
    // application-wide and other code still needs its plugins.
    QCoreApplication::setLibraryPaths({});
    FactoryUiLoader loader(factory_, callback);
    QCoreApplication::setLibraryPaths(libraryPaths);
    loader.setTranslationEnabled(false);
    // Relative image paths in the layout resolve against this directory, so they must be written
    // relative to the skin folder.
    loader.setWorkingDirectory(QDir(resources_.SkinDir()));
    // The buffer holds the whole file, already read by ReadBoundedFile. On failure the loader's
    // error string is traced and null is returned.
    QWidget* root = loader.load(&file, parent);
    if (!root) Trace(QStringLiteral("layout %1: %2").arg(idOrFile, loader.errorString()));
    return root;
}

}  // namespace tr70
