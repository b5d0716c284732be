#include "ui/shell/style_sheet.h"

#include "ui/shell/bounded_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProxyStyle>

namespace tr70 {

QString LoadStyleSheet(const QString& skinDir) {
    const auto text = ReadBoundedFile(QDir(skinDir).filePath(QStringLiteral("style.qss")));
    if (!text) return {};
    QString sheet = QString::fromUtf8(*text);
    sheet.replace(QStringLiteral("url(\""), QStringLiteral("url(\"") + skinDir + QLatin1Char('/'));
    return sheet;
}

namespace {

// The platform's style with the program's few behaviour choices.
class SkinStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // The wheel scrolls what is under the pointer; it does not change a closed
        // combo box on its way (the language box would change and save the language).
        if (hint == SH_ComboBox_AllowWheelScrolling) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void ApplyStyleSheet(const QString& skinDir) {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        app && !dynamic_cast<SkinStyle*>(QApplication::style()))
        QApplication::setStyle(new SkinStyle);
    // Fonts set on a window (the language's face) reach its children also under a
    // style sheet.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setStyleSheet(LoadStyleSheet(skinDir));
}

}  // namespace tr70
