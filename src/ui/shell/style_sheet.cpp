#include "ui/shell/style_sheet.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace tr70 {

QString LoadStyleSheet(const QString& skinDir) {
    QFile style(QDir(skinDir).filePath(QStringLiteral("style.qss")));
    if (!style.open(QIODevice::ReadOnly)) return {};
    QString sheet = QString::fromUtf8(style.readAll());
    sheet.replace(QStringLiteral("url(\""), QStringLiteral("url(\"") + skinDir + QLatin1Char('/'));
    return sheet;
}

void ApplyStyleSheet(const QString& skinDir) {
    // Fonts set on a window (the language's face) reach its children also under a
    // style sheet.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setStyleSheet(LoadStyleSheet(skinDir));
}

}  // namespace tr70
