#include "profile/json_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <json/reader.h>
#include <json/writer.h>

namespace tr70 {

namespace fs = std::filesystem;

namespace {

// Diagnostics go to stderr only when TR70_DEBUG=1.
void Trace(const char* label, int error) {
    const char* debug = std::getenv("TR70_DEBUG");
    if (debug && std::strcmp(debug, "1") == 0) std::fprintf(stderr, "%s 错误吗：：%d\n", label, error);
}

void TracePath(const fs::path& path) {
    const char* debug = std::getenv("TR70_DEBUG");
    if (debug && std::strcmp(debug, "1") == 0) std::fprintf(stderr, "%s\n", path.c_str());
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Closes and reports whether close succeeded (write errors can surface here).
    bool Close() {
        if (fd_ < 0) return true;
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0;
    }
    void Reset() { Close(); }
    void Adopt(int fd) {
        Close();
        fd_ = fd;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= size_t(n);
    }
    return true;
}

// Flushes a folder's entries (the rename) to disk.
void SyncFolder(const fs::path& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) ::fsync(dir.Get());
}

// Creates a new temporary file beside `target`; empty path on failure.
fs::path CreateTemporaryBeside(const fs::path& target, FileDescriptor& fd) {
    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = "." + target.filename().string() + ".tmp-" +
                                 std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fs::path candidate = folder / name;
        // 0666 filtered by the umask, as an ordinary new file gets.
        const int raw = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw >= 0) {
            fd.Adopt(raw);
            return candidate;
        }
        if (errno != EEXIST) {
            Trace("wirtejsonFile", errno);
            return {};
        }
    }
    return {};
}

// Removes temporaries of `target` that a process killed in the middle of a save
// left behind ("." name ".tmp-" pid "-" n, with that pid no longer running).
void RemoveStaleTemporaries(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = "." + target.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
}

}  // namespace

namespace {

// Opens `path` for reading without blocking (a FIFO in place of the file cannot stall
// the program) and checks what the opened file is.
DataFileState OpenDataFile(const fs::path& path, std::uintmax_t maxSize, FileDescriptor& fd,
                           std::uintmax_t& size, int& error) {
    fd.Adopt(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    Trace("readjsonFile", fd.Valid() ? 0 : errno);
    if (!fd.Valid()) {
        if (errno == ENOENT) return DataFileState::kMissing;
        error = errno;
        return DataFileState::kUnreadable;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        error = errno;
        return DataFileState::kUnreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        error = kNotARegularFile;
        return DataFileState::kBroken;
    }
    if (std::uintmax_t(info.st_size) > maxSize) {
        error = EFBIG;
        return DataFileState::kBroken;
    }
    size = std::uintmax_t(info.st_size);
    return DataFileState::kRead;
}

}  // namespace

DataFileState ReadDataFile(const fs::path& path, std::uintmax_t maxSize, std::string& content, int& error) {
    content.clear();
    error = 0;
    FileDescriptor fd;
    std::uintmax_t size = 0;
    const DataFileState state = OpenDataFile(path, maxSize, fd, size, error);
    if (state != DataFileState::kRead) return state;
    content.assign(size_t(size), '\0');
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::read(fd.Get(), content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // An error or a short read (the file shrank meanwhile): the content is not trusted.
            error = n < 0 ? errno : EIO;
            content.clear();
            return DataFileState::kUnreadable;
        }
        done += size_t(n);
    }
    return DataFileState::kRead;
}

DataFileState CheckDataFile(const fs::path& path, std::uintmax_t maxSize, int& error) {
    error = 0;
    FileDescriptor fd;
    std::uintmax_t size = 0;
    return OpenDataFile(path, maxSize, fd, size, error);
}

std::string DataFileProblem(DataFileState state, int error, std::uintmax_t maxSize) {
    switch (state) {
    case DataFileState::kRead:
        return {};
    case DataFileState::kMissing:
        return "it does not exist";
    case DataFileState::kUnreadable:
        return std::strerror(error);
    case DataFileState::kBroken:
        break;
    }
    if (error == kNotARegularFile) return "it is not a regular file";
    if (error == EFBIG) {
        const bool mebibytes = maxSize >= (1u << 20) && maxSize % (1u << 20) == 0;
        return "it is larger than " + (mebibytes ? std::to_string(maxSize >> 20) + " MiB" : std::to_string(maxSize) + " bytes");
    }
    return "its content is damaged";
}

namespace {

DataFileState ReadWholeFile(const fs::path& path, std::string& content, int& error) {
    return ReadDataFile(path, kMaxDataFileSize, content, error);
}

}  // namespace

std::string ReadTextFile(const fs::path& path) {
    std::string content;
    int error = 0;
    ReadWholeFile(path, content, error);
    return content;
}

JsonFileRead ReadJsonFile(const fs::path& path) {
    JsonFileRead result;
    std::string content;
    result.state = ReadWholeFile(path, content, result.error);
    if (result.state != DataFileState::kRead) {
        TracePath(path);
        return result;
    }
    result.state = DataFileState::kBroken;
    if (content.empty()) return result;
    try {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = true;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string errors;
        if (reader->parse(content.data(), content.data() + content.size(), &root, &errors)) {
            result.value = std::move(root);
            result.state = DataFileState::kRead;
        }
    } catch (const std::exception&) {
        // The reader throws on excessive nesting; the file reads as broken.
    }
    return result;
}

Json::Value LoadJson(const fs::path& path) { return ReadJsonFile(path).value; }

bool KeepBrokenFileAside(const fs::path& path) {
    std::error_code ec;
    fs::rename(path, fs::path(path.string() + std::string(kBrokenFileSuffix)), ec);
    return !ec;
}

std::string JsonFileText(const Json::Value& value) {
    Json::StyledWriter writer;
    return writer.write(value) + "\n";
}

int WriteJson(const fs::path& requested, const Json::Value& value) {
    std::string text;
    try {
        text = JsonFileText(value);
    } catch (const std::exception&) {
        return kWriteJsonFailed;
    }

    // Writing through a symbolic link replaces the file it points to; a link to
    // something else than a file (a device, a FIFO) is replaced itself.
    std::error_code ec;
    fs::path path = requested;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path resolved = fs::weakly_canonical(path, ec);
        const fs::file_status target = fs::status(path, ec);
        if (!resolved.empty() && (fs::is_regular_file(target) || !fs::exists(target))) path = resolved;
    }

    // An existing file keeps its permissions, and one the user may not write stays
    // as it is, as when it was rewritten in place.
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && ::access(path.c_str(), W_OK) != 0) {
        Trace("wirtejsonFile", errno);
        return kWriteJsonFailed;
    }

    FileDescriptor fd;
    const fs::path temporary = CreateTemporaryBeside(path, fd);
    if (temporary.empty()) return kWriteJsonFailed;
    if (exists) ::fchmod(fd.Get(), existing.st_mode & 07777);

    bool ok = WriteAll(fd.Get(), text) && ::fsync(fd.Get()) == 0;
    ok = fd.Close() && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
    if (ok) RemoveStaleTemporaries(path);
    if (!ok) {
        Trace("wirtejsonFile", errno);
        ::unlink(temporary.c_str());
        return kWriteJsonFailed;
    }
    Trace("wirtejsonFile", 0);
    SyncFolder(path.has_parent_path() ? path.parent_path() : fs::path("."));
    return kWriteJsonOk;
}

}  // namespace tr70
