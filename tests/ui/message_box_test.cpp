// The message box: modes, results of every way of closing it, title and text handling.
#include "support/test_env.h"
#include "ui/shell/message_box.h"
#include "ui/shell/text_keys.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace tr70::test {
namespace {

// Returns the first visible CMsgWnd among the top-level widgets, or nullptr when none is open.
CMsgWnd* OpenBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<CMsgWnd*>(w); box && box->isVisible()) return box;
    return nullptr;
}

enum class Action { kConfirm, kCancel, kCloseButton, kEscape, kWindowClose };

// What Run records while the box is open; a dpi of 0 means no box was ever seen.
struct Observed {
    bool cancelVisible = false;
    bool confirmVisible = false;
    QString title;
    QString text;
    int dpi = 0;
};

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        bench = std::make_unique<UiBench>(QString::fromStdString((env.Root() / "settings.ini").string()));
        // Index 0 is applied so the English texts expected below hold.
        bench->language.ApplyLanguage(0);
    }

    // Shows a box, looks at it once it is up, closes it with `action`; the result.
    int Run(const QString& title, const QString& text, bool resourceText, int mode, Action action, int dpi = 96) {
        // ShowMessage returns only once the box closes, so the look and the close are scheduled to
        // run 20 ms later from inside the box's own loop.
        Later(20, [this, action] {
            CMsgWnd* box = nullptr;
            WaitFor([&] { return (box = OpenBox()) != nullptr; });
            if (!box) return;
            seen.cancelVisible = !box->FindControl("cancel_btn")->isHidden();
            seen.confirmVisible = !box->FindControl("confirm_btn")->isHidden();
            seen.title = box->Find<QLabel>("MessageTitle")->text();
            seen.text = box->Find<QLabel>("MessageText")->text();
            seen.dpi = box->Dpi();
            switch (action) {
            case Action::kConfirm: box->Find<QAbstractButton>("confirm_btn")->click(); break;
            case Action::kCancel: box->Find<QAbstractButton>("cancel_btn")->click(); break;
            case Action::kCloseButton: box->Find<QAbstractButton>("closebtn")->click(); break;
            case Action::kEscape: QTest::keyClick(box, Qt::Key_Escape); break;
            case Action::kWindowClose: box->close(); break;
            }
        });
        // The value returned is the box's result for the chosen way of closing it.
        return ShowMessage(bench->Context(), nullptr, title, text, dpi, resourceText, mode);
    }

    TestEnv env;
    std::unique_ptr<UiBench> bench;
    Observed seen;
};

TEST_F(MessageBoxTest, ModesShowTheirButtonsAndOnlyConfirmReturnsOne) {
    struct Case {
        int mode;
        Action action;
        int result;
        bool cancelVisible;
    };
    // Mode 0 hides Cancel and mode 1 shows it. For each mode only Confirm returns 1; every other
    // way of closing returns 0.
    const Case cases[] = {
        {0, Action::kConfirm, 1, false},     {0, Action::kCloseButton, 0, false}, {0, Action::kEscape, 0, false},
        {0, Action::kWindowClose, 0, false}, {1, Action::kConfirm, 1, true},      {1, Action::kCancel, 0, true},
        {1, Action::kCloseButton, 0, true},  {1, Action::kEscape, 0, true},
        {7, Action::kCancel, 0, true},  // any other mode leaves the buttons as the layout has them
    };
    for (const Case& c : cases) {
        // seen is cleared so each case checks only the box it opened.
        seen = {};
        EXPECT_EQ(Run("", "message_text_22", true, c.mode, c.action), c.result) << "mode " << c.mode << " action " << int(c.action);
        EXPECT_EQ(seen.cancelVisible, c.cancelVisible) << "mode " << c.mode;
        EXPECT_TRUE(seen.confirmVisible);
    }
}

TEST_F(MessageBoxTest, TextIsAKeyOrAFinishedTextAndAnEmptyTitleKeepsTheLayoutOne) {
    // An empty title keeps the layout's title; with resourceText true the text is a key and is
    // translated.
    Run("", "message_text_22", true, 1, Action::kCancel);
    EXPECT_EQ(seen.title, "Notice");
    EXPECT_EQ(seen.text, "Reset the current profile to its defaults?");

    // A non-empty title is treated as a key and translated. With resourceText false, the text
    // already formatted by FormatWithNumber is shown as given.
    Run("message_confirm_text", FormatWithNumber("message_text_16", 40), false, 0, Action::kConfirm);
    EXPECT_EQ(seen.title, "OK");
    EXPECT_EQ(seen.text, "The macros do not fit into the keyboard: 40 events too many.");

    bench->language.ApplyLanguage(1);
    Run("", "message_text_7", true, 0, Action::kConfirm);
    EXPECT_EQ(seen.title, "提示");
    EXPECT_EQ(seen.text, "保存到键盘失败。");
    // The same key with resourceText false is shown literally, not translated.
    Run("", "message_text_7", false, 0, Action::kConfirm);
    EXPECT_EQ(seen.text, "message_text_7");
}

// A dpi of 100 is not supported and becomes 96, while 144 is kept as given.
TEST_F(MessageBoxTest, UnsupportedDpiFallsBackTo96) {
    Run("", "message_text_5", true, 0, Action::kConfirm, 100);
    EXPECT_EQ(seen.dpi, 96);
    Run("", "message_text_5", true, 0, Action::kConfirm, 144);
    EXPECT_EQ(seen.dpi, 144);
}

}  // namespace
}  // namespace tr70::test
