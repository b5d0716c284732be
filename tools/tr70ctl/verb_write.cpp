// write keymap | params | macros | short: raw writes into the keyboard's memory areas.

#include "tr70ctl/exit_codes.h"
#include "tr70ctl/hex_input.h"
#include "tr70ctl/keyboard_access.h"
#include "tr70ctl/verb_table.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace tr70::ctl {
namespace {

// Joins all remaining operands with single spaces before parsing, so `write macros 01 02 03` and
// `write macros "01 02 03"` give the same text. The result is a byte vector of 1 to maxSize bytes,
// or nullopt once a message has been printed.
std::optional<std::vector<uint8_t>> TakeData(VerbContext& context, size_t maxSize) {
    // HEX may come as one operand or as several (bytes left unquoted).
    if (!context.args.Finish(1, SIZE_MAX)) return std::nullopt;
    const auto& operands = context.args.Operands();
    std::string text = operands[0];
    for (size_t i = 1; i < operands.size(); ++i) text += " " + operands[i];
    // A '@' only counts as a file reference when it is the sole operand, so any '@' among several
    // operands is refused.
    if (operands.size() > 1 && text.find('@') != std::string::npos) {
        std::fprintf(stderr, "tr70ctl: @FILE stands alone\n");
        return std::nullopt;
    }
    std::string error;
    auto data = ReadHexOperand(text, maxSize, &error);
    if (!data) {
        std::fprintf(stderr, "tr70ctl: %s\n", error.c_str());
    } else if (data->empty() || data->size() > maxSize) {
        std::fprintf(stderr, "tr70ctl: %zu bytes given, 1 to %zu allowed\n", data->size(), maxSize);
        data.reset();
    }
    return data;
}

// Opens the keyboard, runs `write` (framed unless --no-frame) and reports.
int Write(VerbContext& context, bool frame, const char* what,
          const std::function<int(CommandChannel&)>& write) {
    CommandChannel channel;
    if (const int code = OpenKeyboard(context.global, channel, context.out); code != kExitOk) return code;
    // `frame` is false only under --no-frame, so RunFramed decides whether the write is wrapped in
    // framing.
    const int result = RunFramed(channel, frame, [&] { return write(channel); });
    // Any channel result other than kCommandOk is turned into the exit code by ReportResult, and
    // nothing is printed on stdout for it.
    if (result != kCommandOk) return ReportResult(context.out, what, result);
    if (context.out.Json()) {
        Json::Value value;
        value["result"] = result;
        context.out.Emit(value);
    } else {
        context.out.Line("ok");
    }
    return kExitOk;
}

int RunWriteKeyMap(VerbContext& context) {
    // Options are taken before TakeData because TakeData ends argument parsing with Finish on
    // whatever is left.
    const bool frame = !context.args.TakeFlag("--no-frame");
    // Any number is passed on: the channel refuses a profile outside 0-4 itself.
    const auto profile = context.args.TakeNumber("--profile", -1'000'000, 1'000'000);
    if (context.args.Failed()) return kExitUsage;
    if (!profile) {
        std::fprintf(stderr, "tr70ctl: write keymap needs --profile\n");
        return kExitUsage;
    }
    const auto data = TakeData(context, CommandChannel::kMaxAreaSize);
    if (!data) return kExitUsage;
    return Write(context, frame, "write keymap", [&](CommandChannel& channel) {
        // The area size is set to the exact byte count before WriteKeyMap, so the channel sees the
        // length being written.
        channel.SetAreaSize(uint16_t(data->size()));
        // The number is limited to ±1,000,000 when parsed, so the cast to int cannot overflow.
        return channel.WriteKeyMap(*data, int(*profile));
    });
}

int RunWriteParams(VerbContext& context) {
    const bool frame = !context.args.TakeFlag("--no-frame");
    const auto offset = context.args.TakeNumber("--offset", 0, 0xFFFF);
    if (context.args.Failed()) return kExitUsage;
    // Shrinking the limit by the offset keeps offset plus length within 0x10000; for example,
    // --offset 0xFFF0 allows 16 bytes. Without --offset, the offset is 0 and up to 65536 bytes are
    // allowed.
    const auto data = TakeData(context, 0x10000 - size_t(offset.value_or(0)));
    if (!data) return kExitUsage;
    return Write(context, frame, "write params", [&](CommandChannel& channel) {
        return channel.WriteParameters(*data, uint16_t(offset.value_or(0)));
    });
}

int RunWriteMacros(VerbContext& context) {
    const bool frame = !context.args.TakeFlag("--no-frame");
    // Macros take no offset, so the image always starts at the beginning of the area and may fill
    // all 0x10000 bytes.
    const auto data = TakeData(context, 0x10000);
    if (!data) return kExitUsage;
    return Write(context, frame, "write macros",
                 [&](CommandChannel& channel) { return channel.WriteMacros(*data); });
}

int RunWriteShort(VerbContext& context) {
    const bool frame = !context.args.TakeFlag("--no-frame");
    const auto offset = context.args.TakeNumber("--offset", 0, 0xFFFF);
    if (context.args.Failed()) return kExitUsage;
    // A short write is limited to one chunk of kChunkSize bytes, and the offset is passed on
    // unchanged.
    const auto data = TakeData(context, CommandChannel::kChunkSize);
    if (!data) return kExitUsage;
    return Write(context, frame, "write short", [&](CommandChannel& channel) {
        return channel.WriteShort(*data, uint16_t(offset.value_or(0)));
    });
}

// Each registration ties a verb name to its usage line, help text and handler.
const VerbRegistration kWriteKeyMap{{"write keymap", "write keymap --profile P HEX [--no-frame]",
                                     "key map of profile P (0-4), up to 512 bytes", RunWriteKeyMap}};
const VerbRegistration kWriteParams{{"write params", "write params --offset N HEX [--no-frame]",
                                     "bytes into the parameter area", RunWriteParams}};
const VerbRegistration kWriteMacros{{"write macros", "write macros HEX [--no-frame]",
                                     "the macro area image", RunWriteMacros}};
const VerbRegistration kWriteShort{{"write short", "write short --offset N HEX [--no-frame]",
                                    "one report of up to 56 bytes (custom key bitmap)", RunWriteShort}};

}  // namespace
}  // namespace tr70::ctl
