#pragma once
// The verbs of tr70ctl. Each verb file registers its verbs with a file-scope
// VerbRegistration, so a new verb group is one new .cpp file and no other edit:
//
//   namespace {
//   int RunFoo(VerbContext& context) { ... return kExitOk; }
//   const VerbRegistration kFoo{{"foo bar", "foo bar [--x N]", "does foo to bar", RunFoo}};
//   }
//
// A verb's name is one word or two ("read keymap"); the longest registered match of
// the command line's first words wins.

#include "tr70ctl/cli_args.h"
#include "tr70ctl/output.h"

#include <string>
#include <vector>

namespace tr70::ctl {

struct VerbContext {
    const GlobalOptions& global;
    ArgList& args;  // what follows the verb's words
    Output& out;
};

using VerbFunction = int (*)(VerbContext& context);

struct Verb {
    const char* name;      // "read keymap"
    const char* synopsis;  // "read keymap [--size N] [--no-frame]"
    const char* summary;   // one line for the usage text
    VerbFunction run;
};

struct VerbRegistration {
    explicit VerbRegistration(const Verb& verb);
};

// The verb named by the first words of `words`; *used receives how many words it took.
const Verb* FindVerb(const std::vector<std::string>& words, size_t* used);
// Every registered verb, sorted by name.
std::vector<Verb> AllVerbs();
// The verbs whose first word is `word` and that have a second one ("light" ->
// "light custom", "light off", ...), sorted by name; empty when there are none.
std::vector<Verb> SubVerbsOf(const std::string& word);
// Tells the user (stderr) that `words` name no verb: the sub-verbs of a verb group
// and their usage, or the whole usage text for an unknown first word.
void ReportUnknownVerb(const std::vector<std::string>& words);

std::string UsageText();

}  // namespace tr70::ctl
