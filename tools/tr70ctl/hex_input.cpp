/*
 * Reads write payloads given as hexadecimal text, either inline or from a file named after '@'.
 * ParseHex walks the text two digits at a time, skipping separators and an optional 0x before each
 * byte. ReadHexOperand limits the file size by the number of bytes the write can take, then hands
 * the file's text to ParseHex.
 */
#include "tr70ctl/hex_input.h"

#include "profile/json_file.h"

#include <cctype>
#include <cerrno>

namespace tr70::ctl {
namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsSeparator(char c) {
    return std::isspace(static_cast<unsigned char>(c)) || c == ':' || c == ',' || c == '-';
}

}  // namespace

std::optional<std::vector<uint8_t>> ParseHex(const std::string& text, std::string* error) {
    std::vector<uint8_t> bytes;
    size_t i = 0;
    while (i < text.size()) {
        if (IsSeparator(text[i])) {
            ++i;
            continue;
        }
        // Example: "0x1F, 20" skips "0x", reads 1F, skips ", " and reads 20, giving {0x1F, 0x20}.
        // A lone trailing digit fails, and so does "0x" at the very end of the text.
        if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
        const int high = i < text.size() ? DigitValue(text[i]) : -1;
        const int low = i + 1 < text.size() ? DigitValue(text[i + 1]) : -1;
        if (high < 0 || low < 0) {
            *error = "not hexadecimal bytes at position " + std::to_string(i + 1);
            return std::nullopt;
        }
        bytes.push_back(uint8_t(high << 4 | low));
        i += 2;
    }
    return bytes;
}

std::optional<std::vector<uint8_t>> ReadHexOperand(const std::string& operand, size_t maxBytes, std::string* error) {
    // An operand without a leading '@' is the hex text itself; an empty operand parses to zero
    // bytes.
    if (operand.empty() || operand[0] != '@') return ParseHex(operand, error);
    const std::string path = operand.substr(1);
    std::string text;
    int readError = 0;
    const size_t maxFile = MaxHexFileSize(maxBytes);
    const DataFileState state = ReadDataFile(path, maxFile, text, readError);
    if (state != DataFileState::kRead) {
        *error = "cannot read " + path + ": " + DataFileProblem(state, readError, maxFile);
        // On EFBIG the message adds the byte count the file limit came from; for example, maxBytes
        // 64 allows 64*8+4096 = 4608 bytes of text.
        if (readError == EFBIG)
            *error += ", more than the hexadecimal text of the " + std::to_string(maxBytes) +
                      " bytes this write can take";
        return std::nullopt;
    }
    auto bytes = ParseHex(text, error);
    // The path prefix tells which file held the bad text; the position counts from the start of
    // that file.
    if (!bytes) *error = path + ": " + *error;
    return bytes;
}

}  // namespace tr70::ctl
