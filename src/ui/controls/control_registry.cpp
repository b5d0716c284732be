/*
 * RegisterControls pairs each class name that layouts may name with a constructor in a
 * ControlFactory. ClassForTag and SubLayoutForTag translate main-window tags through two static
 * tables of names, after lower-casing the tag. The tables return names only; creating the control
 * or loading the layout is left to the caller.
 */
#include "ui/controls/control_registry.h"

#include "ui/controls/background_panel.h"
#include "ui/controls/device_option.h"
#include "ui/controls/hand_buttons.h"
#include "ui/controls/key_button.h"
#include "ui/controls/select_panel.h"
#include "ui/controls/placeholder_controls.h"
#include "ui/controls/svg_image.h"
#include "ui/shell/control_factory.h"

#include <QHash>

namespace tr70 {

// Each name must match exactly the class name layouts write, because it is the key the factory is
// asked for.
void RegisterControls(ControlFactory& f) {
    f.Register("CCircleProgressUI", Creates<CCircleProgressUI>());
    f.Register("CChartViewUI", Creates<CChartViewUI>());
    f.Register("CWndUI", Creates<CWndUI>());
    f.Register("CSelectPanelUI", Creates<CSelectPanelUI>());
    f.Register("CDeviceKeyButtonUI", Creates<CDeviceKeyButtonUI>());
    f.Register("CCloudShareListItemUI", Creates<CCloudShareListItemUI>());
    f.Register("CDeviceOptionUI", Creates<CDeviceOptionUI>());
    f.Register("CMpDevicePowerUI", Creates<CMpDevicePowerUI>());
    f.Register("CComboEditContainerElementUI", Creates<CComboEditContainerElementUI>());
    f.Register("CHandImgButtonUI", Creates<CHandImgButtonUI>());
    f.Register("CHandImgSelectButtonUI", Creates<CHandImgSelectButtonUI>());
    f.Register("CRedioMacroButtonUI", Creates<CRedioMacroButtonUI>());
    f.Register("CLightControlUI", Creates<CLightControlUI>());
    f.Register("CMacroControlUI", Creates<CMacroControlUI>());
    f.Register("CKeySetControlUI", Creates<CKeySetControlUI>());
    f.Register("CDeviceProfileUI", Creates<CDeviceProfileUI>());
    f.Register("CShootControlUI", Creates<CShootControlUI>());
    f.Register("CMagicControlUI", Creates<CMagicControlUI>());
    f.Register("CVoice6533ControlUI", Creates<CVoice6533ControlUI>());
    f.Register("CVantorUSBDevice", Creates<CVantorUSBDevice>());
    f.Register("CVantorMousePadDevice", Creates<CVantorMousePadDevice>());
    f.Register("CVantorHS6533Device", Creates<CVantorHS6533Device>());
    // Classes of this port's own layouts.
    f.Register("CBackgroundUI", Creates<CBackgroundUI>());
    f.Register("CSvgImageUI", Creates<CSvgImageUI>());
    f.Register("CVantorMouseDevice", Creates<CVantorMouseDevice>());
}

namespace {

const QHash<QString, QString>& TagClasses() {
    // This function-local static is built once, on the first call; C++ makes its initialisation
    // thread-safe. Keys must be lower-case, because lookups lower the tag first; an entry written
    // with capitals would never match.
    static const QHash<QString, QString> table = {
        {"circleprogress", "CCircleProgressUI"},
        {"selectpanel", "CSelectPanelUI"},
        {"devicekeybutton", "CDeviceKeyButtonUI"},
        {"handimgbutton", "CHandImgButtonUI"},
        {"handimgselectbutton", "CHandImgSelectButtonUI"},
        {"rediomacrobutton", "CRedioMacroButtonUI"},
        {"comboeditcontainerelement", "CComboEditContainerElementUI"},
        {"vantormousepaddevice", "CVantorMousePadDevice"},
        {"vantorhs6533device", "CVantorHS6533Device"},
        {"vantormousedevice", "CVantorMouseDevice"},
        {"vantorkeyboarddevice", "CVantorKeyboardDevice"},
        {"deviceprofile", "CDeviceProfileUI"},
        {"lightcontrol", "CLightControlUI"},
        {"magiccontrol", "CMagicControlUI"},
        {"voice6533control", "CVoice6533ControlUI"},
        {"keysetcontrol", "CKeySetControlUI"},
        {"shootcontrol", "CShootControlUI"},
    };
    return table;
}

const QHash<QString, QString>& TagLayouts() {
    // These keys are also lower-case. None of them appears among the class tags: "deviceprofile"
    // gives a class, while "deviceprofileui" gives a layout.
    static const QHash<QString, QString> table = {
        {"deviceprofileui", "CustomControlXML/DeviceProfile.ui"},
        {"lightsetcontrolui", "CustomControlXML/LightControl.ui"},
        {"voice6533setcontrolui", "CustomControlXML/Voice6533Control.ui"},
        {"magicsetcontrolui", "CustomControlXML/MagicControl.ui"},
        {"keysetcontrolui", "CustomControlXML/KeySetControl.ui"},
        {"macrosetcontrolui", "CustomControlXML/MacroControl.ui"},
        {"shootkeysetcontrolui", "CustomControlXML/ShootControl.ui"},
    };
    return table;
}

}  // namespace

// QHash::value returns an empty QString for a missing key. For example, "LightControl" becomes
// "lightcontrol" and gives "CLightControlUI", while "Button" gives an empty string.
QString ClassForTag(const QString& tag) { return TagClasses().value(tag.toLower()); }

// Works like ClassForTag: "MacroSetControlUI" gives "CustomControlXML/MacroControl.ui".
QString SubLayoutForTag(const QString& tag) { return TagLayouts().value(tag.toLower()); }

}  // namespace tr70
