#pragma once
// KeyboardSession: the keyboard device object as the configuration verbs use it. It
// finds and opens the keyboard, builds the profile list in the same folders the
// configurator uses, runs the connect sequence the configurator runs when the
// keyboard is selected, and turns what the keyboard answered into exit codes.

#include "model/headless_page.h"
#include "model/keyboard_device.h"
#include "tr70ctl/cli_args.h"
#include "tr70ctl/exit_codes.h"
#include "tr70ctl/output.h"

#include <memory>
#include <string>

namespace tr70::ctl {

class KeyboardSession {
public:
    explicit KeyboardSession(Output& out) : out_(out) {}
    ~KeyboardSession();

    // Opens the keyboard (--device or the first one found) and runs the connect
    // sequence. kExitOk, or the exit code after telling the user why not (a connect
    // whose commands were not all confirmed, or a profile list that cannot be read,
    // ends the verb before it changes anything).
    int Open(const GlobalOptions& global);

    // Whether the keyboard was opened (the connect may still have failed).
    bool HasDevice() const { return device_ != nullptr && device_->IsCommandOpened(); }
    CVantorKeyboardDevice& Device() { return *device_; }
    HeadlessPage& Page() { return page_; }

    // The exit code for the commands since the connect: kExitOk when the keyboard
    // confirmed all of them; otherwise the first failure is reported for `what`.
    int Finish(const std::string& what);
    // The exit code for the result of a save or profile switch (0, -1 or the number of
    // events too many from SyncMacros; kKeyMapNotRead), telling the user what was not
    // written.
    int MacroResult(int result);

private:
    Output& out_;
    HeadlessPage page_;
    std::unique_ptr<CVantorKeyboardDevice> device_;
};

// Size of the macro area image the library in `folder` packs into.
size_t MacroLibraryImageSize(const std::filesystem::path& folder);

}  // namespace tr70::ctl
