#pragma once
// The one utility through which every data file of the program is read and written.
// All data files are JSON texts, read whole and written whole.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <json/value.h>

namespace tr70 {

// Results of WriteJson.
inline constexpr int kWriteJsonOk = 0;
inline constexpr int kWriteJsonFailed = 1;

// What a read of a data file found.
enum class DataFileState {
    kRead,        // read (and, for JSON, parsed)
    kMissing,     // no such file
    // The file is there but holds no data file: not a regular file (a folder, a
    // FIFO, ...), larger than kMaxDataFileSize, or (JSON) empty or unparsable.
    kBroken,
    kUnreadable,  // the file could not be read (permission, I/O error); it may be fine
};

// The error of a kBroken read whose file is not a regular file (EFBIG: one too large).
inline constexpr int kNotARegularFile = -1;

struct JsonFileRead {
    DataFileState state = DataFileState::kMissing;
    Json::Value value;  // null unless state is kRead
    // errno of a kUnreadable read; for kBroken EFBIG (too large), kNotARegularFile,
    // or 0 (the content is no JSON).
    int error = 0;
};

// Reads the whole file at `path`, at most `maxSize` bytes of it. The file is opened
// without blocking and its type is taken from the opened file: only a regular file is
// read (kBroken with kNotARegularFile otherwise, kBroken with EFBIG for one that is
// larger). `error` as in JsonFileRead.
DataFileState ReadDataFile(const std::filesystem::path& path, std::uintmax_t maxSize, std::string& content,
                           int& error);
// What ReadDataFile would find, without reading the content (kRead: a regular file of
// at most `maxSize` bytes).
DataFileState CheckDataFile(const std::filesystem::path& path, std::uintmax_t maxSize, int& error);
// Why a read found no usable file, for messages ("it is larger than 64 MiB", ...);
// empty for kRead.
std::string DataFileProblem(DataFileState state, int error, std::uintmax_t maxSize);

// The file's bytes; empty when the file cannot be opened or read, or is not a
// regular file, or is larger than kMaxDataFileSize. Never blocks on a FIFO.
inline constexpr std::uintmax_t kMaxDataFileSize = 64u << 20;
std::string ReadTextFile(const std::filesystem::path& path);

// The parsed file (comments kept) and what the read found. Never throws.
JsonFileRead ReadJsonFile(const std::filesystem::path& path);
// The parsed file; null for a missing, empty, unreadable or unparsable file.
Json::Value LoadJson(const std::filesystem::path& path);

// A damaged data file that is about to be replaced is kept beside it as
// <name> + kBrokenFileSuffix (replacing an older copy), so nothing the user wrote is
// lost. False when it could not be moved.
inline constexpr std::string_view kBrokenFileSuffix = ".broken";
bool KeepBrokenFileAside(const std::filesystem::path& path);

// The text WriteJson stores: the styled writer's output (three-space indentation,
// object members in ascending key order) followed by one "\n".
std::string JsonFileText(const Json::Value& value);

// Replaces the file at `path` with JsonFileText(value). The text goes to a temporary
// file in the same folder, is flushed to disk and then renamed over the target, so
// a crash at any moment leaves either the old or the new complete file; a failed
// write leaves the old file untouched and no temporary file behind.
// Returns kWriteJsonOk (0) or kWriteJsonFailed (1).
int WriteJson(const std::filesystem::path& path, const Json::Value& value);

// Stateless holder of the utility for owners that keep one as a member.
struct JsonFile {
    std::string ReadTextFile(const std::filesystem::path& path) const { return tr70::ReadTextFile(path); }
    Json::Value LoadJson(const std::filesystem::path& path) const { return tr70::LoadJson(path); }
    int WriteJson(const std::filesystem::path& path, const Json::Value& value) const {
        return tr70::WriteJson(path, value);
    }
};

}  // namespace tr70
