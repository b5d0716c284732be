#pragma once
// The key assignment panel's controls: "keyset_function_combo" with the page numbers
// as item data, the twelve pages of "function_switch_tablayout", the key text with
// the five modifier options, and the four buttons. It shows KeyPanelValues and reads
// them back; what a change means is the key page's business (key_page.h).

#include "ui/panels/keys/key_record_codec.h"

#include <QWidget>

#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QStackedWidget;

namespace tr70 {

class KeySetPanel : public QWidget {
    Q_OBJECT
public:
    // Built into `slot` (the key page's place in the function stack).
    explicit KeySetPanel(QWidget* slot);

    // Kind 1 (keyboard) hides the DPI and gun-key items.
    void SetDeviceKind(int kind);
    void SetMacroNames(const std::vector<std::string>& names);
    int MacroCount() const { return macroCount_; }

    void Show(const KeyPanelValues& values);
    KeyPanelValues Values() const;
    int SelectedPage() const;
    void SelectPage(int page);
    void SetPanelVisible(bool visible);
    void SetButtonsEnabled(bool enabled);
    void SelectModifier(int option);
    int GetModifier() const;
    // The keyboard page's key (0 clears the text).
    void SetKeyUsage(uint8_t usage);
    void ShowMacroRepeat(bool shown);
    // The key text's hint (after a key capture that found no key, and back).
    void SetKeyTextHint(const char* key);
    void Retext();

private:
    QComboBox* Combo(const char* name) const;
    QLineEdit* Edit(const char* name) const;
    QAbstractButton* Option(int index) const;
    void SetItemVisible(int page, bool visible);

    QComboBox* function_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLineEdit* keyText_ = nullptr;
    uint8_t keyUsage_ = 0;
    int macroCount_ = 0;
    const char* keyTextHint_ = "keyset_key_text_hint";
};

}  // namespace tr70
