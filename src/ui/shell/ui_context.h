#pragma once
// What every window of the program builds on: the skin's resource index, the control
// factory and the language (texts and fonts). Owned by the start-up code, which
// outlives every window.

namespace tr70 {

class ControlFactory;
class Language;
class ResourceIndex;

struct UiContext {
    const ResourceIndex& resources;
    const ControlFactory& factory;
    Language& language;
};

}  // namespace tr70
