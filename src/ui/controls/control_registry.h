#pragma once
// The custom control classes layouts may name, registered with a control factory, and
// the short tags the main window's layouts use for them.

#include <QString>

namespace tr70 {

class ControlFactory;

// Registers every custom control class, in the order start-up has always used.
void RegisterControls(ControlFactory& factory);

// The class behind a main-window tag ("SelectPanel" -> "CSelectPanelUI"), compared
// without regard to case; empty for a tag that is not one of them.
QString ClassForTag(const QString& tag);

// The sub-layout a main-window tag builds ("LightSetControlUI" ->
// "CustomControlXML/LightControl.ui"); empty for other tags.
QString SubLayoutForTag(const QString& tag);

}  // namespace tr70
