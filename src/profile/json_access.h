#pragma once
// Safe access to JSON documents read from data files.
//
// JsonCpp's as*() conversions and its operator[] throw when a value has an
// unexpected type (an object where a number is expected, a string indexed like an
// array, ...). Data files may be hand-edited, truncated or crafted, so every read of
// a data file goes through these helpers instead: a value of the wrong type reads
// as absent (the fallback), and const reads never create members. The write helpers
// turn a value of the wrong type into the container they need instead of throwing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <json/value.h>

namespace tr70::json {

// ---- reading (never throws, never changes the document) ----

// The member `key` of an object; a shared null value when `value` is not an object
// or has no such member.
const Json::Value& Member(const Json::Value& value, std::string_view key);
// Element `index` of an array; a shared null value when `value` is not an array or
// the index is out of range.
const Json::Value& Element(const Json::Value& value, Json::ArrayIndex index);
// Element by a signed index (negative reads as absent).
const Json::Value& Element(const Json::Value& value, int64_t index);

bool HasMember(const Json::Value& value, std::string_view key);

// Number of elements of an array, 0 for anything else.
Json::ArrayIndex ArraySize(const Json::Value& value);

// A number as a 64-bit integer: integers, booleans (0/1) and finite reals within
// range (truncated toward zero). Anything else is nullopt.
std::optional<int64_t> ToInt64(const Json::Value& value);
// As ToInt64, but nullopt outside the range of int.
std::optional<int> ToIntChecked(const Json::Value& value);

int ToInt(const Json::Value& value, int fallback = 0);
int64_t ToInt64(const Json::Value& value, int64_t fallback);
// Booleans as they are; numbers read true when non-zero; anything else the fallback.
bool ToBool(const Json::Value& value, bool fallback = false);
// Strings as they are; integers as their decimal text; booleans and reals as
// JsonCpp formats them; null, arrays and objects give the fallback.
std::string ToString(const Json::Value& value, const std::string& fallback = {});

// Member reads with a fallback for an absent member or one of the wrong type.
int GetInt(const Json::Value& value, std::string_view key, int fallback = 0);
int64_t GetInt64(const Json::Value& value, std::string_view key, int64_t fallback = 0);
bool GetBool(const Json::Value& value, std::string_view key, bool fallback = false);
std::string GetString(const Json::Value& value, std::string_view key,
                      const std::string& fallback = {});
// The member when it is an array (resp. object), else a shared null value, whose
// ArraySize() is 0 and on which Member()/Element() read as absent.
const Json::Value& GetArray(const Json::Value& value, std::string_view key);
const Json::Value& GetObject(const Json::Value& value, std::string_view key);

// The low 8 bits of a member read as an integer (0 when absent or of the wrong type).
inline uint8_t GetByte(const Json::Value& value, std::string_view key) {
    return static_cast<uint8_t>(GetInt64(value, key, 0));
}

// ---- writing (never throws) ----

// Turns `value` into an object unless it already is one (a value of any other type
// is replaced) and returns it.
Json::Value& EnsureObject(Json::Value& value);
// Turns `value` into an array unless it already is one and returns it.
Json::Value& EnsureArray(Json::Value& value);
// The member `key` for writing: `value` becomes an object if needed, the member is
// created as null if missing.
Json::Value& MemberForWrite(Json::Value& value, std::string_view key);
// The element `index` for writing: `value` becomes an array if needed and grows
// with null elements up to the index. Indices come from files too, so an index
// beyond kMaxWriteIndex does not grow the array: the write lands in a scratch value
// that is thrown away.
inline constexpr Json::ArrayIndex kMaxWriteIndex = 0xFFFF;
Json::Value& ElementForWrite(Json::Value& value, Json::ArrayIndex index);
// Shorthand for MemberForWrite(value, key) = member.
void SetMember(Json::Value& value, std::string_view key, Json::Value member);

}  // namespace tr70::json
