#pragma once
// MessageBoxAnswerer: while it lives, every message box of the program that shows is
// read and confirmed. A timer looks for the boxes, so it also answers a box that opens
// from a queued event deep inside another wait (a wait started before the box opened
// would sit under the box's own modal loop).

#include "ui/shell/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTimer>

namespace tr70::test {

class MessageBoxAnswerer {
public:
    MessageBoxAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<CMsgWnd*>(w);
                if (!box || !box->isVisible()) continue;
                texts_ << box->Find<QLabel>("MessageText")->text();
                box->Find<QAbstractButton>("confirm_btn")->click();
            }
        });
        timer_.start(20);
    }
    // The texts of the boxes answered so far, oldest first.
    const QStringList& Texts() const { return texts_; }
    QString Last() const { return texts_.isEmpty() ? QString() : texts_.back(); }

private:
    QTimer timer_;
    QStringList texts_;
};

}  // namespace tr70::test
