#pragma once
// KeyboardRig: an emulated keyboard on a private virtual bus, a keyboard device
// object attached to it and the headless page it reports to, with the profile files
// in a private XDG folder. For the device model's end-to-end tests.
//
//   tr70::test::KeyboardRig rig;              // options: key count, macro blocks, faults
//   ASSERT_TRUE(rig.Start());                 // keyboard plugged, page built, attached
//   rig.device->OnConnected();
//   auto memory = rig.keyboard->Snapshot();   // what the keyboard holds now
//
// Members are declared so that the device goes first, then the page, the keyboard and
// the folders.

#include "tr70-sim/sim_keyboard.h"

#include "device/supported_devices.h"
#include "model/headless_page.h"
#include "model/keyboard_device.h"
#include "profile/json_file.h"
#include "support/test_env.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tr70::test {

class KeyboardRig {
public:
    // Power polling off; refresh delay as in the product.
    static DeviceTiming QuietTiming() { return DeviceTiming{std::chrono::milliseconds(100), std::chrono::milliseconds(0)}; }

    explicit KeyboardRig(sim::SimOptions options = {}, DeviceTiming timing = QuietTiming())
        : options_(std::move(options)), timing_(timing) {
        if (options_.name == "tr70") options_.name = "kb";
    }

    // Before Start: the keyboard logs every report to TracePath().
    void EnableTrace() { options_.traceFile = TracePath().string(); }
    std::filesystem::path TracePath() const { return env.Root() / "trace.log"; }

    // Plugs the keyboard, builds the device's page (profile list, first profile) and
    // attaches the command channel. The connect-time read is left to the test.
    bool Start(bool withListener = false) {
        keyboard = std::make_unique<sim::SimKeyboard>(options_);
        std::string error;
        if (!keyboard->Start(&error)) return false;
        device = std::make_unique<CVantorKeyboardDevice>(page, KeyboardFolders::Standard(), timing_);
        device->BuildPage();
        if (!device->AttachCommand(CommandSlot())) return false;
        if (withListener && !device->OpenListener(keyboard->ConsumerPath())) return false;
        return true;
    }

    DeviceIdentity CommandSlot() const {
        DeviceIdentity slot = SupportedDevices()[kKeyboardCommandEntry];
        slot.connected = 1;
        slot.path = keyboard->VendorPath();
        return slot;
    }

    std::filesystem::path DeviceFolder() const { return device->Folders().deviceFolder; }
    // The current profile's file as it is on disk.
    std::filesystem::path ProfilePath() const {
        return DeviceFolder() / (device->Profiles().currentId + ".Json");
    }
    Json::Value ProfileFile() const { return LoadJson(ProfilePath()); }
    Json::Value Section() const { return ProfileFile()["Device"][0]; }

    TestEnv env;
    std::unique_ptr<sim::SimKeyboard> keyboard;
    HeadlessPage page;
    std::unique_ptr<CVantorKeyboardDevice> device;

private:
    sim::SimOptions options_;
    DeviceTiming timing_;
};

}  // namespace tr70::test
