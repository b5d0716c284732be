#pragma once
// Creates the custom controls a layout names by class. A layout loader asks the
// factory for every class it meets; classes the factory does not know are left to Qt.

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

namespace tr70 {

using ControlCreator = std::function<QWidget*(QWidget* parent)>;

class ControlFactory {
public:
    void Register(const QString& className, ControlCreator creator);
    bool Knows(const QString& className) const { return creators_.contains(className); }
    // A new control of that class, or null for an unknown class.
    QWidget* Create(const QString& className, QWidget* parent) const;
    QStringList ClassNames() const { return order_; }

private:
    QHash<QString, ControlCreator> creators_;
    QStringList order_;
};

// A creator for a control class with a (QWidget* parent) constructor.
template <typename Control>
ControlCreator Creates() {
    return [](QWidget* parent) -> QWidget* { return new Control(parent); };
}

}  // namespace tr70
