#pragma once
// Controls a layout may name whose behaviour belongs to device families or features
// this product does not offer (mouse, mouse pad, headset, cloud sharing, charts), and
// the editor panels until their own classes replace them: empty containers that keep
// the layout intact and report their class name.

#include <QPushButton>
#include <QWidget>

namespace tr70 {

#define TR70_PLACEHOLDER_CONTROL(Name, Base)                                \
    class Name : public Base {                                              \
    public:                                                                 \
        explicit Name(QWidget* parent = nullptr) : Base(parent) {}          \
        static constexpr const char* kClassName = #Name;                    \
    };

TR70_PLACEHOLDER_CONTROL(CCircleProgressUI, QWidget)
TR70_PLACEHOLDER_CONTROL(CChartViewUI, QWidget)
TR70_PLACEHOLDER_CONTROL(CWndUI, QWidget)
TR70_PLACEHOLDER_CONTROL(CCloudShareListItemUI, QWidget)
TR70_PLACEHOLDER_CONTROL(CMpDevicePowerUI, QWidget)
TR70_PLACEHOLDER_CONTROL(CComboEditContainerElementUI, QWidget)
TR70_PLACEHOLDER_CONTROL(CLightControlUI, QWidget)
TR70_PLACEHOLDER_CONTROL(CMacroControlUI, QWidget)
TR70_PLACEHOLDER_CONTROL(CKeySetControlUI, QWidget)
TR70_PLACEHOLDER_CONTROL(CDeviceProfileUI, QWidget)
TR70_PLACEHOLDER_CONTROL(CShootControlUI, QWidget)
TR70_PLACEHOLDER_CONTROL(CMagicControlUI, QWidget)
TR70_PLACEHOLDER_CONTROL(CVoice6533ControlUI, QWidget)
TR70_PLACEHOLDER_CONTROL(CVantorUSBDevice, QWidget)
TR70_PLACEHOLDER_CONTROL(CVantorMouseDevice, QWidget)
TR70_PLACEHOLDER_CONTROL(CVantorMousePadDevice, QWidget)
TR70_PLACEHOLDER_CONTROL(CVantorHS6533Device, QWidget)

#undef TR70_PLACEHOLDER_CONTROL

}  // namespace tr70
