/*
 * Converts between an interface's configuration and its JSON sidecar. WriteSidecar serialises the
 * ids, the interface number, the hex-encoded report descriptor and, when /proc yields it, this
 * process as owner, then publishes the text by renaming a dot-named temporary file over the
 * sidecar. ReadSidecar reverses this: ReadSidecarText bounds and type-checks the file, JsonCpp
 * parses it, and ReadU16 and FromHex check each field, so any bad field rejects the whole sidecar.
 */
#include "device/vhid_sidecar.h"

#include "device/user_privacy.h"
#include "device/virtual_hid_bus.h"

#include <json/json.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tr70 {

namespace {

constexpr const char* kHexDigits = "0123456789abcdef";

// Two characters per byte, high nibble first: {0x3c, 0x07} becomes "3c07", and an empty vector
// gives an empty string.
std::string ToHex(const std::vector<uint8_t>& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out.push_back(kHexDigits[b >> 4]);
        out.push_back(kHexDigits[b & 15]);
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An odd length or any non-hex character rejects the whole string: "0A1" and "0g" give nullopt,
// "0A" gives {10}, and an empty string gives an empty vector.
std::optional<std::vector<uint8_t>> FromHex(const std::string& text) {
    if (text.size() % 2) return std::nullopt;
    std::vector<uint8_t> out(text.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        const int hi = HexValue(text[2 * i]), lo = HexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = uint8_t(hi << 4 | lo);
    }
    return out;
}

// The sidecar's text; nullopt when it is missing, not a regular file (a FIFO would
// block the scan, a link to /dev/zero never ends) or larger than kMaxSidecarSize.
std::optional<std::string> ReadSidecarText(const std::string& path) {
    // O_NONBLOCK keeps the open itself from waiting on a FIFO with no writer; O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::string problem;
    // Each check records a reason instead of returning, so the descriptor is closed on one path
    // below.
    if (fstat(fd, &info) != 0) problem = std::string("cannot be examined: ") + std::strerror(errno);
    else if (!S_ISREG(info.st_mode)) problem = "it is not a regular file";
    else if (info.st_size > off_t(kMaxSidecarSize))
        problem = "it is larger than " + std::to_string(kMaxSidecarSize) + " bytes";
    std::string text;
    if (problem.empty()) {
        // Sized from fstat: a file that shrinks meanwhile is trimmed to the bytes actually read,
        // and bytes added after the fstat are not read.
        text.resize(size_t(info.st_size));
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += size_t(n);
        }
        text.resize(done);
    }
    close(fd);
    if (problem.empty()) return text;
    // The warning key holds both the path and the reason, so a different problem with the same
    // file is reported again.
    WarnOnce("vhid-sidecar:" + path + ":" + problem, "not using the virtual HID sidecar " + path + ": " + problem);
    return std::nullopt;
}

// Accepts only integers from 0 to 65535: 70000, -1 or 1.5 give nullopt.
std::optional<uint16_t> ReadU16(const Json::Value& root, const char* key) {
    // isUInt before asUInt: JsonCpp throws on a value out of range.
    const Json::Value& v = root[key];
    if (!v.isUInt() || v.asUInt() > 0xFFFF) return std::nullopt;
    return uint16_t(v.asUInt());
}

}  // namespace

std::string VirtualSocketPath(const std::string& dir, const std::string& name) {
    return dir + "/" + name + ".sock";
}

std::string VirtualSidecarPath(const std::string& dir, const std::string& name) {
    return dir + "/" + name + ".json";
}

// Accepts 1 to 64 characters without '/', '#' or control characters: "tr70-if1" passes, ".kb"
// fails. Refusing a leading dot also keeps names apart from WriteSidecar's dot-named temporaries.
bool IsValidVirtualName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (char c : name) {
        if (c == '/' || c == '#' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

bool WriteSidecar(const std::string& path, const VirtualHidConfig& config) {
    Json::Value root(Json::objectValue);
    root["vendor_id"] = config.vendorId;
    root["product_id"] = config.productId;
    root["version"] = config.version;
    root["interface"] = config.interfaceNumber;
    root["report_descriptor"] = ToHex(config.reportDescriptor);
    // Without an owner the keys are left out, and ReadSidecar then yields an empty owner.
    if (const auto owner = CurrentProcessOwner()) {
        root["owner_pid"] = owner->pid;
        root["owner_start_time"] = Json::UInt64(owner->startTime);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    const std::string text = Json::writeString(builder, root) + "\n";

    // The temporary name starts with a dot so enumeration never lists it.
    const size_t slash = path.rfind('/');
    // For "/run/v/kb.json" and pid 42 this gives "/run/v/.kb.json.tmp42"; with no slash, npos + 1
    // wraps to 0 and it gives ".kb.json.tmp42". Staying in the target's directory keeps the rename
    // on one filesystem.
    const std::string tmp = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".tmp" +
                            std::to_string(getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    // rename replaces an existing sidecar in one step, so a reader sees either the old text or the
    // new one.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

std::optional<VirtualSidecar> ReadSidecar(const std::string& path) {
    const std::optional<std::string> text = ReadSidecarText(path);
    if (!text) return std::nullopt;
    const std::string& s = *text;

    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {  // JsonCpp throws on some malformed input (e.g. nesting past its limit)
        if (!reader->parse(s.data(), s.data() + s.size(), &root, &errors)) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!root.isObject()) return std::nullopt;
    const auto vid = ReadU16(root, "vendor_id");
    const auto pid = ReadU16(root, "product_id");
    const auto version = ReadU16(root, "version");
    const auto interfaceNumber = ReadU16(root, "interface");
    if (!vid || !pid || !version || !interfaceNumber || !root["report_descriptor"].isString()) {
        return std::nullopt;
    }
    auto descriptor = FromHex(root["report_descriptor"].asString());
    if (!descriptor) return std::nullopt;
    VirtualSidecar sidecar;
    sidecar.node.attributes = {*vid, *pid, *version};
    sidecar.node.interfaceNumber = *interfaceNumber;
    sidecar.node.reportDescriptor = std::move(*descriptor);
    const Json::Value& fields = root;  // const: a lookup must not add the key
    const Json::Value& ownerPid = fields["owner_pid"];
    const Json::Value& ownerStart = fields["owner_start_time"];
    // With both owner keys absent there is no owner; if either is present, both must be valid (a
    // positive int pid and a uint64 start time), so {"owner_pid": 7} alone rejects the sidecar.
    if (!ownerPid.isNull() || !ownerStart.isNull()) {
        if (!ownerPid.isInt() || ownerPid.asInt() <= 0 || !ownerStart.isUInt64()) return std::nullopt;
        sidecar.owner = VirtualOwner{ownerPid.asInt(), ownerStart.asUInt64()};
    }
    return sidecar;
}

}  // namespace tr70
