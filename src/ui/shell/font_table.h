#pragma once
// The fonts of the skin: a default font and numbered fonts that layouts pick with the
// widget property "fontId". All entries share one face, chosen per language.

#include <QFont>
#include <QMap>
#include <QString>

class QWidget;

namespace tr70 {

class FontTable {
public:
    // Replaces every entry with the table's sizes in the given face.
    void Rebuild(const QString& face);
    void Clear() { fonts_.clear(), face_.clear(); }

    bool IsEmpty() const { return fonts_.isEmpty(); }
    const QString& Face() const { return face_; }
    QFont Default() const;
    // The numbered font, or the default font for an unknown id.
    QFont Font(int id) const;

private:
    QString face_;
    QFont default_;
    QMap<int, QFont> fonts_;
};

// Gives every widget below root (root included) with a "fontId" its table font.
void ApplyFonts(QWidget* root, const FontTable& table);

}  // namespace tr70
