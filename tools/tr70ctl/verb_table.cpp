/*
 * Keeps one process-wide table of verbs and resolves command lines against it. File-scope
 * VerbRegistration objects in the verb files append to the table during static initialisation.
 * FindVerb picks the longest registered name whose space-separated words equal the leading
 * command-line words. AllVerbs and SubVerbsOf return name-sorted copies, which ReportUnknownVerb
 * and UsageText use to describe the verbs that exist. Nothing here removes entries, so the table
 * only grows while the program starts.
 */
#include "tr70ctl/verb_table.h"

#include "tr70ctl/exit_codes.h"

#include <algorithm>
#include <cstdio>

namespace tr70::ctl {
namespace {

// Filled during static initialisation by the registrations of the verb files.
std::vector<Verb>& Table() {
    // A function-local static is built on first use, so registrations in other files can push into
    // it whatever order files are initialised in.
    static std::vector<Verb> table;
    return table;
}

}  // namespace

// Duplicate names are all stored, but FindVerb keeps the first registered one, because an
// equal-length match never replaces the current best.
VerbRegistration::VerbRegistration(const Verb& verb) { Table().push_back(verb); }

const Verb* FindVerb(const std::vector<std::string>& words, size_t* used) {
    const Verb* best = nullptr;
    size_t bestWords = 0;
    for (const Verb& verb : Table()) {
        // Split the name into its words and compare them with the command line.
        std::vector<std::string> parts;
        std::string name = verb.name;
        // The <= bound makes a doubled or trailing space yield an empty word. "read keymap" splits
        // into "read" and "keymap", after which start becomes 12 and the loop ends.
        for (size_t start = 0; start <= name.size();) {
            const size_t space = name.find(' ', start);
            const size_t end = space == std::string::npos ? name.size() : space;
            parts.push_back(name.substr(start, end - start));
            start = end + 1;
        }
        // Names longer than the command line are skipped so std::equal cannot read past words.
        // Names no longer than the best so far are skipped too, so "x y" beats "x" whatever their
        // order in the table.
        if (parts.size() > words.size() || parts.size() <= bestWords) continue;
        if (std::equal(parts.begin(), parts.end(), words.begin())) {
            best = &verb;
            bestWords = parts.size();
        }
    }
    // *used is 0 when nothing matched, and used may be null.
    if (used) *used = bestWords;
    return best;
}

std::vector<Verb> AllVerbs() {
    // The table is copied so that sorting never reorders it.
    std::vector<Verb> verbs = Table();
    std::sort(verbs.begin(), verbs.end(),
              [](const Verb& a, const Verb& b) { return std::string(a.name) < b.name; });
    return verbs;
}

std::vector<Verb> SubVerbsOf(const std::string& word) {
    std::vector<Verb> verbs;
    for (const Verb& verb : AllVerbs())
        if (std::string(verb.name).starts_with(word + " ")) verbs.push_back(verb);
    return verbs;
}

void ReportUnknownVerb(const std::vector<std::string>& words) {
    // With no words at all, the full usage text is shown with an empty name in the quotes.
    const std::vector<Verb> group = words.empty() ? std::vector<Verb>{} : SubVerbsOf(words[0]);
    if (group.empty()) {
        const std::string word = words.empty() ? std::string() : words[0];
        std::fprintf(stderr, "tr70ctl: unknown verb '%s'\n%s", word.c_str(), UsageText().c_str());
        return;
    }
    std::string names;
    for (const Verb& verb : group) {
        if (!names.empty()) names += ", ";
        // This strips the group word and its space, e.g. "read keymap" becomes "keymap".
        names += std::string(verb.name).substr(words[0].size() + 1);
    }
    // A single word means the sub-verb is missing; otherwise words[1] is the unknown second word.
    std::string text = words.size() < 2 ? "'" + words[0] + "' needs a sub-verb: " + names
                                         : "unknown sub-verb '" + words[1] + "' of '" + words[0] + "' (" + names + ")";
    text += "\nusage:";
    for (const Verb& verb : group) text += std::string("\n  tr70ctl ") + verb.synopsis + "\n      " + verb.summary;
    std::fprintf(stderr, "tr70ctl: %s\n", text.c_str());
}

std::string UsageText() {
    std::string text =
        "usage: tr70ctl [--device PATH] [--json] [--trace] VERB [ARGS]\n"
        "\n"
        "Talks to a ZELKO TR70 keyboard, real or emulated (tr70-sim).\n"
        "  --device PATH  use this HID collection (e.g. /dev/hidraw3#4, vhid:tr70-if1#4)\n"
        "                 instead of the first keyboard found\n"
        "  --json         print results as JSON\n"
        "  --trace        print the protocol trace to stderr\n"
        "\n"
        "verbs:\n";
    // Summaries line up in a column; a synopsis too long for it gets a line of its own.
    constexpr size_t kMaxColumn = 44;
    // The column width is the longest synopsis of at most 44 characters. Longer ones go on a line
    // of their own, and their summary is indented by width + 4 to line up with the column: two
    // leading spaces, the padded synopsis and two separating spaces.
    size_t width = 0;
    for (const Verb& verb : AllVerbs()) {
        const size_t length = std::string(verb.synopsis).size();
        if (length <= kMaxColumn) width = std::max(width, length);
    }
    for (const Verb& verb : AllVerbs()) {
        std::string synopsis = verb.synopsis;
        if (synopsis.size() > width) {
            text += "  " + synopsis + "\n" + std::string(width + 4, ' ') + verb.summary + "\n";
            continue;
        }
        // Shorter synopses are padded with spaces up to the column width.
        synopsis.resize(width, ' ');
        text += "  " + synopsis + "  " + verb.summary + "\n";
    }
    text +=
        "\n"
        "KEY is an on-screen key's number or name (tr70ctl help keys), ASSIGNMENT what it\n"
        "does (tr70ctl help assign), effect=N a lighting effect (tr70ctl help effects).\n"
        "HEX is hexadecimal bytes (spaces, ':' and ',' allowed) or @FILE holding them.\n"
        "Reads and writes are framed by BeginTransfer/EndTransfer unless --no-frame.\n"
        "\n"
        "exit codes: 0 success, 1 usage error, 2 no keyboard found, 3 refused by the\n"
        "device, 4 no reply in time, 5 request not written, 6 profile out of range,\n"
        "7 macros too large for the keyboard's macro memory, 8 permission denied\n"
        "(see the udev rule in packaging/), 9 a data file cannot be read, 10 a profile\n"
        "file cannot be written, 11 the update service cannot be reached, 12 no package\n"
        "or the package was refused\n";
    return text;
}

}  // namespace tr70::ctl
