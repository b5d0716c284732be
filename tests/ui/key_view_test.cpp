// The key view's controls: band selection over key buttons, double click, the hover
// notifications of the hand-image buttons, and their pictures.
#include "support/test_env.h"
#include "ui/controls/hand_buttons.h"
#include "ui/controls/key_button.h"
#include "ui/controls/select_panel.h"
#include "ui/shell/ui_window.h"
#include "ui_test_support.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tr70::test {
namespace {

// Builds a small skin in a temporary folder: a resource index mapping XML_KEYS to this layout,
// which places three key buttons and a label in a select panel, plus a hand-image button. A window
// made from it records every notification as "type:sender", so each test drives the mouse and
// compares that list. Key 2 sits well away from keys 0 and 1, so a band can cover the first two
// and miss it. A last test uses a standalone select button with no window.
const char* kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Keys</class>
 <widget class="QWidget" name="root">
  <property name="geometry"><rect><x>0</x><y>0</y><width>400</width><height>200</height></rect></property>
  <widget class="CSelectPanelUI" name="device_key_light">
   <property name="geometry"><rect><x>0</x><y>0</y><width>400</width><height>150</height></rect></property>
   <widget class="CDeviceKeyButtonUI" name="key_0"><property name="geometry"><rect><x>10</x><y>10</y><width>40</width><height>40</height></rect></property>
     <property name="lightimage" stdset="0"><string>light.svg</string></property></widget>
   <widget class="CDeviceKeyButtonUI" name="key_1"><property name="geometry"><rect><x>60</x><y>10</y><width>40</width><height>40</height></rect></property></widget>
   <widget class="CDeviceKeyButtonUI" name="key_2"><property name="geometry"><rect><x>300</x><y>90</y><width>40</width><height>40</height></rect></property></widget>
   <widget class="QLabel" name="caption_label"><property name="geometry"><rect><x>10</x><y>60</y><width>100</width><height>20</height></rect></property></widget>
  </widget>
  <widget class="CHandImgButtonUI" name="macro_hand"><property name="geometry"><rect><x>10</x><y>160</y><width>30</width><height>30</height></rect></property></widget>
 </widget>
</ui>
)";

class KeysWindow : public UiWindow {
public:
    using UiWindow::UiWindow;
    void Notify(const Notification& n) override {
        // The notification sent while the window is built is left out, so the list holds only what
        // the mouse caused.
        if (!n.Is(notify::kWindowInit)) seen.push_back(n.type + ":" + n.SenderName());
    }
    QStringList seen;
};

class KeyViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        const auto skin = env.Root() / "skin";
        // The files are written before Load and the controls registered before Build, since both
        // read them.
        WriteFileText(skin / "res.xml", R"(<Res><xml id="XML_KEYS" path="keys.ui"/></Res>)");
        WriteFileText(skin / "keys.ui", kLayout);
        WriteFileText(skin / "light.svg",
                      R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="#fff"/></svg>)");
        resources.Load(QString::fromStdString(skin.string()));
        RegisterControls(factory);
        bench = std::make_unique<UiBench>(QString::fromStdString((env.Root() / "s.ini").string()));
        window = std::make_unique<KeysWindow>(UiContext{resources, factory, bench->language}, "XML_KEYS");
        ASSERT_TRUE(window->Build());
        // Exposing the window gives the controls real geometry for mouse events and grabs.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        panel = window->Find<CSelectPanelUI>("device_key_light");
        ASSERT_NE(panel, nullptr);
        for (int i = 0; i < 3; ++i) keys[i] = window->Find<CDeviceKeyButtonUI>(QString("key_%1").arg(i));
    }

    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(panel, Qt::LeftButton, {}, from);
        // The move through the midpoint is needed because a press followed straight by a release
        // is a click, not a drag.
        QTest::mouseMove(panel, (from + to) / 2);
        QTest::mouseMove(panel, to);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, to);
    }

    TestEnv env;
    ResourceIndex resources;
    ControlFactory factory;
    std::unique_ptr<UiBench> bench;
    std::unique_ptr<KeysWindow> window;
    CSelectPanelUI* panel = nullptr;
    CDeviceKeyButtonUI* keys[3] = {};
};

TEST_F(KeyViewTest, BandMarksTheKeysItTouchesAndClearsTheOthers) {
    keys[2]->SetBandSelected(true);  // from an earlier drag
    window->seen.clear();
    // The band spans x 5 to 70 and y 5 to 45: it covers key 0 and x 60 to 70 of key 1, and misses
    // key 2 at (300, 90).
    Drag({5, 5}, {70, 45});  // over key 0 and part of key 1
    EXPECT_TRUE(keys[0]->IsBandSelected());
    EXPECT_TRUE(keys[1]->IsBandSelected());
    EXPECT_FALSE(keys[2]->IsBandSelected());
    EXPECT_EQ(window->seen, QStringList{"click_select_end:device_key_light"});

    window->seen.clear();
    // The band spans x 200 to 390 and y 5 to 60, clear of all three keys, so even key 0's earlier
    // selection is cleared.
    Drag({390, 5}, {200, 60});  // over no key (only the label)
    for (auto* key : keys) EXPECT_FALSE(key->IsBandSelected());
    EXPECT_EQ(window->seen, QStringList{"click_select_end:device_key_light"});
    // The label is never given the band property at all.
    EXPECT_FALSE(panel->findChild<QLabel*>("caption_label")->property("bandSelected").isValid());

    window->seen.clear();
    keys[0]->SetBandSelected(true);
    // A click leaves the existing selection alone and sends nothing.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(200, 140));  // a click is not a drag
    EXPECT_TRUE(keys[0]->IsBandSelected());
    EXPECT_TRUE(window->seen.isEmpty());
}

TEST_F(KeyViewTest, DoubleClickOnAnEnabledKeyOnly) {
    window->seen.clear();
    QTest::mouseDClick(keys[1], Qt::LeftButton);
    EXPECT_TRUE(window->seen.contains("dbclick:key_1"));
    window->seen.clear();
    keys[1]->setEnabled(false);
    QTest::mouseDClick(keys[1], Qt::LeftButton);
    EXPECT_FALSE(window->seen.contains("dbclick:key_1"));
}

TEST_F(KeyViewTest, KeyLightIsDrawnInItsColourAndTheMarkerOnlyWhenShown) {
    // A relative light image resolves against the skin folder.
    EXPECT_EQ(keys[0]->LightImage(), QString::fromStdString((env.Root() / "skin" / "light.svg").string()));
    keys[0]->setStyleSheet("background: black; border: none;");
    // On a black background the centre pixel shows the red light only while the last argument is
    // true.
    keys[0]->SetLightInfo(0x00FF0000, 255, true);
    const QImage lit = keys[0]->grab().toImage();
    EXPECT_EQ(QColor(lit.pixel(lit.width() / 2, lit.height() / 2)), QColor(Qt::red));
    keys[0]->SetLightInfo(0x00FF0000, 255, false);
    const QImage dark = keys[0]->grab().toImage();
    EXPECT_NE(QColor(dark.pixel(dark.width() / 2, dark.height() / 2)), QColor(Qt::red));
}

TEST_F(KeyViewTest, HandImageButtonsReportTheMouseComingAndGoing) {
    auto* hand = window->Find<CHandImgButtonUI>("macro_hand");
    ASSERT_NE(hand, nullptr);
    window->seen.clear();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), hand->mapToGlobal(QPointF(5, 5)));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(hand, &enter);
    QCoreApplication::sendEvent(hand, &leave);
    hand->setEnabled(false);
    // A disabled button adds nothing for a new enter.
    QCoreApplication::sendEvent(hand, &enter);
    EXPECT_EQ(window->seen, (QStringList{"msenter:macro_hand", "msleave:macro_hand"}));
}

TEST(HandImgSelectButton, DraggingPansThePictureWithinItsEdges) {
    App();
    TestEnv env;
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString path = QString::fromStdString((env.Root() / "big.png").string());
    ASSERT_TRUE(picture.save(path));
    CHandImgSelectButtonUI button;
    button.resize(50, 40);
    button.SetHandImage(path);
    // The view starts at the picture's top-left corner, the size of the button.
    EXPECT_EQ(button.Source(), QRect(0, 0, 50, 40));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 30));
    // The pointer moves by (-30, -20) from the press, so the view's corner moves to (30, 20).
    QTest::mouseMove(&button, QPoint(10, 10));  // 30 left, 20 up: the view moves right and down
    EXPECT_EQ(button.Source().topLeft(), QPoint(30, 20));
    QTest::mouseMove(&button, QPoint(45, 35));  // back and beyond: stops at the edge
    // The offset from the press would be (+5, +5), putting the corner at (-5, -5), which is
    // clamped to (0, 0); the far limit would be (150, 60).
    EXPECT_EQ(button.Source().topLeft(), QPoint(0, 0));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(45, 35));
}

}  // namespace
}  // namespace tr70::test
