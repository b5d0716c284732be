#pragma once
// The skin's resource index ("res.xml"): symbolic layout ids such as "XML_MAIN" and
// "XML_MSG" mapped to the layout files of the skin folder.
//
//   <Res>
//     <xml id="XML_MAIN" path="main.ui"/>
//   </Res>

#include <QHash>
#include <QIcon>
#include <QString>

#include <optional>

namespace tr70 {

class ResourceIndex {
public:
    // Reads skinDir/indexFile; false (and an empty index) when it is missing or broken.
    bool Load(const QString& skinDir, const QString& indexFile = QStringLiteral("res.xml"));

    const QString& SkinDir() const { return skinDir_; }
    // The full path of the layout with this id, or of a layout file named directly.
    std::optional<QString> LayoutPath(const QString& idOrFile) const;
    // A skin-relative image name made absolute; absolute paths stay as they are.
    QString ImagePath(const QString& name) const;
    // The icon of a skin SVG (name as for ImagePath), made once per name: every button
    // showing it shares the picture, read when first drawn.
    QIcon Icon(const QString& name) const;

private:
    QString skinDir_;
    QHash<QString, QString> layouts_;
    mutable QHash<QString, QIcon> icons_;
};

}  // namespace tr70
