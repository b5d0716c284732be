/*
 * Writes tr70ctl's output: text lines and JSON documents to stdout and errors to stderr, each
 * flushed as it is written, plus hexadecimal formatting of byte spans. Emit sets an empty
 * indentation so that each JSON document goes out as one Line.
 */
#include "tr70ctl/output.h"

#include <json/writer.h>

#include <cstdio>

namespace tr70::ctl {

void Output::Line(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Output::Emit(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    Line(Json::writeString(builder, value));
}

void Output::Error(const std::string& text) {
    if (quiet_) return;
    std::fprintf(stderr, "tr70ctl: %s\n", text.c_str());
    std::fflush(stderr);
}

std::string HexBytes(std::span<const uint8_t> bytes, size_t perLine) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Example: three bytes with perLine 2 give "0a 1b\n2c"; HexCompact uses perLine 0, so it
        // only has spaces to remove.
        if (i > 0) text += (perLine && i % perLine == 0) ? '\n' : ' ';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

std::string HexCompact(std::span<const uint8_t> bytes) {
    std::string text = HexBytes(bytes);
    std::erase(text, ' ');
    return text;
}

}  // namespace tr70::ctl
