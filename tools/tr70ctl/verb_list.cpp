// list: every HID collection present, with its identifying values and the
// supported-device table entry it matches.

#include "device/supported_devices.h"
#include "tr70ctl/device_names.h"
#include "tr70ctl/exit_codes.h"
#include "tr70ctl/keyboard_access.h"
#include "tr70ctl/verb_table.h"

#include <cstdio>

namespace tr70::ctl {
namespace {

std::string Hex4(uint16_t value) {
    char text[8];
    // Zero-padded lowercase hex, four digits: 0x46d gives "046d". Eight chars hold any uint16_t
    // value plus the terminator.
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

int RunList(VerbContext& context) {
    if (!context.args.Finish(0, 0)) return kExitUsage;
    bool complete = true;
    // When enumeration fails part way, what was found is still listed and the exit code stays
    // kExitOk.
    const auto interfaces = ListInterfaces(&complete);
    if (!complete) context.out.Error("the system's HID enumeration failed; showing what was found");
    const auto table = SupportedDevices();

    if (context.out.Json()) {
        Json::Value list(Json::arrayValue);
        // entry is an optional index into table and is present only when the interface matched an
        // entry.
        for (const auto& [info, entry] : interfaces) {
            Json::Value item;
            item["path"] = info.path;
            item["vendorId"] = info.attributes.vendorId;
            item["productId"] = info.attributes.productId;
            item["interface"] = info.interfaceNumber;
            item["collection"] = info.collectionNumber;
            item["usagePage"] = info.caps.usagePage;
            item["usage"] = info.caps.usage;
            if (entry) {
                item["entry"] = Json::UInt(*entry);
                item["type"] = table[*entry].type;
                item["role"] = table[*entry].role;
            } else {
                // Unmatched interfaces carry an explicit null, so every item has the same keys.
                item["entry"] = Json::nullValue;
            }
            list.append(item);
        }
        context.out.Emit(list);
        return kExitOk;
    }
    // Only text output says so. JSON emits an empty array.
    if (interfaces.empty()) context.out.Line("no HID interfaces found");
    for (const auto& [info, entry] : interfaces) {
        std::string line = info.path + "  " + Hex4(info.attributes.vendorId) + ":" +
                           Hex4(info.attributes.productId) + "  interface " +
                           std::to_string(info.interfaceNumber) + "  collection " +
                           std::to_string(info.collectionNumber) + "  usage " +
                           Hex4(info.caps.usagePage) + ":" + Hex4(info.caps.usage);
        if (entry)
            line += "  entry " + std::to_string(*entry) + " (" + TypeName(table[*entry].type) + " " +
                    RoleName(table[*entry].role) + " interface)";
        context.out.Line(line);
    }
    return kExitOk;
}

const VerbRegistration kList{{"list", "list", "every HID interface found, with its supported-device entry", RunList}};

}  // namespace
}  // namespace tr70::ctl
