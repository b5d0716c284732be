/*
 * Builds the form body for one target's update question, posts it, and turns the JSON answer into
 * an UpdateRecord. QueryUpdate sends the request through an HttpClient with the service's CA file
 * and the caller's cancellation. It replaces any non-2xx outcome with a record named kNoLinkServer
 * and otherwise hands the stored bytes to ParseUpdateAnswer, which compares the answered version
 * with the target's in the target's base.
 */
#include "net/update_query.h"

#include "net/http_client.h"

#include <json/json.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <vector>

namespace tr70::net {

namespace {

// Missing or non-string members give an empty string, so a number sent for "path" reads as empty.
std::string Text(const Json::Value& root, const char* key) {
    const Json::Value& v = root[key];
    return v.isString() ? v.asString() : std::string();
}

// The whole text as a number in `base`; nullopt for anything else.
std::optional<uint64_t> Number(const std::string& text, int base) {
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // E.g. "1a" in base 16 gives 26, "1a" in base 10 stops at 'a' and gives nullopt, and an empty
    // text gives nullopt.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string UpdateRequestBody(const UpdateTarget& target) {
    char version[24];
    // E.g. a hex target at 0x0103 sends "103", a decimal target at 100 sends "100".
    std::snprintf(version, sizeof version, target.hexVersion ? "%x" : "%u", unsigned(target.currentVersion));
    return "app_key=" + UpdateApiKey(target) + "&version=" + version;
}

UpdateRecord ParseUpdateAnswer(const UpdateTarget& target, std::string_view answer) {
    UpdateRecord record;
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(answer.data(), answer.data() + answer.size(), &root, &errors) || !root.isObject())
        return record;

    record.packagePath = Text(root, "path");
    record.name = Text(root, "name");
    record.versionName = Text(root, "version_name");
    record.serverVersion = Text(root, "version");
    // This default of "V" + version is kept for hex targets; decimal targets get version_name
    // instead, below.
    record.newVersionText = "V" + record.serverVersion;
    if (root["device_id"].isInt()) record.deviceId = root["device_id"].asInt();
    if (root["size"].isUInt64()) record.size = root["size"].asUInt64();
    record.sha256 = Text(root, "sha256");
    record.signature = Text(root, "signature");

    const auto serverVersion = Number(record.serverVersion, target.hexVersion ? 16 : 10);
    record.currentVersionText = CurrentVersionText(target);
    if (!target.hexVersion) record.newVersionText = record.versionName;
    // E.g. a hex target at 0x0103 answered "0104" parses to 0x104 and becomes kRowAvailable; an
    // equal or unparsable version gives kRowUpToDate.
    record.status = serverVersion && target.currentVersion < *serverVersion ? kRowAvailable : kRowUpToDate;
    return record;
}

UpdateRecord QueryUpdate(const UpdateTarget& target, const UpdateService& service, Cancellation* cancel) {
    HttpClient client;
    client.Settings().caFile = service.caFile;
    client.SetCancellation(cancel);
    const std::string body = UpdateRequestBody(target);
    std::vector<char> answer(kAnswerCapacity, 0);
    // The body goes out with its terminating zero, counted in its length.
    const int stored = client.HttpRequest("POST", service.QueryUrl(), body.c_str(), body.size() + 1, answer.data(),
                                          answer.size());
    // No answer at all, or an error status: the service is not usable now.
    if (client.LastHttpStatus() / 100 != 2) {
        UpdateRecord record;
        record.name = std::string(kNoLinkServer);
        return record;
    }
    // A negative stored count is taken as no bytes, which fails to parse and gives an empty record
    // with status kRowNone.
    return ParseUpdateAnswer(target, {answer.data(), size_t(std::max(stored, 0))});
}

}  // namespace tr70::net
