// Skins: colour, image, reset and custom image from the skin frame reach "root" of the
// main window, are kept in main.ini and come back at the next start.
#include "support/test_env.h"
#include "ui/controls/background_panel.h"
#include "ui/shell/main_window.h"
#include "ui/shell/skin_store.h"
#include "message_box_answerer.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QSettings>

#include <gtest/gtest.h>

namespace tr70::test {
namespace {

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        bench = std::make_unique<UiBench>(Path("settings.ini"));
        store = std::make_unique<SkinStore>(Path("main.ini"));
    }
    QString Path(const char* name) const { return QString::fromStdString((env.Root() / name).string()); }

    std::unique_ptr<CMainWnd> MakeWindow(ImageFileChooser chooser = {}) {
        ShellServices services;
        services.skinObserver = &observer;
        services.skinStore = store.get();
        services.imageChooser = std::move(chooser);
        auto window = std::make_unique<CMainWnd>(bench->Context(), services);
        EXPECT_TRUE(window->Build());
        EXPECT_TRUE(WaitFor([&] { return window->Initialised(); }));
        return window;
    }

    CSkinFrame* OpenFrame(CMainWnd& window) {
        window.Find<QAbstractButton>("skinbtn")->click();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* frame = qobject_cast<CSkinFrame*>(w); frame && frame->isVisible()) return frame;
        return nullptr;
    }

    static CBackgroundUI* Root(CMainWnd& window) { return window.Find<CBackgroundUI>("root"); }
    QVariant Ini(const char* key) const {
        QSettings ini(Path("main.ini"), QSettings::IniFormat);
        return ini.value(QStringLiteral("SKINIMAGE/") + key);
    }

    TestEnv env;
    std::unique_ptr<UiBench> bench;
    SkinObserver observer;
    std::unique_ptr<SkinStore> store;
};

TEST_F(SkinTest, ColourThenResetEndsWithTheDefaultImageAndNoColour) {
    auto window = MakeWindow();
    CSkinFrame* frame = OpenFrame(*window);
    ASSERT_NE(frame, nullptr);
    const auto colours = frame->findChildren<QAbstractButton*>("skin_color_btn");
    ASSERT_GE(colours.size(), 4);
    colours[2]->click();
    EXPECT_EQ(Root(*window)->BkColor(), QColor(colours[2]->property("bkcolor").toString()).rgba());
    EXPECT_TRUE(Root(*window)->BkImage().isEmpty());
    EXPECT_EQ(Ini("FLAGS").toInt(), 2);

    frame->findChild<QAbstractButton*>("skin_reset")->click();
    EXPECT_EQ(Root(*window)->BkColor(), 0u);
    EXPECT_EQ(Root(*window)->BkImage(), SourceSkinDir() + "/" + kDefaultBackground);
    EXPECT_TRUE(Root(*window)->HasDrawableImage());
    EXPECT_EQ(Ini("FLAGS").toInt(), 0);
    EXPECT_EQ(Ini("IMAGE").toString(), kDefaultBackground);
}

TEST_F(SkinTest, ImageChoiceIsKeptAndShownAgainAtTheNextStart) {
    QString chosen;
    {
        auto window = MakeWindow();
        CSkinFrame* frame = OpenFrame(*window);
        ASSERT_NE(frame, nullptr);
        const auto images = frame->findChildren<QAbstractButton*>("skin_image_btn");
        ASSERT_GE(images.size(), 2);
        frame->findChild<QAbstractButton*>("skin_image")->click();
        images[1]->click();
        chosen = images[1]->property("bkimage").toString();
        EXPECT_EQ(Root(*window)->BkImage(), SourceSkinDir() + "/" + chosen);
        EXPECT_TRUE(Root(*window)->HasDrawableImage()) << "skin image does not draw: " << chosen.toStdString();
        EXPECT_EQ(Root(*window)->BkColor(), 0u);
        EXPECT_EQ(Ini("FLAGS").toInt(), 1);
        EXPECT_EQ(Ini("IMAGE").toString(), chosen);
    }
    auto restarted = MakeWindow();
    EXPECT_EQ(Root(*restarted)->BkImage(), SourceSkinDir() + "/" + chosen);
}

TEST_F(SkinTest, CancelledCustomImageChangesNothing) {
    auto window = MakeWindow();  // the real file dialog
    const QString before = Root(*window)->BkImage();
    const QVariant iniBefore = Ini("FLAGS");
    CSkinFrame* frame = OpenFrame(*window);
    ASSERT_NE(frame, nullptr);
    bool dialogSeen = false;
    Later(50, [&] {
        QFileDialog* dialog = nullptr;
        WaitFor([&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; });
        dialogSeen = dialog != nullptr;
        if (dialog) dialog->reject();
    });
    frame->findChild<QAbstractButton*>("skin_Custom")->click();
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(Root(*window)->BkImage(), before);
    EXPECT_EQ(Ini("FLAGS"), iniBefore);
}

TEST_F(SkinTest, CustomImageIsShownByFullPathAndAFileThatIsNoPictureIsRefused) {
    const QString own = Path("own.svg");
    WriteFileText(env.Root() / "own.svg",
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="red"/></svg>)");
    QString answer = own;
    auto window = MakeWindow([&](QWidget*) -> std::optional<QString> { return answer; });
    OpenFrame(*window)->findChild<QAbstractButton*>("skin_Custom")->click();
    EXPECT_EQ(Root(*window)->BkImage(), own);
    EXPECT_TRUE(Root(*window)->HasDrawableImage());

    for (const char* refused : {"notes.png", "missing.png"}) {
        SCOPED_TRACE(refused);
        WriteFileText(env.Root() / "notes.png", "shopping list");
        answer = Path(refused);
        MessageBoxAnswerer answerer;
        OpenFrame(*window)->findChild<QAbstractButton*>("skin_Custom")->click();
        ASSERT_TRUE(WaitFor([&] { return !answerer.Last().isEmpty(); }));
        EXPECT_TRUE(answerer.Last().contains("not a picture")) << answerer.Last().toStdString();
        EXPECT_EQ(Root(*window)->BkImage(), own);
    }
}

TEST_F(SkinTest, AStoredPictureThatWasMovedFallsBackToTheDefaultAndSaysWhy) {
    const QString moved = Path("holiday.png");
    store->SaveImage(moved);
    MessageBoxAnswerer answerer;
    auto window = MakeWindow();
    ASSERT_TRUE(WaitFor([&] { return !answerer.Last().isEmpty(); }));
    EXPECT_EQ(answerer.Texts().size(), 1) << "said once";
    EXPECT_TRUE(answerer.Last().contains(moved)) << answerer.Last().toStdString();
    EXPECT_TRUE(Root(*window)->HasDrawableImage());
    EXPECT_TRUE(Root(*window)->BkImage().endsWith("background.svg")) << Root(*window)->BkImage().toStdString();
}

TEST_F(SkinTest, FrameOpensUnderTheSkinButtonRightAligned) {
    auto window = MakeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QWidget* button = window->FindControl("skinbtn");
    CSkinFrame* frame = OpenFrame(*window);
    ASSERT_NE(frame, nullptr);
    const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height()));
    EXPECT_EQ(frame->geometry().topRight() + QPoint(1, 0), corner);
}

}  // namespace
}  // namespace tr70::test
