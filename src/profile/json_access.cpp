/*
 * Implements the read and write helpers over JsonCpp values. Reads check the type before every
 * conversion and hand back one shared static null in place of a missing or mistyped value, so
 * chained Member and Element calls on absent data keep returning null. The Get* helpers combine
 * Member with a To* conversion; the write helpers first turn the target into the container they
 * need, then create or pad the requested slot.
 */
#include "profile/json_access.h"

#include <cmath>
#include <limits>

namespace tr70::json {

namespace {

const Json::Value& NullValue() {
    // Being const, it cannot be changed through the references handed out, so every absent read
    // sees the same null.
    static const Json::Value null;
    return null;
}

}  // namespace

const Json::Value& Member(const Json::Value& value, std::string_view key) {
    if (!value.isObject()) return NullValue();
    // The pointer-range find takes keys that are not null-terminated, such as a string_view slice.
    const Json::Value* found = value.find(key.data(), key.data() + key.size());
    return found ? *found : NullValue();
}

const Json::Value& Element(const Json::Value& value, Json::ArrayIndex index) {
    if (!value.isArray() || index >= value.size()) return NullValue();
    return value[index];
}

const Json::Value& Element(const Json::Value& value, int64_t index) {
    // Indices beyond the range of Json::ArrayIndex are rejected here, before the narrowing cast
    // could wrap them into a valid index.
    if (index < 0 || index > int64_t(std::numeric_limits<Json::ArrayIndex>::max()))
        return NullValue();
    return Element(value, static_cast<Json::ArrayIndex>(index));
}

bool HasMember(const Json::Value& value, std::string_view key) {
    return value.isObject() && value.find(key.data(), key.data() + key.size()) != nullptr;
}

Json::ArrayIndex ArraySize(const Json::Value& value) {
    return value.isArray() ? value.size() : 0;
}

std::optional<int64_t> ToInt64(const Json::Value& value) {
    switch (value.type()) {
    case Json::intValue:
        return value.asInt64();
    case Json::uintValue:
        // An unsigned value above INT64_MAX has no int64 form, so it reads as absent rather than
        // wrapping to a negative number.
        if (value.asUInt64() > uint64_t(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return int64_t(value.asUInt64());
    case Json::booleanValue:
        return value.asBool() ? 1 : 0;
    case Json::realValue: {
        const double d = value.asDouble();
        // 2^63 as a double; the comparison keeps the conversion defined.
        if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
            return std::nullopt;
        // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<int64_t>(d);
    }
    default:
        return std::nullopt;
    }
}

std::optional<int> ToIntChecked(const Json::Value& value) {
    auto v = ToInt64(value);
    // Example: 3000000000 fits int64 but not int, so it reads as nullopt and ToInt returns the
    // fallback instead of a wrapped value.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

int ToInt(const Json::Value& value, int fallback) {
    return ToIntChecked(value).value_or(fallback);
}

int64_t ToInt64(const Json::Value& value, int64_t fallback) {
    return ToInt64(value).value_or(fallback);
}

bool ToBool(const Json::Value& value, bool fallback) {
    if (value.isBool()) return value.asBool();
    if (value.isNumeric()) {
        if (value.isDouble()) {
            const double d = value.asDouble();
            // NaN reads as absent and gives the fallback; any other real is true unless it is
            // exactly 0.0.
            return std::isnan(d) ? fallback : d != 0.0;
        }
        return value.isUInt64() ? value.asUInt64() != 0 : value.asInt64() != 0;
    }
    return fallback;
}

std::string ToString(const Json::Value& value, const std::string& fallback) {
    switch (value.type()) {
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        // The begin/end pair copies the string whole, embedded NUL bytes included.
        if (!value.getString(&begin, &end) || !begin) return std::string();
        return std::string(begin, end);
    }
    case Json::intValue:
        return std::to_string(value.asInt64());
    case Json::uintValue:
        return std::to_string(value.asUInt64());
    case Json::booleanValue:
    case Json::realValue:
        return value.asString();
    default:
        return fallback;
    }
}

int GetInt(const Json::Value& value, std::string_view key, int fallback) {
    return ToInt(Member(value, key), fallback);
}

int64_t GetInt64(const Json::Value& value, std::string_view key, int64_t fallback) {
    return ToInt64(Member(value, key), fallback);
}

bool GetBool(const Json::Value& value, std::string_view key, bool fallback) {
    return ToBool(Member(value, key), fallback);
}

std::string GetString(const Json::Value& value, std::string_view key,
                      const std::string& fallback) {
    return ToString(Member(value, key), fallback);
}

const Json::Value& GetArray(const Json::Value& value, std::string_view key) {
    const Json::Value& member = Member(value, key);
    return member.isArray() ? member : NullValue();
}

const Json::Value& GetObject(const Json::Value& value, std::string_view key) {
    const Json::Value& member = Member(value, key);
    return member.isObject() ? member : NullValue();
}

Json::Value& EnsureObject(Json::Value& value) {
    if (!value.isObject()) value = Json::Value(Json::objectValue);
    return value;
}

Json::Value& EnsureArray(Json::Value& value) {
    if (!value.isArray()) value = Json::Value(Json::arrayValue);
    return value;
}

Json::Value& MemberForWrite(Json::Value& value, std::string_view key) {
    EnsureObject(value);
    // demand creates the member as null when it is missing and returns the existing one otherwise.
    return *value.demand(key.data(), key.data() + key.size());
}

Json::Value& ElementForWrite(Json::Value& value, Json::ArrayIndex index) {
    if (index > kMaxWriteIndex) {
        // There is one scratch value per thread, reset on each call, so a writer never sees an
        // earlier out-of-range write, and anything stored there is lost at the next call.
        thread_local Json::Value scratch;
        scratch = Json::Value();
        return scratch;
    }
    EnsureArray(value);
    // Fill the gap with nulls: JsonCpp would otherwise keep a sparse array, which
    // reads the same but compares unequal to its dense twin.
    while (value.size() < index) value.append(Json::Value());
    return value[index];
}

void SetMember(Json::Value& value, std::string_view key, Json::Value member) {
    MemberForWrite(value, key) = std::move(member);
}

}  // namespace tr70::json
