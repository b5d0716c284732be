/*
 * Builds a default font and a fixed set of numbered fonts in one face, and applies them to widgets
 * that carry a "fontId" property. Rebuild fills the table, Font looks an entry up, and ApplyFonts
 * walks a widget tree using that lookup.
 */
#include "ui/shell/font_table.h"

#include "ui/shell/font_loader.h"

#include <QWidget>

namespace tr70 {

namespace {

struct FontEntry {
    int id;
    int pixelSize;
    bool bold;
    bool underline;
};

constexpr int kDefaultPixelSize = 14;
// The ids are not contiguous: 12 to 49 are absent, so a widget asking for one of them gets the 14
// px default.
constexpr FontEntry kEntries[] = {
    {0, 15, false, false}, {1, 14, false, true}, {2, 18, false, false},  {3, 30, false, false},
    {4, 16, false, false}, {5, 20, false, false}, {6, 22, false, false}, {7, 14, false, false},
    {8, 12, false, false}, {9, 11, false, false}, {10, 10, false, false}, {11, 28, false, false},
    {50, 18, true, false},
};

QFont Make(const QString& face, int pixelSize, bool bold, bool underline) {
    QFont font;
    font.setFamilies({face, QString::fromLatin1(kCaptionFontFamily)});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setUnderline(underline);
    font.setItalic(false);
    return font;
}

}  // namespace

void FontTable::Rebuild(const QString& face) {
    face_ = face;
    fonts_.clear();
    default_ = Make(face, kDefaultPixelSize, false, false);
    for (const FontEntry& e : kEntries) fonts_.insert(e.id, Make(face, e.pixelSize, e.bold, e.underline));
}

QFont FontTable::Default() const { return default_; }

QFont FontTable::Font(int id) const { return fonts_.value(id, default_); }

void ApplyFonts(QWidget* root, const FontTable& table) {
    // An empty table means Rebuild has not run or Clear emptied it, so widgets keep their current
    // fonts.
    if (!root || table.IsEmpty()) return;
    auto apply = [&](QWidget* w) {
        const QVariant id = w->property("fontId");
        if (!id.isValid()) return;
        const QFont font = table.Font(id.toInt());
        // Only a differing font is set, so repeated calls leave widgets that already have the
        // right font untouched.
        if (w->font() != font) w->setFont(font);
    };
    apply(root);
    for (QWidget* w : root->findChildren<QWidget*>()) apply(w);
}

}  // namespace tr70
