#pragma once
// CtlKeyboardTest: an emulated keyboard on a private bus and the data folders of a
// private XDG home, for tests that run the built tr70ctl against it and then look at
// the keyboard's memory and the files the configurator reads.

#include "profile/json_file.h"
#include "support/ctl_process.h"
#include "support/test_env.h"
#include "tr70-sim/sim_keyboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace tr70::test {

class CtlKeyboardTest : public ::testing::Test {
protected:
    using Slot3 = std::array<uint8_t, 3>;

    void StartKeyboard(sim::SimOptions options = {}) {
        options.name = "kb";
        keyboard_ = std::make_unique<sim::SimKeyboard>(options);
        std::string error;
        ASSERT_TRUE(keyboard_->Start(&error)) << error;
    }

    std::filesystem::path Folder() const { return env_.DataHome() / "ZELKO TR70 Keyboard" / "keyboard"; }
    Json::Value List() const { return LoadJson(Folder() / "ProfileList.ini"); }
    // The section of the profile the list has selected.
    Json::Value Section() const {
        const Json::Value list = List();
        const std::string id = list["profilelist"][list["profileselect"].asUInt()]["profileUUID"].asString();
        return LoadJson(Folder() / (id + ".Json"))["Device"][0];
    }

    TestEnv env_;
    std::unique_ptr<sim::SimKeyboard> keyboard_;
};

}  // namespace tr70::test
