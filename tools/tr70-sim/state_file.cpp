/*
 * Converts a FirmwareMemory to and from the --state JSON. StateJson hex-encodes each area with
 * HexString and splits the key map into one string per profile. WriteStateFile writes that text to
 * "<path>.tmp" and renames it over the path. ParseStateJson reverses the encoding: fixed areas
 * must have their exact sizes, and variable ones must agree with the information block.
 * ReadStateFile adds the bounded file read in front of the parse.
 */
#include "tr70-sim/state_file.h"

#include "tr70-sim/trace_log.h"

#include "profile/json_file.h"

#include <json/json.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace tr70::sim {

namespace {

// Accepts only lowercase hex, as HexString writes it. An uppercase digit, an odd length or a
// non-string value gives nullopt.
std::optional<std::vector<uint8_t>> FromHex(const Json::Value& value) {
    if (!value.isString()) return std::nullopt;
    const std::string text = value.asString();
    if (text.size() % 2 != 0) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes.push_back(uint8_t(hi << 4 | lo));
    }
    return bytes;
}

// Fills a fixed-size area only when exactly N bytes decode; otherwise *out is left as it was.
template <size_t N>
bool FillArray(const Json::Value& value, std::array<uint8_t, N>* out) {
    const auto bytes = FromHex(value);
    if (!bytes || bytes->size() != N) return false;
    std::copy(bytes->begin(), bytes->end(), out->begin());
    return true;
}

}  // namespace

std::string StateJson(const FirmwareMemory& m) {
    Json::Value root(Json::objectValue);
    root["active_profile"] = m.ActiveProfile();
    root["info"] = HexString(m.info);
    Json::Value keymap(Json::arrayValue);
    // Profile p's slice starts at p * kKeyMapStride in the flat key map, so the JSON array order
    // is the profile order.
    for (int p = 0; p < kProfileCount; ++p)
        keymap.append(HexString(std::span(m.keyMap).subspan(size_t(p) * kKeyMapStride, kKeyMapStride)));
    root["keymap"] = keymap;
    root["keyextra"] = HexString(m.keyExtra);
    root["params"] = HexString(m.parameters);
    root["macros"] = HexString(m.macros);
    root["short"] = HexString(m.shortArea);
    root["power"] = HexString(m.power);

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    return Json::writeString(builder, root) + "\n";
}

bool WriteStateFile(const std::string& path, const FirmwareMemory& memory, std::string* error) {
    const std::string text = StateJson(memory);
    const std::string temp = path + ".tmp";
    // The message names the real path with the errno of the failing call, and the temporary file
    // is removed so no partial ".tmp" is left behind.
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " " + path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    };
    // Writing to the temporary name first means the real path changes only through the rename,
    // after a complete write.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(temp.c_str(), "w"), &std::fclose);
    if (!file) return fail("cannot create");
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) return fail("cannot write");
    // The file is closed explicitly through release() so that fclose's result, which can carry
    // buffered write errors, is checked. release also stops the unique_ptr from closing it a
    // second time.
    if (std::fclose(file.release()) != 0) return fail("cannot write");
    if (std::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace");
    return true;
}

std::optional<FirmwareMemory> ParseStateJson(const std::string& text) {
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) return std::nullopt;

    FirmwareMemory m;
    if (!FillArray(root["info"], &m.info) || !FillArray(root["power"], &m.power)) return std::nullopt;
    const Json::Value& keymap = root["keymap"];
    // Needs exactly kProfileCount strings of kKeyMapStride bytes each. They are appended in array
    // order, undoing the split made by StateJson.
    if (!keymap.isArray() || keymap.size() != unsigned(kProfileCount)) return std::nullopt;
    for (const Json::Value& area : keymap) {
        const auto bytes = FromHex(area);
        if (!bytes || bytes->size() != kKeyMapStride) return std::nullopt;
        m.keyMap.insert(m.keyMap.end(), bytes->begin(), bytes->end());
    }
    const auto keyExtra = FromHex(root["keyextra"]);
    const auto params = FromHex(root["params"]);
    const auto macros = FromHex(root["macros"]);
    const auto shortArea = FromHex(root["short"]);
    if (!keyExtra || !params || !macros || !shortArea) return std::nullopt;
    // keyextra and macros have no fixed size here; they are checked below against the information
    // block.
    if (params->size() != kParameterAreaSize || shortArea->size() != kShortAreaSize) return std::nullopt;
    m.keyExtra = *keyExtra;
    m.parameters = *params;
    m.macros = *macros;
    m.shortArea = *shortArea;
    // The active_profile field is compared with m.ActiveProfile() only after every area is filled
    // in, and a mismatch rejects the file.
    if (!root["active_profile"].isInt() || root["active_profile"].asInt() != m.ActiveProfile())
        return std::nullopt;
    // The areas must be those of the keyboard the information block describes.
    const int macroBlocks = m.info[info::kMacroBlocks];
    // Example: an information block with key count 126 and 32 macro blocks requires 126 keyextra
    // bytes and 32 * kMacroBlockSize macro bytes. A key count or block count of zero rejects the
    // file.
    if (m.KeyCount() < 1 || m.keyExtra.size() != size_t(m.KeyCount()) || macroBlocks < 1 ||
        m.macros.size() != size_t(macroBlocks) * kMacroBlockSize || m.ActiveProfile() >= kProfileCount)
        return std::nullopt;
    return m;
}

std::optional<FirmwareMemory> ReadStateFile(const std::string& path, std::string* why) {
    std::string text;
    int error = 0;
    // ReadDataFile enforces the kMaxStateFileSize bound. Any state other than kRead is turned into
    // a reason by DataFileProblem.
    const DataFileState state = ReadDataFile(path, kMaxStateFileSize, text, error);
    if (state != DataFileState::kRead) {
        if (why) *why = DataFileProblem(state, error, kMaxStateFileSize);
        return std::nullopt;
    }
    auto memory = ParseStateJson(text);
    // Every parse failure gets the same reason, because ParseStateJson does not say which check
    // failed.
    if (!memory && why) *why = "unreadable or not a keyboard memory";
    return memory;
}

}  // namespace tr70::sim
