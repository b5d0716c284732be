// info: the keyboard's information block.

#include "tr70ctl/exit_codes.h"
#include "tr70ctl/keyboard_access.h"
#include "tr70ctl/verb_table.h"

#include <array>

namespace tr70::ctl {
namespace {

constexpr size_t kKeyCountByte = 5;
constexpr size_t kMacroBlocksByte = 6;
// Macro memory is counted in blocks of this many bytes: a block count of 4 in byte 6 gives 4 * 128
// = 512 bytes.
constexpr int kMacroBlockSize = 128;

int RunInfo(VerbContext& context) {
    // --no-frame is taken out of the arguments before Finish checks what is left. frame then tells
    // RunFramed whether to wrap the read.
    const bool frame = !context.args.TakeFlag("--no-frame");
    if (!context.args.Finish(0, 0)) return kExitUsage;
    CommandChannel channel;
    if (const int code = OpenKeyboard(context.global, channel, context.out); code != kExitOk) return code;

    std::array<uint8_t, CommandChannel::kDeviceInfoSize> info{};
    // Any result other than kCommandOk goes to ReportResult, and its value becomes the exit code.
    const int result = RunFramed(channel, frame, [&] { return channel.ReadDeviceInfo(info); });
    if (result != kCommandOk) return ReportResult(context.out, "info", result);

    // Both values come from single bytes of the block, so keyCount spans 0-255 and macroMemory
    // spans 0 to 255 * 128 = 32640 bytes.
    const int keyCount = info[kKeyCountByte];
    const int macroMemory = info[kMacroBlocksByte] * kMacroBlockSize;
    if (context.out.Json()) {
        Json::Value value;
        value["path"] = channel.Device().Path();
        value["info"] = HexCompact(info);
        value["keyCount"] = keyCount;
        value["macroMemory"] = macroMemory;
        context.out.Emit(value);
    } else {
        context.out.Line("device: " + channel.Device().Path());
        context.out.Line("information block: " + HexBytes(info));
        context.out.Line("key count: " + std::to_string(keyCount));
        context.out.Line("macro memory: " + std::to_string(macroMemory) + " bytes");
    }
    return kExitOk;
}

const VerbRegistration kInfo{{"info", "info [--no-frame]",
                              "the information block, key count and macro memory size", RunInfo}};

}  // namespace
}  // namespace tr70::ctl
