#pragma once
// The background chooser that opens under "skinbtn" (layout "XML_SKIN"). A click
// outside closes it. Controls: any number of "skin_image_btn" (property "bkimage":
// the image, skin-relative) and "skin_color_btn" (property "bkcolor": #AARRGGBB),
// the page switches "skin_image" / "skin_color" of the stack "skin_tab",
// "skin_reset" (the default image) and "skin_Custom" (an image file of the user's).
// Every choice is broadcast through the skin observer and kept in the skin store.

#include "ui/shell/skin_observer.h"
#include "ui/shell/ui_window.h"

#include <functional>
#include <optional>

namespace tr70 {

class SkinStore;

// Asks the user for an image file; nullopt when cancelled.
using ImageFileChooser = std::function<std::optional<QString>(QWidget* parent)>;
ImageFileChooser DefaultImageFileChooser();

class CSkinFrame : public UiWindow {
    Q_OBJECT
public:
    CSkinFrame(UiContext context, SkinObserver& observer, SkinStore& store, ImageFileChooser chooser);

    // Places the frame's top-right corner under the button's bottom-right corner and shows it.
    void ShowUnder(QWidget* button);
    void Notify(const Notification& n) override;

protected:
    void InitWindow() override;

private:
    void Choose(const SkinChangedParam& param);

    SkinObserver& observer_;
    SkinStore& store_;
    ImageFileChooser chooser_;
};

}  // namespace tr70
