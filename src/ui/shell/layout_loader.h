#pragma once
// Builds a control tree from a Qt Designer layout (.ui) of the skin folder. Classes a
// layout names are created, in this order, by the window's own builder callback, by
// the control factory, or by Qt. Image paths in the layout are relative to the skin
// folder.

#include <QString>
#include <QWidget>

#include <functional>

namespace tr70 {

class ControlFactory;
class ResourceIndex;

// The window's builder callback: a control for a class (tag) it handles itself, else null.
using BuilderCallback = std::function<QWidget*(const QString& className, QWidget* parent)>;

class LayoutLoader {
public:
    LayoutLoader(const ResourceIndex& resources, const ControlFactory& factory);

    // Loads the layout named by a resource id ("XML_MAIN") or a skin file name
    // ("skin.ui"). Null when the file is missing or cannot be built.
    QWidget* Load(const QString& idOrFile, QWidget* parent, const BuilderCallback& callback = {}) const;

private:
    const ResourceIndex& resources_;
    const ControlFactory& factory_;
};

}  // namespace tr70
