/*
 * Runs the background chooser popup. InitWindow paints each image button with its icon and each
 * colour button with its colour, ShowUnder places and shows the popup, and Notify turns clicks
 * into choices. Every choice goes through Choose to the observer's receivers and is then saved in
 * the store, so the running window and the next start agree. A custom file hides the popup while
 * the dialog runs and closes it afterwards.
 */
#include "ui/shell/skin_frame.h"

#include "ui/controls/background_panel.h"
#include "ui/shell/message_box.h"
#include "ui/shell/resource_index.h"
#include "ui/shell/skin_store.h"
#include "ui/shell/text_keys.h"

#include <QAbstractButton>
#include <QColor>
#include <QFileDialog>
#include <QStackedWidget>

namespace tr70 {

// The dialog lives on the stack and runs modally. Cancelling, or an accept with no file selected,
// yields nullopt, so the caller does nothing.
ImageFileChooser DefaultImageFileChooser() {
    return [](QWidget* parent) -> std::optional<QString> {
        QFileDialog dialog(parent, TextOf("skin_dialog_title_text"));
        dialog.setObjectName(QStringLiteral("skin_file_dialog"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setDefaultSuffix(QStringLiteral("png"));
        dialog.setNameFilters({TextOf("skin_file_filter_text"), TextOf("skin_all_files_text")});
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().front();
    };
}

CSkinFrame::CSkinFrame(UiContext context, SkinObserver& observer, SkinStore& store, ImageFileChooser chooser)
    : UiWindow(context, QStringLiteral("XML_SKIN"), nullptr, Qt::Popup),
      observer_(observer),
      store_(store),
      chooser_(std::move(chooser)) {
    setObjectName(QStringLiteral("skinframe"));
    // Closing deletes the frame, so nothing may use it after close().
    setAttribute(Qt::WA_DeleteOnClose);
}

void CSkinFrame::InitWindow() {
    const ResourceIndex& resources = Context().resources;
    for (auto* button : findChildren<QAbstractButton*>(QStringLiteral("skin_image_btn"))) {
        const QString image = button->property("bkimage").toString();
        button->setIcon(resources.Icon(image));
    }
    for (auto* button : findChildren<QAbstractButton*>(QStringLiteral("skin_color_btn"))) {
        const QColor color(button->property("bkcolor").toString());
        button->setStyleSheet(QStringLiteral("background-color: %1;").arg(color.name(QColor::HexRgb)));
    }
}

void CSkinFrame::ShowUnder(QWidget* button) {
    adjustSize();
    // The offset in button coordinates is (button width minus frame width, button height). A 40x30
    // button under a 200-wide frame gives (-160, 30), so the right edges line up with the frame
    // just below. Without a button the frame shows where it already is.
    if (button) move(button->mapToGlobal(QPoint(button->width() - width(), button->height())));
    show();
}

void CSkinFrame::Choose(const SkinChangedParam& param) { observer_.BroadcastChange(param); }

void CSkinFrame::Notify(const Notification& n) {
    // Only clicks with a sender matter. Names are compared in lower case, so the layout's
    // "skin_Custom" matches "skin_custom".
    if (!n.Is(notify::kClick) || !n.sender) return;
    const QString name = n.SenderName().toLower();
    auto* stack = Find<QStackedWidget>(QStringLiteral("skin_tab"));
    if (name == QLatin1String("skin_image_btn")) {
        const QString image = n.sender->property("bkimage").toString();
        Choose({false, 0, image});
        store_.SaveImage(image);
    } else if (name == QLatin1String("skin_color_btn")) {
        const QRgb color = QColor(n.sender->property("bkcolor").toString()).rgba();
        Choose({true, color, QString()});
        store_.SaveColor(color);
    } else if (name == QLatin1String("skin_color")) {
        if (stack) stack->setCurrentIndex(1);
    } else if (name == QLatin1String("skin_image")) {
        if (stack) stack->setCurrentIndex(0);
    } else if (name == QLatin1String("skin_reset")) {
        Choose({false, 0, QString::fromLatin1(kDefaultBackground)});
        store_.SaveReset();
    } else if (name == QLatin1String("skin_custom")) {
        // The dialog takes the focus, which would close this popup under it.
        hide();
        if (const auto file = chooser_ ? chooser_(parentWidget()) : std::nullopt) {
            bool tooLarge = false;
            // When the file cannot be drawn, tooLarge tells a file over the size limit from one
            // that is no drawable image. The limit is shown in whole megabytes, the byte count
            // shifted down by 20.
            if (CBackgroundUI::CanDraw(*file, &tooLarge)) {
                Choose({false, 0, *file});
                store_.SaveImage(*file);
            } else if (tooLarge) {
                ShowMessage(Context(), parentWidget(), QString(),
                            TextOf("message_image_too_large")
                                .replace(QLatin1String("%d"), QString::number(CBackgroundUI::kMaxImageFileSize >> 20)),
                            96, true, 0);
            } else {
                ShowMessage(Context(), parentWidget(), QString(), QStringLiteral("message_not_an_image"), 96, true, 0);
            }
        }
        // Also reached after a cancelled dialog or with no chooser, so the hidden popup is always
        // closed.
        close();
    }
}

}  // namespace tr70
