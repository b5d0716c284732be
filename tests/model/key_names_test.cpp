/*
 * Tests the key name table and the conversions between names, assignment texts and key bytes.
 * Every on-screen key but the gaps 62 and 104 must have a name that looks up back to it, in either
 * case, and so must its other names and the labels drawn on the keyboard picture. ReadSource pulls
 * the English translation file and the picture's SVG from the source tree, and XmlText unescapes
 * their entities before comparison. ParseAssignment and FormatAssignment must round-trip: any
 * accepted text or table row, formatted and parsed again, gives the same three bytes, and rejected
 * input yields an error that quotes the offending word.
 */
#include "model/key_names.h"

#include <gtest/gtest.h>

#include <cstring>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace tr70 {
namespace {

TEST(KeyTable, RowsAreDistinctAndCoverEveryOnScreenKey) {
    // Sets drop duplicates, so their sizes equal kKeyTableSize only if no two rows share a name
    // key or an assignment value.
    std::set<std::string> names;
    std::set<uint32_t> assignments;
    for (const auto& row : kKeyTable) {
        names.insert(row.nameKey);
        assignments.insert(ToAssignmentValue(row.bytes));
    }
    EXPECT_EQ(names.size(), size_t(kKeyTableSize));
    EXPECT_EQ(assignments.size(), size_t(kKeyTableSize));
    for (int key = 0; key < kDefaultKeyCount; ++key) {
        // Keys 62 and 104 are the only ones below kDefaultKeyCount that may lack a name.
        bool gap = key == 62 || key == 104;
        EXPECT_EQ(OnScreenKeyName(key).empty(), gap) << key;
    }
    // Spot checks of the rows the table is built from.
    EXPECT_EQ(kKeyTable[8].virtualKey, 0x41);  // A
    EXPECT_EQ(ShortKeyName(kKeyTable[91]), "Num Enter");
    EXPECT_EQ(kKeyTable[91].virtualKey, 0x0101);
    EXPECT_EQ(ShortKeyName(kKeyTable[115]), "media_play");
    EXPECT_EQ(kKeyTable[132].bytes, (KeyBytes{0x40, 0x02, 0}));
    EXPECT_EQ(kKeyTable[143].bytes, (KeyBytes{0xA0, 0x25, 0}));
}

TEST(KeyNames, NamesToOnScreenKeys) {
    struct Case {
        const char* name;
        std::optional<int> key;
    };
    // "#n" addresses on-screen key n by number: "#125" is the highest accepted and "#126" fails.
    // "COLOR" is a known word that no on-screen key carries, so it gives no key.
    const Case cases[] = {
        {"A", 64},      {"a", 64},        {"F1", 1},      {"Esc", 0},     {"escape", 0},
        {"M1", 120},    {"M5", 124},      {"FN", 110},    {"LCtrl", 105}, {"Page Up", 37},
        {"pageup", 37}, {"Num 1", 97},    {"media_play", 17}, {"6KEY", 19}, {"#5", 5},
        {"#125", 125},  {"#126", std::nullopt}, {"#x", std::nullopt}, {"Foo", std::nullopt},
        {"", std::nullopt}, {"COLOR", std::nullopt},  // no on-screen key carries it
    };
    for (const auto& c : cases) EXPECT_EQ(OnScreenKeyFromName(c.name), c.key) << c.name;
    for (int key = 0; key < kDefaultKeyCount; ++key) {
        std::string name = OnScreenKeyName(key);
        if (!name.empty()) {
            EXPECT_EQ(OnScreenKeyFromName(name), key) << name;
        }
    }
}

// A file that cannot be opened yields an empty string, which the callers' count assertions then
// catch.
std::string ReadSource(const char* relative) {
    std::ifstream in(std::string(TR70_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string XmlText(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#x27;", "'"}, {"&apos;", "'"}, {"&amp;", "&"}};
    // "&amp;" is undone last, so "&amp;lt;" ends as the text "&lt;" rather than "<".
    for (const auto& [entity, plain] : entities)
        for (size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, std::strlen(entity), plain);
    return text;
}

TEST(KeyNames, EnglishNamesAreTheEnglishLanguageTexts) {
    const std::string ts = ReadSource("i18n/en.ts");
    // Captures each message's id and its translation; the source text between them is matched but
    // not kept.
    const std::regex message(R"re(<message id="([^"]+)">\s*<source>[^<]*</source>\s*<translation>([^<]*)</translation>)re");
    std::map<std::string, std::string> english;
    for (auto it = std::sregex_iterator(ts.begin(), ts.end(), message); it != std::sregex_iterator(); ++it)
        english[XmlText((*it)[1])] = XmlText((*it)[2]);
    // Guards against an unread file or a pattern that matched nothing, where every lookup below
    // would be empty.
    ASSERT_GT(english.size(), 200u);
    // operator[] inserts an empty string for an id the file lacks, so a missing translation fails
    // as a mismatch against the row's English name.
    for (const auto& row : kKeyTable) EXPECT_EQ(english[row.nameKey], row.englishName) << row.nameKey;
}

TEST(KeyNames, EveryNameShownOrListedLeadsBackToItsKeyInAnyCase) {
    auto upper = [](std::string s) {
        for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    for (int key = 0; key < kDefaultKeyCount; ++key) {
        std::vector<std::string> names = OtherKeyNames(key);
        names.push_back(OnScreenKeyName(key));
        // The on-screen name was pushed last; a key without one is skipped together with its other
        // names.
        if (names.back().empty()) continue;
        for (const std::string& name : names) {
            EXPECT_EQ(OnScreenKeyFromName(name), key) << name;
            EXPECT_EQ(OnScreenKeyFromName(upper(name)), key) << name;
        }
    }
    EXPECT_EQ(OtherKeyNames(63), (std::vector<std::string>{"Caps", "CapsLock"}));
}

TEST(KeyNames, LabelsOfTheKeyboardPictureAreKeyNames) {
    struct Case {
        const char* label;
        int key;
    };
    const Case cases[] = {
        {"Caps", 63}, {"Back", 34}, {"ScrLk", 14}, {"Num", 38}, {"Ent", 118}, {"PrtSc", 13},
        {"PgUp", 37}, {"PgDn", 58}, {"Ins", 35}, {"Del", 56}, {"Ctrl", 105}, {"Shift", 84},
        {"Win", 106}, {"Alt", 107}, {"Fn", 110}, {"Menu", 111}, {"\u2190", 113}, {"*", 40},
    };
    // Short labels such as "PgUp" or "Ent" must resolve just like full names.
    for (const Case& c : cases) EXPECT_EQ(OnScreenKeyFromName(c.label), c.key) << c.label;

    // Every label of the picture's drawing names some key.
    const std::string svg = ReadSource("docs/art/keyboard.svg");
    const std::regex text(R"re(<text[^>]*>([^<]+)</text>)re");
    int labels = 0;
    // The label count is advanced with the iterator; more than 100 labels shows the pattern
    // actually matched the drawing.
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it, ++labels)
        EXPECT_TRUE(OnScreenKeyFromName(XmlText((*it)[1]))) << (*it)[1];
    EXPECT_GT(labels, 100);
}

TEST(ParseAssignment, GoodInputs) {
    struct Case {
        const char* text;
        KeyBytes bytes;
    };
    // "key:Shift++" shows that a trailing "+" is read as the key itself, not a separator. Three
    // hex fields may have one or two digits, as in "a0 27 1".
    const Case cases[] = {
        {"key:A", {0x20, 0x00, 0x04}},
        {"key:Ctrl+C", {0x20, 0x01, 0x06}},
        {"key:ctrl+shift+F5", {0x20, 0x03, 0x3E}},
        {"key:RAlt+Num +", {0x20, 0x40, 0x57}},
        {"key:Num +", {0x20, 0x00, 0x57}},
        {"key:LWin", {0x20, 0x08, 0x00}},
        {"key:Ctrl+RShift", {0x20, 0x21, 0x00}},
        {"key:=", {0x20, 0x00, 0x2E}},
        {"key:Left Ctrl+\\", {0x20, 0x01, 0x31}},
        {"key:right alt+caps", {0x20, 0x40, 0x39}},
        {"key:Shift++", {0x20, 0x02, 0x57}},
        {"mouse:left", {0x10, 0x01, 0x00}},
        {"mouse:forward", {0x10, 0x10, 0x00}},
        {"media:play", {0x30, 0xCD, 0x00}},
        {"media:volume-up", {0x30, 0xE9, 0x00}},
        {"media:search", {0x30, 0x21, 0x02}},
        {"system:sleep", {0x40, 0x02, 0x00}},
        {"macro:0", {0x70, 0x00, 0x00}},
        {"macro:12:repeat=5", {0x71, 0x0C, 0x05}},
        {"macro:3:mode=2", {0x70, 0x03, 0x02}},
        {"20 00 04", {0x20, 0x00, 0x04}},
        {"a0 27 1", {0xA0, 0x27, 0x01}},
    };
    for (const auto& c : cases) {
        auto result = ParseAssignment(c.text);
        ASSERT_TRUE(result.value) << c.text << ": " << result.error;
        EXPECT_FALSE(result.value->useDefault);
        EXPECT_EQ(result.value->bytes, c.bytes) << c.text;
        // The readable form parses back to the same bytes.
        auto again = ParseAssignment(FormatAssignment(c.bytes));
        ASSERT_TRUE(again.value) << FormatAssignment(c.bytes);
        EXPECT_EQ(again.value->bytes, c.bytes) << FormatAssignment(c.bytes);
    }
    // Only the lowercase word "default" selects the default; "Default" is rejected below.
    auto byDefault = ParseAssignment("default");
    ASSERT_TRUE(byDefault.value);
    EXPECT_TRUE(byDefault.value->useDefault);
}

TEST(ParseAssignment, BadInputsNameTheBadWord) {
    struct Case {
        const char* text;
        const char* word;
    };
    // Macro numbers above 255, a repeat of 0 and a mode of 4 are out of range. Hex input needs
    // exactly three fields of at most two digits.
    const Case cases[] = {
        {"key:Ctrl+Foo", "'Foo'"},     {"key:Hyper+A", "'Hyper'"},   {"key:", "''"},
        {"mouse:wheel", "'wheel'"},    {"media:louder", "'louder'"}, {"system:reboot", "'reboot'"},
        {"macro:x", "'x'"},            {"macro:256", "'256'"},       {"macro:1:repeat=0", "'0'"},
        {"macro:1:repeat=abc", "'abc'"}, {"macro:1:loop", "'loop'"}, {"macro:1:mode=4", "'4'"},
        {"bogus:1", "'bogus'"},        {"20 00", "'20 00'"},         {"20 00 004", "'20 00 004'"},
        {"zz 00 04", "'zz 00 04'"},    {"Default", "'Default'"},
    };
    for (const auto& c : cases) {
        auto result = ParseAssignment(c.text);
        EXPECT_FALSE(result.value) << c.text;
        // The error text must contain the quoted offending word, e.g. "key:Ctrl+Foo" names 'Foo',
        // not the whole text.
        EXPECT_NE(result.error.find(c.word), std::string::npos) << c.text << " -> " << result.error;
    }
}

TEST(FormatAssignment, EveryTableRowRoundTrips) {
    for (const auto& row : kKeyTable) {
        std::string text = FormatAssignment(row.bytes);
        auto parsed = ParseAssignment(text);
        ASSERT_TRUE(parsed.value) << row.nameKey << " -> " << text;
        EXPECT_EQ(parsed.value->bytes, row.bytes) << row.nameKey << " -> " << text;
    }
    // Modifier 0x01 is formatted as "Left Ctrl", although "Ctrl" parses to it too.
    EXPECT_EQ(FormatAssignment({0x20, 0x01, 0x06}), "key:Left Ctrl+C");
    EXPECT_EQ(FormatAssignment({0x20, 0x00, 0x31}), "key:\\");
    EXPECT_EQ(FormatAssignment({0x20, 0x00, 0x36}), "key:,");
    // Bytes with no readable form fall back to hex, with two digits per byte even where the parsed
    // input had one.
    EXPECT_EQ(FormatAssignment({0xA0, 0x27, 0x01}), "a0 27 01");
    EXPECT_EQ(FormatAssignment({0x20, 0x00, 0x00}), "20 00 00");
}

}  // namespace
}  // namespace tr70
