#pragma once
// The program's private fonts from the "Font" folder, available to this process only
// for as long as the loader lives; removed in the reverse order of loading. Missing or
// unreadable files are skipped.

#include <QString>
#include <QVector>

namespace tr70 {

// The family of "ZelkoCaptions.otf": the few CJK glyphs an English window shows (made
// at build time), searched after a language's face and before the system's fallbacks.
inline constexpr char kCaptionFontFamily[] = "ZELKO TR70 Captions";

class FontLoader {
public:
    ~FontLoader() { Unload(); }
    // Returns how many fonts were added.
    int Load(const QString& fontDir);
    void Unload();
    const QVector<int>& LoadedIds() const { return ids_; }

private:
    QVector<int> ids_;
};

}  // namespace tr70
