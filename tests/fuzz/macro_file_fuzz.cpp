// Arbitrary bytes as a macro file: parsing it as the loader does and converting its
// events to the keyboard's 4-byte records must never crash.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <json/reader.h>

#include "profile/macro_event.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* begin = reinterpret_cast<const char*>(data);
    tr70::ParseLeadingInteger(std::string_view(begin, size));

    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value file;
    std::string errors;
    try {
        if (!reader->parse(begin, begin + size, &file, &errors)) return 0;
    } catch (const std::exception&) {
        return 0;
    }
    volatile unsigned sink = 0;
    for (const tr70::MacroEvent& event : tr70::MacroEventsOf(file)) sink = sink + event.Delay() + event.bytes[2];
    sink = sink + tr70::ToMacroEvent(file).bytes[3];
    return 0;
}
