// The key page against the emulated keyboard: the key page is built when its tab is
// first chosen, a click on a key shows its record, edits in the assignment panel are
// saved into the keyboard's key map (read back from the emulator's state file).
#include "support/sim_process.h"
#include "support/test_env.h"
#include "tr70-sim/state_file.h"
#include "ui/controls/device_option.h"
#include "ui/controls/key_button.h"
#include "ui/panels/keys/key_page.h"
#include "ui/shell/keyboard_device_object.h"
#include "ui/shell/main_window.h"
#include "ui/shell/skin_store.h"
#include "ui/shell/placement.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace tr70::test {
namespace {

using namespace std::chrono_literals;

// Drives the real main window against an emulator started with its own state file, waits until the
// keyboard's lighting has been read, and reads the saved key map back out of that file. The
// fixture's helpers come in a set order: open the key page, click a key and wait for its record,
// pick a function, edit, save, then wait until the device is idle before reading the file. Key 64
// is the on-screen key the tests edit most; its neighbour 65 serves as the untouched comparison.
constexpr int kKeyA = 64;

class KeyPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        bench = std::make_unique<UiBench>(Path("settings.ini"));
        store = std::make_unique<SkinStore>(Path("main.ini"));
        state = (env.Root() / "kb.json").string();
        ASSERT_TRUE(sim.Start({"--name", "kb", "--state", state})) << sim.Error();
        ShellServices services;
        services.skinStore = store.get();
        services.trayAvailable = [] { return true; };
        window = std::make_unique<CMainWnd>(bench->Context(), services);
        ASSERT_TRUE(window->Build());
        // The window is usable only once the current device is a keyboard and its lighting has
        // been read, which can take up to ten seconds.
        ASSERT_TRUE(WaitFor([&] { return Keyboard() && Keyboard()->Page().Lighting().has_value(); }, 10000ms));
    }
    void TearDown() override {
        // The window is destroyed before the emulator is stopped, and the emulator is stopped only
        // if it still runs.
        window.reset();
        if (sim.Running()) sim.Stop();
    }
    QString Path(const char* name) const { return QString::fromStdString((env.Root() / name).string()); }
    KeyboardDeviceObject* Keyboard() const {
        // This is null before the device list exists, or when the current device is not a
        // keyboard.
        return window->Devices() ? dynamic_cast<KeyboardDeviceObject*>(window->Devices()->Current()) : nullptr;
    }
    // This stays null until the keys tab has been chosen once, as the first test checks.
    KeyPage* Page() const { return dynamic_cast<KeyPage*>(window->KeyboardPages()->Built(FunctionPages::kKeys)); }
    template <typename T>
    T* Control(const QString& name) const {
        return window->Find<T>(name);
    }

    void OpenKeyPage() {
        Control<QAbstractButton>("key_Op_tab")->click();
        ASSERT_NE(Page(), nullptr);
    }
    // Clicks a key and waits until the panel shows its record.
    void ClickKey(int key) {
        bool shown = false;
        // The signal is connected before the click so that a record shown at once is not missed;
        // `shown` ends true only if the last record shown is this key's.
        QObject::connect(Page(), &KeyPage::RecordShown, Page(), [&](int k) { shown = k == key; });
        Control<QAbstractButton>(QString("key_%1").arg(key))->click();
        ASSERT_TRUE(WaitFor([&] { return shown; }));
    }
    void ChooseFunction(int page) {
        auto* combo = Control<QComboBox>("keyset_function_combo");
        // Each item carries its page number as string data; an unknown page gives index -1 and
        // clears the combo.
        combo->setCurrentIndex(combo->findData(QString::number(page)));
    }
    void Idle() { ASSERT_TRUE(WaitFor([&] { return !Keyboard()->Busy(); })); }
    // The three bytes the keyboard holds for on-screen key `key` in the edited profile.
    std::array<uint8_t, 3> Stored(int key) {
        // Waiting for idle lets a pending save reach the emulator before its state file is read.
        Idle();
        const int slot = Keyboard()->Device().KeySlots()[size_t(key)];
        const int profile = Keyboard()->Device().EditProfile();
        std::array<uint8_t, 3> out{};
        WaitFor([&] {
            const auto memory = sim::ReadStateFile(state);
            if (!memory) return false;
            // Each profile takes 512 bytes and each slot 3, so profile 1, slot 10 starts at byte
            // 542.
            const size_t at = size_t(profile) * 512 + size_t(slot) * 3;
            // If the state file never reads, the result stays all zero.
            for (size_t i = 0; i < 3; ++i) out[i] = memory->keyMap[at + i];
            return true;
        });
        return out;
    }

    TestEnv env;
    SimProcess sim;
    std::string state;
    std::unique_ptr<UiBench> bench;
    std::unique_ptr<SkinStore> store;
    std::unique_ptr<CMainWnd> window;
};

TEST_F(KeyPageTest, TheKeyPageIsBuiltWhenItsTabIsFirstChosen) {
    EXPECT_EQ(window->KeyboardPages()->Built(FunctionPages::kKeys), nullptr);
    EXPECT_EQ(window->FindControl("key_64"), nullptr);
    OpenKeyPage();
    EXPECT_NE(window->FindControl("key_64"), nullptr);
    EXPECT_EQ(window->Find<QStackedWidget>("device_function_stack")->currentIndex(), 1);
    Control<QAbstractButton>("deng_Op_tab")->click();
    EXPECT_EQ(window->Find<QStackedWidget>("device_function_stack")->currentIndex(), 0);
    // Leaving the keys tab also hides the lighting key view.
    EXPECT_FALSE(window->FindControl("device_key_light")->isVisible());
}

TEST_F(KeyPageTest, ClickingAKeyShowsItsDefaultRecordOnPageZero) {
    OpenKeyPage();
    ClickKey(kKeyA);
    EXPECT_TRUE(window->FindControl("keyset_layout")->isVisible());
    EXPECT_EQ(Page()->Panel()->SelectedPage(), key_page::kDefault);
    EXPECT_FALSE(Page()->Dirty());
    EXPECT_FALSE(Control<QAbstractButton>("key_butt_prosave")->isEnabled());
    // The DPI and gun-key items are not offered for the keyboard.
    auto* combo = Control<QComboBox>("keyset_function_combo");
    auto* view = qobject_cast<QListView*>(combo->view());
    EXPECT_TRUE(view->isRowHidden(combo->findData(QString::number(key_page::kDpi))));
    EXPECT_TRUE(view->isRowHidden(combo->findData(QString::number(key_page::kGunKey))));
    EXPECT_FALSE(view->isRowHidden(combo->findData(QString::number(key_page::kMacro))));
}

TEST_F(KeyPageTest, AWheelDownByThreeIsSavedIntoTheKeyboardAndMarksTheKey) {
    OpenKeyPage();
    ClickKey(kKeyA);
    ChooseFunction(key_page::kMouseWheel);
    Control<QLineEdit>("keyset_mousewheel_num_edit")->setText("3");
    Control<QComboBox>("keyset_mousewheel_combo")->setCurrentIndex(1);
    // One edit is enough to mark the page dirty and enable saving.
    EXPECT_TRUE(Page()->Dirty());
    EXPECT_TRUE(Control<QAbstractButton>("key_butt_prosave")->isEnabled());
    Control<QAbstractButton>("key_butt_prosave")->click();
    ASSERT_TRUE(WaitFor([&] { return !Page()->Dirty(); }));
    // These are the bytes the emulator must hold for key 64 after the save.
    EXPECT_EQ(Stored(kKeyA), (std::array<uint8_t, 3>{0x12, 0x00, 0xFD}));
    auto* key = window->Find<CDeviceKeyButtonUI>("key_64");
    // Only the saved key is marked; key 65, which was not edited, keeps its mark hidden.
    ASSERT_TRUE(WaitFor([&] { return !key->KeySetHidden(); }));
    EXPECT_TRUE(window->Find<CDeviceKeyButtonUI>("key_65")->KeySetHidden());

    // Selected again, the key shows what was saved.
    ClickKey(65);
    // Clicking away and back reloads the record from what was saved, not from the panel's earlier
    // state.
    ClickKey(kKeyA);
    EXPECT_EQ(Page()->Panel()->SelectedPage(), key_page::kMouseWheel);
    EXPECT_EQ(Control<QComboBox>("keyset_mousewheel_combo")->currentIndex(), 1);
    EXPECT_EQ(Control<QLineEdit>("keyset_mousewheel_num_edit")->text(), "3");

    // Pictures for review: the selected key, remapped and marked, in both languages.
    QDir().mkpath(QStringLiteral(TR70_BIN_DIR "/../screenshots"));
    for (int language : {0, 1}) {
        Control<QComboBox>("Language_combox")->setCurrentIndex(language);
        QTest::qWait(50);
        // Resizing after each language switch keeps both pictures at the same size.
        window->resize(kMainWindowSize);
        const QString path = QStringLiteral(TR70_BIN_DIR "/../screenshots/key_page_%1.png")
                                 .arg(language ? QStringLiteral("zh_CN") : QStringLiteral("en"));
        EXPECT_TRUE(window->grab().save(path));
    }
}

TEST_F(KeyPageTest, UndoStepsBackThroughUnsavedEditsAndDefaultRestores) {
    OpenKeyPage();
    ClickKey(kKeyA);
    ChooseFunction(key_page::kMedia);
    Control<QComboBox>("keyset_media_combo")->setCurrentIndex(1);
    ChooseFunction(key_page::kSystem);
    Control<QComboBox>("keyset_system_combo")->setCurrentIndex(2);
    // A page without a choice changes nothing, so the steps are: default, media, system.
    EXPECT_TRUE(Page()->Undo());
    EXPECT_EQ(Page()->Panel()->SelectedPage(), key_page::kMedia);
    EXPECT_EQ(Control<QComboBox>("keyset_media_combo")->currentIndex(), 1);
    EXPECT_TRUE(Page()->Undo());
    EXPECT_EQ(Page()->Panel()->SelectedPage(), key_page::kDefault);
    EXPECT_FALSE(Page()->Undo());
    EXPECT_TRUE(Page()->Redo());
    EXPECT_EQ(Page()->Panel()->SelectedPage(), key_page::kMedia);
    // The default button resets the selection to the default page as one more edit, which is then
    // saved.
    Control<QAbstractButton>("key_butt_keydefalut")->click();
    EXPECT_EQ(Page()->Panel()->SelectedPage(), key_page::kDefault);
    Control<QAbstractButton>("key_butt_keysave")->click();
    Control<QAbstractButton>("key_butt_prosave")->click();
    ASSERT_TRUE(WaitFor([&] { return !Page()->Dirty(); }));
    // These are the bytes the emulator must hold once key 64 is back on its default record.
    EXPECT_EQ(Stored(kKeyA), (std::array<uint8_t, 3>{0x20, 0x00, 0x04}));
}

}  // namespace
}  // namespace tr70::test
