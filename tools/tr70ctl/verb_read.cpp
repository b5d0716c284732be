// read keymap | keyextra | params: raw reads of the keyboard's memory areas.

#include "tr70ctl/exit_codes.h"
#include "tr70ctl/keyboard_access.h"
#include "tr70ctl/verb_table.h"

#include <cstdio>
#include <vector>

namespace tr70::ctl {
namespace {

// Width of one hex dump line in text output; JSON output carries the bytes on a single compact
// line instead.
constexpr size_t kBytesPerLine = 16;

// JSON mode emits an object with area, length and data even for zero bytes, while text mode prints
// nothing at all for an empty buffer.
void PrintBytes(Output& out, const char* area, const std::vector<uint8_t>& bytes) {
    if (out.Json()) {
        Json::Value value;
        value["area"] = area;
        value["length"] = Json::UInt(bytes.size());
        value["data"] = HexCompact(bytes);
        out.Emit(value);
    } else if (!bytes.empty()) {
        out.Line(HexBytes(bytes, kBytesPerLine));
    }
}

// Reads with the key-map area size given by --size (512 when absent).
int ReadKeyArea(VerbContext& context, const char* area, bool extra) {
    // Options are taken before Finish(0, 0), because Finish rejects any operand or option still
    // left over.
    const bool frame = !context.args.TakeFlag("--no-frame");
    // Accepts 1 to kMaxAreaSize; a value outside that range makes Failed() true and ends the verb
    // with a usage error.
    const auto size = context.args.TakeNumber("--size", 1, CommandChannel::kMaxAreaSize);
    if (context.args.Failed() || !context.args.Finish(0, 0)) return kExitUsage;
    CommandChannel channel;
    if (const int code = OpenKeyboard(context.global, channel, context.out); code != kExitOk) return code;
    // Without --size the channel falls back to CommandChannel::kMaxAreaSize.
    channel.SetAreaSize(uint16_t(size.value_or(CommandChannel::kMaxAreaSize)));

    // Sized after SetAreaSize so the buffer follows the chosen area; the extra block uses a third
    // with integer division, so 512 gives 170 and a --size of 2 gives an empty buffer.
    std::vector<uint8_t> bytes(extra ? channel.AreaSize() / 3 : channel.AreaSize());
    // Following the usage text, framing puts BeginTransfer/EndTransfer around the read, and
    // --no-frame passes false to skip it.
    const int result = RunFramed(channel, frame, [&] {
        return extra ? channel.ReadKeyExtra(bytes) : channel.ReadKeyMap(bytes);
    });
    // A failed command is turned into an exit code by ReportResult, and none of the buffer is
    // printed.
    if (result != kCommandOk) return ReportResult(context.out, std::string("read ") + area, result);
    PrintBytes(context.out, area, bytes);
    return kExitOk;
}

// The extra flag picks both the third-sized buffer and ReadKeyExtra instead of ReadKeyMap.
int RunReadKeyMap(VerbContext& context) { return ReadKeyArea(context, "keymap", false); }
int RunReadKeyExtra(VerbContext& context) { return ReadKeyArea(context, "keyextra", true); }

int RunReadParams(VerbContext& context) {
    const bool frame = !context.args.TakeFlag("--no-frame");
    const auto offset = context.args.TakeNumber("--offset", 0, 0xFFFF);
    const auto length = context.args.TakeNumber("--length", 1, 0x10000);
    if (context.args.Failed() || !context.args.Finish(0, 0)) return kExitUsage;
    // --length has no default, so it is the one required option; --offset defaults to 0.
    if (!length) {
        std::fprintf(stderr, "tr70ctl: read params needs --length\n");
        return kExitUsage;
    }
    // The end is exclusive: offset 0xFF00 with length 0x100 reaches exactly 0x10000 and passes,
    // while length 0x101 is refused. The check also keeps the offset within uint16_t.
    if (offset.value_or(0) + *length > 0x10000) {
        std::fprintf(stderr, "tr70ctl: --offset + --length runs past 0xFFFF\n");
        return kExitUsage;
    }
    CommandChannel channel;
    if (const int code = OpenKeyboard(context.global, channel, context.out); code != kExitOk) return code;
    // The length is at least 1, so the buffer is never empty.
    std::vector<uint8_t> bytes(static_cast<size_t>(*length));
    const int result = RunFramed(channel, frame, [&] {
        return channel.ReadParameters(bytes, uint16_t(offset.value_or(0)));
    });
    if (result != kCommandOk) return ReportResult(context.out, "read params", result);
    PrintBytes(context.out, "params", bytes);
    return kExitOk;
}

// Like every VerbRegistration, these objects add their verbs to the verb table while the program
// starts.
const VerbRegistration kReadKeyMap{{"read keymap", "read keymap [--size N] [--no-frame]",
                                    "key-map area of the active profile (N bytes, 512)", RunReadKeyMap}};
const VerbRegistration kReadKeyExtra{{"read keyextra", "read keyextra [--size N] [--no-frame]",
                                      "per-key extra block (N/3 bytes, 170)", RunReadKeyExtra}};
const VerbRegistration kReadParams{{"read params", "read params --offset N --length N [--no-frame]",
                                    "bytes of the parameter area", RunReadParams}};

}  // namespace
}  // namespace tr70::ctl
