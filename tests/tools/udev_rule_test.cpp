// The udev rule in packaging/: which hidraw nodes it opens to the seat user. The rule
// file is run through a small evaluator with udev's matching rules (every parent key
// of one rule on the same device of the parent chain, GOTO/LABEL) against modelled
// sysfs parent chains of the keyboard's two interfaces and of other devices; and,
// where udevadm and unprivileged mount namespaces are at hand, through udev itself
// over a made-up sysfs tree.

#include "support/test_env.h"

#include <fnmatch.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tr70 {
namespace {

struct Device {
    std::string subsystem;
    std::string kernel;
    std::map<std::string, std::string> attrs;
    const Device* parent = nullptr;
};

struct Key {
    std::string name;  // "SUBSYSTEM", "ATTRS", "TAG", ...
    std::string attr;  // the part in braces
    std::string op;
    std::string value;
};

using Rule = std::vector<Key>;

// One rule per line; keys as udev writes them: NAME{attr}op"value", comma separated.
std::vector<Rule> ParseRules(const std::string& text) {
    std::vector<Rule> rules;
    std::istringstream lines(text);
    const std::regex key(R"re(\s*([A-Z_]+)(?:\{([^}]*)\})?\s*(==|!=|\+=|-=|:=|=)\s*"([^"]*)"\s*(,|$))re");
    for (std::string line; std::getline(lines, line);) {
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        Rule rule;
        size_t consumed = 0;
        for (std::sregex_iterator it(line.begin(), line.end(), key), end; it != end; ++it) {
            EXPECT_EQ(size_t(it->position()), consumed) << "unparsed text in: " << line;
            consumed = size_t(it->position() + it->length());
            rule.push_back({(*it)[1], (*it)[2], (*it)[3], (*it)[4]});
        }
        EXPECT_EQ(consumed, line.size()) << "unparsed text in: " << line;
        rules.push_back(rule);
    }
    return rules;
}

bool Glob(const std::string& pattern, const std::optional<std::string>& value) {
    return value && fnmatch(pattern.c_str(), value->c_str(), 0) == 0;
}

// A match key against one device; missing attributes match only "!=".
bool KeyHolds(const Key& key, const Device& device) {
    std::optional<std::string> value;
    if (key.name == "SUBSYSTEM" || key.name == "SUBSYSTEMS") value = device.subsystem;
    else if (key.name == "KERNEL" || key.name == "KERNELS") value = device.kernel;
    else if (auto found = device.attrs.find(key.attr); found != device.attrs.end()) value = found->second;
    const bool equal = Glob(key.value, value);
    return key.op == "==" ? equal : !equal;
}

bool IsParentKey(const std::string& name) {
    return name == "ATTRS" || name == "SUBSYSTEMS" || name == "KERNELS" || name == "DRIVERS";
}

// The tags the rules give `device`.
std::set<std::string> Evaluate(const std::vector<Rule>& rules, const Device& device) {
    std::set<std::string> tags;
    for (size_t i = 0; i < rules.size(); ++i) {
        const Rule& rule = rules[i];
        bool matched = true;
        std::vector<const Key*> parentKeys;
        for (const Key& key : rule) {
            if (key.op != "==" && key.op != "!=") continue;
            if (IsParentKey(key.name)) parentKeys.push_back(&key);
            else if (key.name == "SUBSYSTEM" || key.name == "KERNEL" || key.name == "ATTR") matched &= KeyHolds(key, device);
            else ADD_FAILURE() << "match key the evaluator does not know: " << key.name;
        }
        if (matched && !parentKeys.empty()) {
            // All parent keys on one device of the chain, the node itself included.
            bool onOne = false;
            for (const Device* d = &device; d && !onOne; d = d->parent) {
                onOne = true;
                for (const Key* key : parentKeys) onOne &= KeyHolds(*key, *d);
            }
            matched = onOne;
        }
        if (!matched) continue;
        for (const Key& key : rule) {
            if (key.op == "==" || key.op == "!=" || key.name == "LABEL") continue;
            if (key.name == "TAG" && key.op == "+=") {
                tags.insert(key.value);
            } else if (key.name == "GOTO") {
                size_t label = i + 1;
                while (label < rules.size() &&
                       !(rules[label].size() == 1 && rules[label][0].name == "LABEL" && rules[label][0].value == key.value))
                    ++label;
                EXPECT_LT(label, rules.size()) << "no LABEL after the GOTO to " << key.value;
                i = label;
            } else {
                ADD_FAILURE() << "assignment the evaluator does not know: " << key.name << key.op;
            }
        }
    }
    return tags;
}

// The sysfs parent chains of one USB device with an interface's hidraw node:
// hidraw -> hid -> usb_interface -> usb_device -> hub.
struct UsbHidraw {
    UsbHidraw(const UsbHidraw&) = delete;  // the devices point at each other
    Device rootHub{"usb", "usb1", {{"idVendor", "1d6b"}, {"idProduct", "0002"}}};
    Device hub{"usb", "1-1", {{"idVendor", "05e3"}, {"idProduct", "0608"}}, &rootHub};
    Device usb, interface, hid, hidraw;

    UsbHidraw(const char* vendor, const char* product, const char* interfaceNumber, bool behindHub = false,
              const char* subsystem = "hidraw") {
        usb = {"usb", "1-1.2", {{"idVendor", vendor}, {"idProduct", product}}, behindHub ? &hub : &rootHub};
        interface = {"usb", std::string("1-1.2:1.") + interfaceNumber[1], {{"bInterfaceNumber", interfaceNumber}}, &usb};
        hid = {"hid", "0003:0C45:0520.0004", {}, &interface};
        hidraw = {subsystem, "hidraw4", {}, &hid};
    }
};

std::string RuleFile() { return test::ReadFileText(TR70_SOURCE_DIR "/packaging/70-zelko-tr70.rules"); }

TEST(UdevRule, OpensOnlyTheKeyboardsConfigurationInterface) {
    const std::vector<Rule> rules = ParseRules(RuleFile());
    ASSERT_FALSE(rules.empty());
    struct Case {
        const char* what;
        const char* vendor;
        const char* product;
        const char* interfaceNumber;
        bool behindHub;
        const char* subsystem;
        bool opened;
    };
    const Case cases[] = {
        {"configuration interface", "0c45", "0520", "01", false, "hidraw", true},
        {"configuration interface behind a hub", "0c45", "0520", "01", true, "hidraw", true},
        {"typing interface", "0c45", "0520", "00", false, "hidraw", false},
        {"typing interface behind a hub", "0c45", "0520", "00", true, "hidraw", false},
        {"another interface", "0c45", "0520", "02", false, "hidraw", false},
        {"other product of the vendor", "0c45", "0521", "01", false, "hidraw", false},
        {"other vendor", "046d", "0520", "01", false, "hidraw", false},
        {"input node of the configuration interface", "0c45", "0520", "01", false, "input", false},
    };
    for (const Case& c : cases) {
        const UsbHidraw node(c.vendor, c.product, c.interfaceNumber, c.behindHub, c.subsystem);
        const std::set<std::string> tags = Evaluate(rules, node.hidraw);
        EXPECT_EQ(tags.count("uaccess") == 1, c.opened) << c.what;
        EXPECT_LE(tags.size(), 1u) << c.what;
    }
}

TEST(UdevRule, EvaluatorSeesWhyOneRuleCannotDoIt) {
    // Checks of the evaluator itself: the old rule opens the typing interface; all
    // keys in one rule open nothing, since no single device has ids and interface.
    const UsbHidraw typing("0c45", "0520", "00");
    const UsbHidraw configuration("0c45", "0520", "01");
    const auto old = ParseRules(R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="0c45", ATTRS{idProduct}=="0520", TAG+="uaccess")");
    EXPECT_EQ(Evaluate(old, typing.hidraw).count("uaccess"), 1u);
    const auto single = ParseRules(
        R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="0c45", ATTRS{idProduct}=="0520", ATTRS{bInterfaceNumber}=="01", TAG+="uaccess")");
    EXPECT_EQ(Evaluate(single, configuration.hidraw).count("uaccess"), 0u);
}

namespace fs = std::filesystem;

// A sysfs tree of the keyboard on the root hub, with the hidraw nodes of its
// interfaces 0 and 1: the node of interface N is HidrawPath(N).
class FakeSysfs {
public:
    explicit FakeSysfs(fs::path root) : root_(std::move(root)) {
        for (const char* dir : {"bus/usb", "bus/hid", "class/hidraw"}) fs::create_directories(root_ / dir);
        Device(kHub, "bus/usb", "DEVTYPE=usb_device\n");
        test::WriteFileText(root_ / kHub / "idVendor", "1d6b\n");
        test::WriteFileText(root_ / kHub / "idProduct", "0002\n");
        const std::string usb = std::string(kHub) + "/1-2";
        Device(usb, "bus/usb", "DEVTYPE=usb_device\n");
        test::WriteFileText(root_ / usb / "idVendor", "0c45\n");
        test::WriteFileText(root_ / usb / "idProduct", "0520\n");
        for (int n : {0, 1}) {
            const std::string interface = usb + "/1-2:1." + std::to_string(n);
            Device(interface, "bus/usb", "DEVTYPE=usb_interface\n");
            test::WriteFileText(root_ / interface / "bInterfaceNumber", "0" + std::to_string(n) + "\n");
            Device(interface + "/0003:0C45:0520.000" + std::to_string(n), "bus/hid", "");
            const std::string node = "hidraw" + std::to_string(n);
            Device(HidrawPath(n), "class/hidraw", "MAJOR=241\nMINOR=" + std::to_string(n) + "\nDEVNAME=" + node + "\n");
            test::WriteFileText(root_ / HidrawPath(n) / "dev", "241:" + std::to_string(n) + "\n");
        }
    }
    static std::string HidrawPath(int n) {
        return std::string(kHub) + "/1-2/1-2:1." + std::to_string(n) + "/0003:0C45:0520.000" + std::to_string(n) +
               "/hidraw/hidraw" + std::to_string(n);
    }

private:
    static constexpr const char* kHub = "devices/pci0000:00/0000:00:14.0/usb1";
    void Device(const std::string& path, const char* subsystem, const std::string& uevent) {
        fs::create_directories(root_ / path);
        fs::create_symlink(root_ / subsystem, root_ / path / "subsystem");
        test::WriteFileText(root_ / path / "uevent", uevent);
    }
    fs::path root_;
};

struct Shell {
    int status = -1;
    std::string output;
};

Shell RunShell(const std::string& command) {
    Shell result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(UdevRule, UdevItselfTagsOnlyTheConfigurationInterface) {
    test::TestEnv env;
    const fs::path sys = env.Root() / "sys";
    const fs::path rules = env.Root() / "rules.d";
    FakeSysfs tree(sys);
    fs::create_directories(rules);
    fs::copy_file(TR70_SOURCE_DIR "/packaging/70-zelko-tr70.rules", rules / "70-zelko-tr70.rules");

    // In a mount namespace of its own: the made-up tree as /sys, only this rule in every
    // rules folder udev reads, and empty folders for what udevadm test still writes (its
    // database in /run/udev, links in /dev). Exit 77: not possible here.
    const fs::path inner = env.Root() / "inner.sh";
    test::WriteFileText(inner, "mount --bind \"$1\" /sys || exit 77\n"
                               "mkdir -p \"$2/run-udev/rules.d\" \"$2/dev\"\n"
                               "mount --bind \"$2/run-udev\" /run/udev 2>/dev/null || exit 77\n"
                               "for d in /etc/udev/rules.d /run/udev/rules.d /usr/lib/udev/rules.d; do\n"
                               "  if [ -d $d ]; then mount --bind \"$2/rules.d\" $d || exit 77; fi\n"
                               "done\n"
                               "mount --bind \"$2/dev\" /dev || exit 77\n"
                               "SYSTEMD_DEVICE_VERIFY_SYSFS=0 exec udevadm test \"/sys/$3\"\n");
    for (int n : {0, 1}) {
        const Shell shell = RunShell("command -v udevadm >/dev/null 2>&1 || exit 77; unshare -rm sh '" +
                                     inner.string() + "' '" + sys.string() + "' '" + env.Root().string() + "' '" +
                                     FakeSysfs::HidrawPath(n) + "' 2>&1");
        if (shell.status == 77 || shell.output.find("DEVNAME=") == std::string::npos)
            GTEST_SKIP() << "udevadm over a made-up sysfs is not possible here:\n" << shell.output;
        EXPECT_EQ(shell.output.find("Invalid"), std::string::npos) << shell.output;
        const bool tagged = shell.output.find("CURRENT_TAGS=:uaccess:") != std::string::npos;
        EXPECT_EQ(tagged, n == 1) << "interface " << n << "\n" << shell.output;
    }
}

}  // namespace
}  // namespace tr70
