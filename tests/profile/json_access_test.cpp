// Safe access to data-file JSON: wrong types read as absent, nothing throws, const
// reads create nothing.

#include <gtest/gtest.h>

#include <json/reader.h>

#include "profile/json_access.h"

namespace tr70::json {
namespace {

// The parse result is ignored; every text given here is valid JSON.
Json::Value Parse(const std::string& text) {
    Json::Value v;
    Json::Reader().parse(text, v);
    return v;
}

TEST(JsonAccess, WrongTypesReadAsTheFallback) {
    const Json::Value doc = Parse(R"({
        "int": 7, "neg": -3, "big": 4294967296, "huge": 18446744073709551615, "real": 2.9,
        "bool": true, "text": "12", "list": [1], "object": {"a": 1}, "null": null })");
    const struct {
        const char* key;
        int as_int;
        bool as_bool;
        std::string as_string;
    } cases[] = {
        {"int", 7, true, "7"},      {"neg", -3, true, "-3"},       {"big", -1, true, "4294967296"},
        {"huge", -1, true, "18446744073709551615"}, {"real", 2, true, "2.8999999999999999"},
        {"bool", 1, true, "true"},  {"text", -1, false, "12"},     {"list", -1, false, "fb"},
        {"object", -1, false, "fb"}, {"null", -1, false, "fb"},    {"absent", -1, false, "fb"},
    };
    for (const auto& c : cases) {
        // GetInt accepts whole numbers within int, truncates reals (2.9 gives 2) and reads a bool
        // as 1. 4294967296 and 2^64−1 lie outside int and give the fallback.
        EXPECT_EQ(GetInt(doc, c.key, -1), c.as_int) << c.key;
        // GetBool is true for bool true and for numbers, 2.9 included, and falls back for strings,
        // containers, null and absent keys.
        EXPECT_EQ(GetBool(doc, c.key, false), c.as_bool) << c.key;
        // GetString also turns numbers and bools into text; a real is written with 17 significant
        // digits, so 2.9 becomes 2.8999999999999999.
        EXPECT_EQ(GetString(doc, c.key, "fb"), c.as_string) << c.key;
    }
    EXPECT_EQ(GetInt64(doc, "big"), 4294967296);
    // 2^64−1 does not fit int64, so the fallback -1 is returned.
    EXPECT_EQ(GetInt64(doc, "huge", -1), -1);
    EXPECT_EQ(GetByte(doc, "big"), 0);
    // Only the low 8 bits are kept: 300 − 256 = 44, and for 2^32 the low byte is 0.
    EXPECT_EQ(GetByte(Parse(R"({"v": 300})"), "v"), 44);
}

TEST(JsonAccess, ReadsOnAnyValueNeverThrowOrCreate) {
    const Json::Value values[] = {Json::Value(), Json::Value(5), Json::Value("s"), Json::Value(true),
                                  Json::Value(1.5), Parse("[1, {\"a\": 2}]"), Parse("{\"a\": [3]}")};
    // Each value is const, so reads must not insert members the way operator[] would; the
    // comparison with the copy made before proves nothing was added.
    for (const Json::Value& v : values) {
        const Json::Value before = v;
        EXPECT_NO_THROW({
            (void)Member(v, "a");
            (void)Element(v, Json::ArrayIndex(1));
            (void)Element(v, int64_t{-1});
            (void)HasMember(v, "a");
            (void)ArraySize(v);
            (void)GetArray(v, "a");
            (void)GetObject(v, "a");
            (void)GetInt(Element(GetArray(v, "a"), Json::ArrayIndex(9)), "x");
        });
        EXPECT_EQ(v, before);
    }
    // A member of the wrong container type reads as empty. An object asked for as an array has
    // size 0, and an array asked for as an object is null.
    EXPECT_EQ(ArraySize(GetArray(Parse("{\"a\": {\"b\": 1}}"), "a")), 0u);
    EXPECT_EQ(GetInt(Element(Parse("[1, {\"a\": 2}]"), Json::ArrayIndex(1)), "a"), 2);
    EXPECT_TRUE(GetObject(Parse("{\"a\": [1]}"), "a").isNull());
}

TEST(JsonAccess, WritesReplaceValuesOfTheWrongType) {
    Json::Value v = 5;
    // A write to a scalar turns it into an object holding only the new member.
    SetMember(v, "a", 1);
    EXPECT_EQ(v, Parse(R"({"a": 1})"));

    Json::Value text = "x";
    // Writing index 2 of a string turns it into an array padded with nulls up to that index.
    ElementForWrite(text, 2) = 7;
    EXPECT_EQ(text, Parse("[null, null, 7]"));

    Json::Value object = Parse(R"({"keep": 1, "list": {"not": "an array"}})");
    // MemberForWrite keeps the rest of the object and replaces only the wrongly typed member with
    // an array.
    ElementForWrite(MemberForWrite(object, "list"), 0) = true;
    EXPECT_EQ(object, Parse(R"({"keep": 1, "list": [true]})"));

    // An index from a crafted file cannot make the document huge.
    Json::Value list(Json::arrayValue);
    // An index this large is refused rather than growing the array to billions of nulls, so the
    // list stays empty.
    ElementForWrite(list, 0xFFFFFFF0u) = 1;
    EXPECT_EQ(list.size(), 0u);
}

}  // namespace
}  // namespace tr70::json
