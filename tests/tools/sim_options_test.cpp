// tr70-sim's command line, fault specs, stdin commands and state file format.

#include "tr70-sim/console_command.h"
#include "tr70-sim/sim_options.h"
#include "tr70-sim/state_file.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <functional>
#include <json/json.h>

#include <sstream>

namespace tr70::sim {
namespace {

// Options take either the "--x value" form or the "--x=value" form, and --fault may be repeated.
// The version "0102" is read as hex and gives 0x0102.
TEST(SimOptions, ValidCommandLines) {
    const std::vector<std::string> args = {
        "--name", "left", "--key-count=104", "--macro-blocks", "2", "--trace", "t.txt",
        "--state=s.json", "--fault", "noreply@3", "--fault=status=fe@5", "--fault", "delay=40", "--fresh", "--version", "0102"};
    std::string error;
    const auto cl = ParseCommandLine(args, &error);
    ASSERT_TRUE(cl) << error;
    EXPECT_FALSE(cl->help);
    EXPECT_EQ(cl->options.name, "left");
    EXPECT_EQ(cl->options.keyCount, 104);
    EXPECT_EQ(cl->options.macroBlocks, 2);
    EXPECT_EQ(cl->options.traceFile, "t.txt");
    EXPECT_EQ(cl->options.stateFile, "s.json");
    EXPECT_TRUE(cl->options.fresh);
    EXPECT_EQ(cl->options.version, 0x0102);
    // Faults are looked up by request number.
    EXPECT_TRUE(cl->options.faults.For(3).noReply);
    EXPECT_EQ(cl->options.faults.For(5).status, 0xFE);
    EXPECT_EQ(cl->options.faults.DelayMs(), 40);
    // Request 4 has no fault, so it carries no status override.
    EXPECT_TRUE(cl->options.faults.For(4).status == std::nullopt);

    // With no arguments at all, every option keeps its default.
    const auto defaults = ParseCommandLine({}, &error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->options.name, "tr70");
    EXPECT_EQ(defaults->options.keyCount, 126);
    EXPECT_EQ(defaults->options.macroBlocks, 32);
    EXPECT_TRUE(defaults->options.faults.Empty());
    EXPECT_FALSE(defaults->options.fresh);
    EXPECT_EQ(defaults->options.version, 0x0103);
}

// Each case is refused and must set an error. These include a value on a flag that takes none, a
// missing value, a name that is empty, holds '/' or '#', or starts with '.', key counts 0 and 256,
// fault numbers 0 or not a number, status fd, an unknown kind, negative or empty delays, a delay
// of 60001, and versions 0, 10000 or not hex.
TEST(SimOptions, InvalidCommandLinesAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--fresh=1"},
        {"positional"},
        {"--name"},
        {"--name", ""},
        {"--name", "a/b"},
        {"--name", "kb#4"},
        {"--name", ".hidden"},
        {"--key-count", "0"},
        {"--key-count", "256"},
        {"--key-count", "12x"},
        {"--macro-blocks", "-1"},
        {"--trace="},
        {"--fault", "noreply"},
        {"--fault", "noreply@0"},
        {"--fault", "noreply@x"},
        {"--fault", "status=fd@2"},
        {"--fault", "drop@2"},
        {"--fault", "delay=-5"},
        {"--fault", "delay=60001"},
        {"--fault", "delay="},
        {"--version", "0"},
        {"--version", "10000"},
        {"--version", "v1"},
        {"--version"},
    };
    for (const auto& args : cases) {
        std::string error;
        // On failure, the first one or two arguments are printed.
        EXPECT_FALSE(ParseCommandLine(args, &error)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(error.empty());
    }
}

// Two faults on the same request both apply. A refused spec does not disturb faults that were
// already added.
TEST(SimOptions, FaultsCombinePerRequest) {
    FaultPlan plan;
    ASSERT_TRUE(plan.Add("echo@2", nullptr));
    ASSERT_TRUE(plan.Add("status=ff@2", nullptr));
    std::string error;
    EXPECT_FALSE(plan.Add("bogus@2", &error));
    const RequestFaults f = plan.For(2);
    EXPECT_TRUE(f.strayEcho);
    EXPECT_EQ(f.status, 0xFF);
    EXPECT_FALSE(f.noReply);
    EXPECT_FALSE(plan.For(1).strayEcho);
}

TEST(SimOptions, ConsoleCommands) {
    using Kind = ConsoleCommand::Kind;
    struct Case {
        const char* line;
        // Case.value is checked only when the line is accepted.
        std::optional<Kind> kind;  // nullopt: refused
        int value;
    };
    // Numbers can be decimal or 0x/0X hex. Profiles 5 and -1 are refused, as are notify 0x10000
    // and any extra word after the command. Blank lines give kBlank.
    const std::vector<Case> cases = {
        {"profile 2", Kind::kProfile, 2},
        {"  profile   4  ", Kind::kProfile, 4},
        {"profile 0x1", Kind::kProfile, 1},
        {"profile 5", std::nullopt, 0},
        {"profile -1", std::nullopt, 0},
        {"profile", std::nullopt, 0},
        {"notify 0x0402", Kind::kNotify, 0x0402},
        {"notify 0X5FF", Kind::kNotify, 0x05FF},
        {"notify 1537", Kind::kNotify, 1537},
        {"notify 0x10000", std::nullopt, 0},
        {"notify 0x", std::nullopt, 0},
        {"notify 12 13", std::nullopt, 0},
        {"unplug", Kind::kUnplug, 0},
        {"plug", Kind::kPlug, 0},
        {"quit", Kind::kQuit, 0},
        {"quit now", std::nullopt, 0},
        {"", Kind::kBlank, 0},
        {"   ", Kind::kBlank, 0},
        {"reboot", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        const auto command = ParseConsoleCommand(c.line, &error);
        ASSERT_EQ(command.has_value(), c.kind.has_value()) << error;
        if (!command) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(command->kind, *c.kind);
        EXPECT_EQ(command->value, c.value);
    }
}

TEST(SimStateFile, HoldsExactlyTheAreasAsLowercaseHex) {
    // This memory is for 104 keys and 2 macro blocks.
    FirmwareMemory m = FactoryMemory(104, 2);
    m.parameters[0] = 3;
    m.shortArea[1537] = 0xAB;
    const std::string text = StateJson(m);

    Json::Value root;
    std::istringstream in(text);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr));
    std::vector<std::string> names = root.getMemberNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"active_profile", "info", "keyextra", "keymap", "macros",
                                               "params", "power", "short"}));
    EXPECT_EQ(root["active_profile"].asInt(), 3);
    // Every area is hex with two characters per byte. Info is 68 characters, or 34 bytes. Each of
    // the 5 keymap strings is 1024 characters, or 512 bytes. Keyextra is 208 characters, or 104
    // bytes. Params is 420 characters, or 210 bytes.
    EXPECT_EQ(root["info"].asString().size(), 68u);
    EXPECT_EQ(root["keymap"].size(), 5u);
    EXPECT_EQ(root["keymap"][4].asString().size(), 1024u);
    EXPECT_EQ(root["keyextra"].asString().size(), 208u);
    EXPECT_EQ(root["params"].asString().size(), 420u);
    // 512 hex characters hold 256 bytes for the 2 macro blocks. Only the first four bytes are
    // non-zero.
    EXPECT_EQ(root["macros"].asString(), "aa551000" + std::string(512 - 8, '0'));
    // Byte 1537 sits at characters 3074–3075, and they are written in lowercase.
    EXPECT_EQ(root["short"].asString().substr(1537 * 2, 2), "ab");
    EXPECT_EQ(root["power"].asString(), "000000006400");
    EXPECT_EQ(text.find_first_of("ABCDEF"), std::string::npos);

    // Parsing the written text gives back memory equal to m.
    EXPECT_EQ(ParseStateJson(text), m);
}

TEST(SimStateFile, MalformedStateIsRefused) {
    const std::string good = StateJson(FactoryMemory());
    // Only the first match is replaced, so each call expects StateJson's exact '"key" : "value"'
    // spacing.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    EXPECT_FALSE(ParseStateJson(""));
    EXPECT_FALSE(ParseStateJson("[]"));
    // These are refused: a power string two characters short, one with a non-hex character, and an
    // active_profile that disagrees with parameter 0.
    EXPECT_FALSE(ParseStateJson(replaced("\"power\" : \"000000006400\"", "\"power\" : \"0000000064\"")));
    EXPECT_FALSE(ParseStateJson(replaced("\"power\" : \"000000006400\"", "\"power\" : \"00000000640g\"")));
    EXPECT_FALSE(ParseStateJson(replaced("\"active_profile\" : 0", "\"active_profile\" : 2")));

    // Areas that do not fit the keyboard the information block describes.
    const std::function<void(FirmwareMemory&)> misfits[] = {
        [](FirmwareMemory& m) { m.keyExtra.pop_back(); },
        [](FirmwareMemory& m) { m.macros.resize(m.macros.size() - kMacroBlockSize); },
        [](FirmwareMemory& m) { m.info[info::kMacroBlocks] = 0; m.macros.clear(); },
        [](FirmwareMemory& m) { m.parameters[param::kActiveProfile] = 5; },
    };
    // The writer still produces text for each misfit, but the parser refuses it.
    for (const auto& misfit : misfits) {
        FirmwareMemory m = FactoryMemory();
        misfit(m);
        EXPECT_FALSE(ParseStateJson(StateJson(m)));
    }
}

TEST(SimStateFile, RewriteReplacesTheFileWhole) {
    test::TestEnv env;
    const std::string path = (env.Root() / "state.json").string();
    FirmwareMemory m = FactoryMemory();
    ASSERT_TRUE(WriteStateFile(path, m, nullptr));
    m.parameters[0] = 4;
    ASSERT_TRUE(WriteStateFile(path, m, nullptr));
    EXPECT_EQ(ReadStateFile(path), m);
    // The second write replaces the first one completely, and no ".tmp" file is left.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    std::string error;
    EXPECT_FALSE(WriteStateFile((env.Root() / "missing" / "state.json").string(), m, &error));
    // A missing directory makes the write fail, and the error message names that path.
    EXPECT_NE(error.find("missing"), std::string::npos);
}

}  // namespace
}  // namespace tr70::sim
