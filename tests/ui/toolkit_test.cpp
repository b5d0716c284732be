// The toolkit seam: resource index, layouts with custom controls, the notification
// bridge and per-control timers, text keys.
#include "support/test_env.h"
#include "ui/controls/device_option.h"
#include "ui/shell/layout_loader.h"
#include "ui/shell/notify_bridge.h"
#include "ui/shell/text_keys.h"
#include "ui/shell/ui_window.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <gtest/gtest.h>

namespace tr70::test {
namespace {

// The layout uses uic's .ui format, and its texts are text keys rather than display texts. Two
// classes are not Qt widgets: CDeviceOptionUI comes from the registered factory, and CProbeUI
// comes only from a builder callback.
const char* kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Probe</class>
 <widget class="QWidget" name="root">
  <layout class="QVBoxLayout" name="column">
   <item><widget class="QPushButton" name="closebtn"><property name="text"><string>message_confirm_text</string></property></widget></item>
   <item><widget class="QCheckBox" name="deng_FXL_check"><property name="text"><string>light_tab_text</string></property></widget></item>
   <item><widget class="QComboBox" name="light_combo_modeSelect">
     <item><property name="text"><string>light_effect_0</string></property></item>
     <item><property name="text"><string>light_effect_1</string></property></item>
   </widget></item>
   <item><widget class="QSlider" name="deng_light_slider"><property name="orientation"><enum>Qt::Horizontal</enum></property></widget></item>
   <item><widget class="QLineEdit" name="deng_edit_R"/></item>
   <item><widget class="QLineEdit" name="deng_edit_G"/></item>
   <item><widget class="CDeviceOptionUI" name="probe_option"/></item>
   <item><widget class="CProbeUI" name="probe_custom"/></item>
  </layout>
 </widget>
</ui>
)";

// Each notification is reduced to comparable fields, so a whole sequence can be checked with one
// EXPECT_EQ.
struct Seen {
    QString type;
    QString sender;
    qintptr wParam;
    qintptr lParam;
    bool operator==(const Seen&) const = default;
};

// Lets gtest print a Seen in failure messages.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << s.type.toStdString() << "(" << s.sender.toStdString() << ", " << s.wParam << ", " << s.lParam << ")";
}

class ProbeWindow : public UiWindow {
public:
    using UiWindow::UiWindow;
    // Every notification is recorded in arrival order. Tests clear the list before acting, so
    // earlier ones such as windowinit do not get in the way.
    void Notify(const Notification& n) override { seen.push_back({n.type, n.SenderName(), n.wParam, n.lParam}); }
    // This window-level builder hook returns a QLabel for CProbeUI and nullptr for any other
    // class, leaving those to the factory. The fromCallback property shows that this hook made the
    // control.
    QWidget* CreateControl(const QString& className, QWidget* parent) override {
        if (className == "CProbeUI") {
            auto* w = new QLabel(parent);
            w->setProperty("fromCallback", true);
            return w;
        }
        return nullptr;
    }
    std::vector<Seen> seen;
};

class ToolkitTest : public ::testing::Test {
protected:
    // A private skin folder with its own resource list lets the resource index be tested against
    // known files instead of the tree's skin.
    void SetUp() override {
        App();
        skin = QString::fromStdString((env.Root() / "skin").string());
        QDir().mkpath(skin);
        WriteFileText(env.Root() / "skin" / "res.xml",
                      R"(<Res><xml id="XML_PROBE" path="probe.ui"/><xml id="XML_GONE" path="gone.ui"/></Res>)");
        WriteFileText(env.Root() / "skin" / "probe.ui", kLayout);
        ASSERT_TRUE(resources.Load(skin));
        RegisterControls(factory);
        // UiBench also loads the tree's skin and registers controls into its own factory. The
        // tests use only its Language, paired with the fixture's resources and factory.
        bench = std::make_unique<UiBench>(QString::fromStdString((env.Root() / "settings.ini").string()));
        // Language 0 gives the English texts expected below, such as "OK".
        bench->language.ApplyLanguage(0);
    }

    TestEnv env;
    QString skin;
    ResourceIndex resources;
    ControlFactory factory;
    std::unique_ptr<UiBench> bench;
};

TEST_F(ToolkitTest, ResourceIndexResolvesIdsAndRejectsMissingOrBrokenFiles) {
    // Ids resolve through res.xml to paths under the skin folder.
    EXPECT_EQ(resources.LayoutPath("XML_PROBE"), skin + "/probe.ui");
    EXPECT_EQ(resources.LayoutPath("probe.ui"), skin + "/probe.ui");  // a file named directly
    // An id whose file is absent resolves to nothing, the same as an unknown id.
    EXPECT_FALSE(resources.LayoutPath("XML_GONE"));                   // listed, file missing
    EXPECT_FALSE(resources.LayoutPath("XML_UNKNOWN"));
    // Relative image paths are joined to the skin folder, and absolute ones come back unchanged.
    EXPECT_EQ(resources.ImagePath("common/a.svg"), skin + "/common/a.svg");
    EXPECT_EQ(resources.ImagePath("/abs/a.png"), "/abs/a.png");

    ResourceIndex broken;
    // The XML is unterminated, so parsing fails.
    WriteFileText(env.Root() / "skin" / "broken.xml", "<Res><xml id=\"A\" path=\"a.ui\"");
    EXPECT_FALSE(broken.Load(skin, "broken.xml"));
    // A failed Load leaves the index with no ids.
    EXPECT_FALSE(broken.LayoutPath("A"));
    EXPECT_FALSE(broken.Load(skin + "/nowhere"));
}

TEST_F(ToolkitTest, LayoutCreatesCustomControlsByClassNameCallbackFirst) {
    LayoutLoader loader(resources, factory);
    // The callback is given per Load and asked first. It declines every class but CProbeUI, so
    // CDeviceOptionUI falls through to the factory.
    std::unique_ptr<QWidget> root(loader.Load("XML_PROBE", nullptr, [](const QString& cls, QWidget* parent) -> QWidget* {
        return cls == "CProbeUI" ? new QLabel(parent) : nullptr;
    }));
    ASSERT_TRUE(root);
    auto* option = root->findChild<CDeviceOptionUI*>("probe_option");
    ASSERT_NE(option, nullptr) << "factory class not created";
    // Factory-made controls carry their class name in the tr70Class property.
    EXPECT_EQ(option->property("tr70Class").toString(), "CDeviceOptionUI");
    EXPECT_NE(root->findChild<QLabel*>("probe_custom"), nullptr) << "builder callback not used";
    // Load returns nullptr when the id's file is missing, even without a callback.
    EXPECT_EQ(loader.Load("XML_GONE", nullptr), nullptr);
}

TEST_F(ToolkitTest, ControlSignalsArriveSynchronouslyAsNotifications) {
    ProbeWindow window(UiContext{resources, factory, bench->language}, "XML_PROBE");
    ASSERT_TRUE(window.Build());
    // The control came from the window's CreateControl override rather than the factory.
    EXPECT_NE(window.FindControl("probe_custom")->property("fromCallback"), QVariant());

    auto* button = window.Find<QPushButton>("closebtn");
    auto* check = window.Find<QCheckBox>("deng_FXL_check");
    auto* combo = window.Find<QComboBox>("light_combo_modeSelect");
    auto* slider = window.Find<QSlider>("deng_light_slider");
    ASSERT_TRUE(button && check && combo && slider);

    // Building may already have recorded notifications; only those caused by the actions below
    // count.
    window.seen.clear();
    button->click();
    // A checkbox click gives selectchanged, with the new checked state 1 in wParam, before click.
    check->click();
    // itemselect carries the new index in wParam, and valuechanged carries the slider value.
    combo->setCurrentIndex(1);
    slider->setValue(7);
    {
        const QSignalBlocker quiet(combo);  // programmatic changes under a blocker raise nothing
        combo->setCurrentIndex(0);
    }
    const std::vector<Seen> expected = {
        {"click", "closebtn", 0, 0},
        {"selectchanged", "deng_FXL_check", 1, 0},
        {"click", "deng_FXL_check", 0, 0},
        {"itemselect", "light_combo_modeSelect", 1, 0},
        {"valuechanged", "deng_light_slider", 7, 0},
    };
    EXPECT_EQ(window.seen, expected);  // no event loop ran: delivery is synchronous
}

TEST_F(ToolkitTest, WindowInitArrivesOnceFromTheEventLoopAndEditsReportFocus) {
    ProbeWindow window(UiContext{resources, factory, bench->language}, "XML_PROBE");
    ASSERT_TRUE(window.Build());
    // Nothing has arrived right after Build, because windowinit is posted rather than sent during
    // Build.
    EXPECT_TRUE(window.seen.empty());
    ASSERT_TRUE(WaitFor([&] { return !window.seen.empty(); }));
    EXPECT_EQ(window.seen.front(), (Seen{"windowinit", "", 0, 0}));

    // Focus changes need a shown, exposed and active window, on the offscreen platform as well.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    auto* red = window.Find<QLineEdit>("deng_edit_R");
    auto* green = window.Find<QLineEdit>("deng_edit_G");
    window.seen.clear();
    // Moving focus from R to G must give setfocus R, killfocus R and setfocus G, in that order.
    red->setFocus();
    ASSERT_TRUE(WaitFor([&] { return red->hasFocus(); }));
    green->setFocus();
    ASSERT_TRUE(WaitFor([&] { return green->hasFocus(); }));
    const std::vector<Seen> expected = {
        {"setfocus", "deng_edit_R", 0, 0}, {"killfocus", "deng_edit_R", 0, 0}, {"setfocus", "deng_edit_G", 0, 0}};
    EXPECT_EQ(window.seen, expected);
}

TEST_F(ToolkitTest, ControlTimersRepeatUntilKilledAndDieWithTheirControl) {
    ProbeWindow window(UiContext{resources, factory, bench->language}, "XML_PROBE");
    ASSERT_TRUE(window.Build());
    QWidget* button = window.FindControl("closebtn");
    ASSERT_TRUE(WaitFor([&] { return !window.seen.empty(); }));  // "windowinit"
    window.seen.clear();
    // Timer id 1055 on the button fires every 10 ms, and each tick arrives as a timer notification
    // with the id in wParam.
    window.SetTimer(button, 1055, 10);
    // At least three ticks show that the timer repeats rather than firing once.
    ASSERT_TRUE(WaitFor([&] { return window.seen.size() >= 3; }));
    for (const Seen& s : window.seen) EXPECT_EQ(s, (Seen{"timer", "closebtn", 1055, 0}));
    window.KillTimer(button, 1055);
    // Killing removes the timer from the bridge's table at once, not at its next tick.
    EXPECT_FALSE(window.Bridge()->HasTimer(button, 1055));
    window.seen.clear();
    // 60 ms is six periods, and no tick may arrive in that time.
    QTest::qWait(60);
    EXPECT_TRUE(window.seen.empty());

    // A fresh timer is set on the button, and the button is deleted before the timer can fire.
    window.SetTimer(button, 1, 10);
    delete button;  // a timer never outlives its control
    QTest::qWait(40);
    // Deleting the control also drops its timer, so no notification arrives with a deleted sender.
    EXPECT_TRUE(window.seen.empty());
}

TEST_F(ToolkitTest, TextsAreKeysResolvedByTheLanguageAndPlainTextsStay) {
    ProbeWindow window(UiContext{resources, factory, bench->language}, "XML_PROBE");
    ASSERT_TRUE(window.Build());
    auto* button = window.Find<QPushButton>("closebtn");
    auto* combo = window.Find<QComboBox>("light_combo_modeSelect");
    // The key resolves to its English text, and TextKeyOf keeps the key so the text can be redone
    // when the language changes.
    EXPECT_EQ(button->text(), "OK");
    EXPECT_EQ(TextKeyOf(button), "message_confirm_text");
    EXPECT_EQ(combo->itemText(1), "Wave");

    auto* check = window.Find<QCheckBox>("deng_FXL_check");
    // SetPlainText marks this text as literal, so the language switch below leaves it alone.
    SetPlainText(check, "as it is");
    // Switching the language retranslates existing controls in place, combo items included,
    // without rebuilding the window.
    bench->language.ApplyLanguage(1);
    EXPECT_EQ(button->text(), "确定");
    EXPECT_EQ(combo->itemText(1), "波浪");
    EXPECT_EQ(check->text(), "as it is");
    // An unknown key is shown as the key itself; HasText tells such a fallback apart from a real
    // text.
    EXPECT_EQ(TextOf("no_such_key_anywhere"), "no_such_key_anywhere");
    EXPECT_FALSE(HasText("no_such_key_anywhere"));
}

TEST(FormatWithNumber, FillsOnlyTheFirstIntegerPlaceholder) {
    App();
    TestEnv env;
    UiBench bench(QString::fromStdString((env.Root() / "s.ini").string()));
    // Language 0 makes the message keys below resolve to their English texts.
    bench.language.ApplyLanguage(0);
    EXPECT_EQ(FormatWithNumber("message_text_16", 12), "The macros do not fit into the keyboard: 12 events too many.");
    // A text that is not a format at all, or a key without text, is shown as it is.
    EXPECT_EQ(FormatWithNumber("message_text_7", 3), "Saving to the keyboard failed.");
    // %s and %n stay untouched and the first %d becomes 5; the second %d stays as it is.
    EXPECT_EQ(FormatWithNumber("%s %n %d %d", 5), "%s %n 5 %d");
}

}  // namespace
}  // namespace tr70::test
