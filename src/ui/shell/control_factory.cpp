/*
 * Maps class names to creator functions and keeps the order in which classes were first
 * registered.
 */
#include "ui/shell/control_factory.h"

namespace tr70 {

void ControlFactory::Register(const QString& className, ControlCreator creator) {
    // Registering a class again replaces its creator but keeps its first position in order_.
    if (!creators_.contains(className)) order_.append(className);
    creators_.insert(className, std::move(creator));
}

QWidget* ControlFactory::Create(const QString& className, QWidget* parent) const {
    const auto it = creators_.constFind(className);
    if (it == creators_.constEnd()) return nullptr;
    QWidget* control = (*it)(parent);
    // Tags the control with its class name unless the creator already set tr70Class.
    if (control && control->property("tr70Class").isNull()) control->setProperty("tr70Class", className);
    return control;
}

}  // namespace tr70
