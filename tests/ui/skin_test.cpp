// Skins: colour, image, reset and custom image from the skin frame reach "root" of the
// main window, are kept in main.ini and come back at the next start.
#include "support/test_env.h"
#include "ui/controls/background_panel.h"
#include "ui/shell/main_window.h"
#include "ui/shell/bounded_files.h"
#include "ui/shell/skin_store.h"
#include "message_box_answerer.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QSettings>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace tr70::test {
namespace {

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        bench = std::make_unique<UiBench>(Path("settings.ini"));
        store = std::make_unique<SkinStore>(Path("main.ini"));
    }
    // Every file a test uses lies under the test's own temporary root.
    QString Path(const char* name) const { return QString::fromStdString((env.Root() / name).string()); }

    // An empty chooser leaves the window to its own file dialog; tests that pass one answer the
    // file choice themselves.
    std::unique_ptr<CMainWnd> MakeWindow(ImageFileChooser chooser = {}) {
        ShellServices services;
        services.skinObserver = &observer;
        services.skinStore = store.get();
        services.imageChooser = std::move(chooser);
        auto window = std::make_unique<CMainWnd>(bench->Context(), services);
        EXPECT_TRUE(window->Build());
        // Waiting for initialisation means the stored skin has been applied before a test reads
        // "root".
        EXPECT_TRUE(WaitFor([&] { return window->Initialised(); }));
        return window;
    }

    // The frame is a separate top-level window, so it is looked for among them; null when the
    // click opened none.
    CSkinFrame* OpenFrame(CMainWnd& window) {
        window.Find<QAbstractButton>("skinbtn")->click();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* frame = qobject_cast<CSkinFrame*>(w); frame && frame->isVisible()) return frame;
        return nullptr;
    }

    static CBackgroundUI* Root(CMainWnd& window) { return window.Find<CBackgroundUI>("root"); }
    // A fresh QSettings on each call reads what is on disk now, in the SKINIMAGE group, rather
    // than anything cached.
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
    // At least four colour buttons are needed because index 2 is clicked.
    ASSERT_GE(colours.size(), 4);
    colours[2]->click();
    // Each colour button carries its colour as a string in "bkcolor"; the panel holds it as an
    // ARGB value.
    EXPECT_EQ(Root(*window)->BkColor(), QColor(colours[2]->property("bkcolor").toString()).rgba());
    EXPECT_TRUE(Root(*window)->BkImage().isEmpty());
    // FLAGS is 2 after a colour, 1 after an image and 0 after a reset.
    EXPECT_EQ(Ini("FLAGS").toInt(), 2);

    frame->findChild<QAbstractButton*>("skin_reset")->click();
    EXPECT_EQ(Root(*window)->BkColor(), 0u);
    // A reset goes back to the default background from the source skin folder, with the colour
    // cleared to 0.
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
        // The image tab is clicked before an image button is chosen.
        frame->findChild<QAbstractButton*>("skin_image")->click();
        images[1]->click();
        chosen = images[1]->property("bkimage").toString();
        EXPECT_EQ(Root(*window)->BkImage(), SourceSkinDir() + "/" + chosen);
        EXPECT_TRUE(Root(*window)->HasDrawableImage()) << "skin image does not draw: " << chosen.toStdString();
        EXPECT_EQ(Root(*window)->BkColor(), 0u);
        EXPECT_EQ(Ini("FLAGS").toInt(), 1);
        EXPECT_EQ(Ini("IMAGE").toString(), chosen);
    }
    // The first window was destroyed when its scope ended, so this one can only get the image from
    // main.ini.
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
    // The file dialog runs modally inside click() and does not return until closed, so a callback
    // scheduled 50 ms ahead finds it from within its event loop and rejects it.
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
    // `answer` is captured by reference: changing it later changes what the next choice returns.
    auto window = MakeWindow([&](QWidget*) -> std::optional<QString> { return answer; });
    OpenFrame(*window)->findChild<QAbstractButton*>("skin_Custom")->click();
    EXPECT_EQ(Root(*window)->BkImage(), own);
    EXPECT_TRUE(Root(*window)->HasDrawableImage());

    // A text file named like a picture and a path with no file behind it both get the same "not a
    // picture" message and leave the background alone.
    for (const char* refused : {"notes.png", "missing.png"}) {
        SCOPED_TRACE(refused);
        WriteFileText(env.Root() / "notes.png", "shopping list");
        answer = Path(refused);
        MessageBoxAnswerer answerer;
        OpenFrame(*window)->findChild<QAbstractButton*>("skin_Custom")->click();
        // Last() holds the most recent message box text; it stays empty until a box has appeared.
        ASSERT_TRUE(WaitFor([&] { return !answerer.Last().isEmpty(); }));
        EXPECT_TRUE(answerer.Last().contains("not a picture")) << answerer.Last().toStdString();
        EXPECT_EQ(Root(*window)->BkImage(), own);
    }
}

TEST_F(SkinTest, AStoredPictureThatWasMovedFallsBackToTheDefaultAndSaysWhy) {
    const QString moved = Path("holiday.png");
    // The stored path names a file that does not exist, as if the picture had been moved.
    store->SaveImage(moved);
    MessageBoxAnswerer answerer;
    auto window = MakeWindow();
    ASSERT_TRUE(WaitFor([&] { return !answerer.Last().isEmpty(); }));
    // Exactly one message box, even though the picture cannot be shown.
    EXPECT_EQ(answerer.Texts().size(), 1) << "said once";
    EXPECT_TRUE(answerer.Last().contains(moved)) << answerer.Last().toStdString();
    EXPECT_TRUE(Root(*window)->HasDrawableImage());
    EXPECT_TRUE(Root(*window)->BkImage().endsWith("background.svg")) << Root(*window)->BkImage().toStdString();
}

// Pictures the program must not try to read: a FIFO (the read would wait for ever), a
// link to /dev/zero (it would never end), a file too large for a background.
struct HostilePicture {
    // Label shown by SCOPED_TRACE for the case.
    const char* what;
    // Creates the hostile file at the given path.
    std::function<void(const std::filesystem::path&)> make;
    const char* told;  // the stored picture's message says this
};

std::vector<HostilePicture> HostilePictures() {
    return {
        {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "cannot be read"},
        {"link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "cannot be read"},
        {"larger than a background needs",
         [](const std::filesystem::path& p) {
             WriteFileText(p, R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)");
             // The file is grown to one byte past the panel's limit; resize_file pads with zero
             // bytes after the SVG text.
             std::filesystem::resize_file(p, uintmax_t(CBackgroundUI::kMaxImageFileSize) + 1);
         },
         "is larger than 64 MiB"},
    };
}

TEST_F(SkinTest, AStoredPictureThatCannotBeReadWhollyFallsBackAndSaysWhy) {
    int n = 0;
    for (const HostilePicture& c : HostilePictures()) {
        SCOPED_TRACE(c.what);
        // A counter gives each case its own file name, so leftovers from one case cannot meet the
        // next.
        const std::filesystem::path file = env.Root() / ("stored-" + std::to_string(n++) + ".svg");
        c.make(file);
        const QString path = QString::fromStdString(file.string());
        store->SaveImage(path);
        MessageBoxAnswerer answerer;
        auto window = MakeWindow();
        ASSERT_TRUE(WaitFor([&] { return !answerer.Last().isEmpty(); }));
        const QString told = answerer.Last();
        EXPECT_TRUE(told.contains(path)) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromLatin1(c.told))) << told.toStdString();
        EXPECT_TRUE(Root(*window)->BkImage().endsWith("background.svg")) << Root(*window)->BkImage().toStdString();
        // Only the display falls back; the stored choice in main.ini stays as it was.
        EXPECT_EQ(Ini("IMAGE").toString(), path) << "the choice is kept for when the picture is back";
    }
}

TEST_F(SkinTest, ACustomPictureThatCannotBeReadWhollyIsRefused) {
    QString answer;
    auto window = MakeWindow([&](QWidget*) -> std::optional<QString> { return answer; });
    const QString before = Root(*window)->BkImage();
    int n = 0;
    for (const HostilePicture& c : HostilePictures()) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = env.Root() / ("custom-" + std::to_string(n++) + ".svg");
        c.make(file);
        answer = QString::fromStdString(file.string());
        MessageBoxAnswerer answerer;
        OpenFrame(*window)->findChild<QAbstractButton*>("skin_Custom")->click();
        ASSERT_TRUE(WaitFor([&] { return !answerer.Last().isEmpty(); }));
        const QString told = answerer.Last();
        // Only the oversized case's text contains "larger"; the FIFO and the link, refused as
        // custom choices, are told "not a picture" instead of "cannot be read".
        const bool tooLarge = std::string(c.told).find("larger") != std::string::npos;
        EXPECT_TRUE(told.contains(tooLarge ? "larger than 64 MiB" : "not a picture")) << told.toStdString();
        // Each refusal leaves the background the window started with.
        EXPECT_EQ(Root(*window)->BkImage(), before);
    }
}

// main.ini itself replaced by something that is no settings file: nothing is read from
// it or written over it, and the window starts with the default background.
TEST_F(SkinTest, MainIniThatIsNoFileIsNeitherReadNorReplaced) {
    const std::filesystem::path ini = env.Root() / "main.ini";
    // Run twice: main.ini as a FIFO, then main.ini as an oversized regular file.
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "oversized");
        // The previous case's file is removed so mkfifo and the write start from nothing.
        std::filesystem::remove(ini);
        if (fifo) ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
        else {
            // Valid content, but padded past kMaxSettingsFileSize so its size alone should stop it
            // being read.
            WriteFileText(ini, "[SKINIMAGE]\nFLAGS=2\nCOLOR=#ff112233\n");
            std::filesystem::resize_file(ini, uintmax_t(kMaxSettingsFileSize) + 1);
        }
        // Nothing is loaded from either kind of file.
        EXPECT_EQ(store->Load(), std::nullopt);
        // The save must leave the file untouched: it stays a FIFO, or keeps its oversized length,
        // as checked below.
        store->SaveColor(0xff445566);
        auto window = MakeWindow();
        EXPECT_TRUE(Root(*window)->BkImage().endsWith("background.svg"));
        EXPECT_EQ(std::filesystem::is_fifo(ini), fifo);
        if (!fifo) EXPECT_EQ(std::filesystem::file_size(ini), uintmax_t(kMaxSettingsFileSize) + 1);
    }
}

TEST_F(SkinTest, FrameOpensUnderTheSkinButtonRightAligned) {
    auto window = MakeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QWidget* button = window->FindControl("skinbtn");
    CSkinFrame* frame = OpenFrame(*window);
    ASSERT_NE(frame, nullptr);
    const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height()));
    // topRight() reports the last pixel column, one left of the corner computed from the button's
    // width, hence the added pixel.
    EXPECT_EQ(frame->geometry().topRight() + QPoint(1, 0), corner);
}

}  // namespace
}  // namespace tr70::test
