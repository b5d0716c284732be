// macro list / sync: the macro library and the keyboard's macro memory.

#include "model/macro_image.h"
#include "profile/data_folders.h"
#include "profile/json_file.h"
#include "profile/macro_event.h"
#include "profile/macro_library.h"
#include "tr70ctl/exit_codes.h"
#include "tr70ctl/keyboard_access.h"
#include "tr70ctl/keyboard_session.h"
#include "tr70ctl/verb_table.h"

namespace tr70::ctl {
namespace {

// Loads the library in `folder`; false, after telling the user, when it cannot be
// read (it would look empty).
bool LoadLibrary(CMacroLibrary& library, const std::filesystem::path& folder, Output& out) {
    library.SetMacroFolder(folder);
    // kUnknown means the library could not be read, and a missing library file gets its own
    // wording. Without this check an unreadable library would look empty.
    if (library.LoadMacroList() == MacroLibraryState::kUnknown) {
        const DataFileState state = library.LibraryFileState();
        const std::string why = state == DataFileState::kMissing
                                    ? "it is missing beside macro files"
                                    : DataFileProblem(state, library.LibraryFileError(), kMaxDataFileSize);
        out.Error("cannot read the macro library " + library.LibraryPath().string() + ": " + why);
        return false;
    }
    // More listed macros than the library uses is only a warning. The load still counts as
    // successful.
    if (library.ListedCount() > library.Count())
        out.Error("the macro library " + library.LibraryPath().string() + " lists " +
                  std::to_string(library.ListedCount()) + " macros; only the first " + std::to_string(kMaxMacros) +
                  " are used (the most the keyboard takes), the file is left as it is");
    return true;
}

// The keyboard's macro memory size when a keyboard answers; nullopt otherwise.
std::optional<size_t> KeyboardMacroMemory(const GlobalOptions& global) {
    CommandChannel channel;
    // A quiet Output keeps open failures unprinted, because a missing keyboard is not an error
    // here.
    Output quiet(false, true);
    if (OpenKeyboard(global, channel, quiet) != kExitOk) return std::nullopt;
    std::array<uint8_t, CommandChannel::kDeviceInfoSize> info{};
    // Always framed. Any failure gives nullopt, exactly as no keyboard does.
    if (RunFramed(channel, true, [&] { return channel.ReadDeviceInfo(info); }) != kCommandOk) return std::nullopt;
    return MacroMemorySize(info[CVantorKeyboardDevice::kMacroBlocksByte]);
}

// Reads the library files; the keyboard, when one answers, only tells its memory size.
int RunMacroList(VerbContext& context) {
    if (!context.args.Finish(0, 0)) return kExitUsage;
    const std::filesystem::path folder = KeyboardFolders::Standard().deviceFolder;
    CMacroLibrary library;
    if (!LoadLibrary(library, folder, context.out)) return kExitDataFile;
    // The image size comes from the folder alone, so it is known without a keyboard.
    const size_t size = MacroLibraryImageSize(folder);
    const std::optional<size_t> memory = KeyboardMacroMemory(context.global);

    Json::Value v;
    v["macros"] = Json::arrayValue;
    for (int i = 0; i < library.Count(); ++i) {
        const MacroEntry& entry = library.Entries()[size_t(i)];
        const auto file = IdentifiedFile(folder, entry.id, kMacroExtension);
        // A macro with no file is listed with 0 events.
        const size_t events = file ? MacroEventsOf(LoadJson(*file)).size() : 0;
        Json::Value m;
        m["index"] = i;
        m["name"] = entry.name;
        m["events"] = Json::UInt(events);
        v["macros"].append(m);
        if (!context.out.Json())
            context.out.Line(std::to_string(i) + " " + entry.name + ": " + std::to_string(events) + " events");
    }
    v["imageSize"] = Json::UInt(size);
    // memorySize and fits appear only when a keyboard answered. A 600-byte image against 512 bytes
    // gives fits = false.
    if (memory) {
        v["memorySize"] = Json::UInt(*memory);
        v["fits"] = size <= *memory;
    }
    if (context.out.Json())
        context.out.Emit(v);
    else if (memory)
        context.out.Line("macro area: " + std::to_string(size) + " of " + std::to_string(*memory) + " bytes" +
                         (size <= *memory ? "" : " (does not fit)"));
    else
        context.out.Line("macro area: " + std::to_string(size) + " bytes (no keyboard to compare its memory with)");
    return kExitOk;
}

int RunMacroSync(VerbContext& context) {
    if (!context.args.Finish(0, 0)) return kExitUsage;
    KeyboardSession session(context.out);
    if (const int code = session.Open(context.global); code != kExitOk) return code;
    // The folder comes from the session's device, not KeyboardFolders::Standard() as in macro
    // list.
    const std::filesystem::path folder = session.Device().Folders().deviceFolder;
    CMacroLibrary library;
    // The library is loaded before SyncMacros, so an unreadable library stops the verb before
    // anything is written. Afterwards it serves only for its count.
    if (!LoadLibrary(library, folder, context.out)) return kExitDataFile;
    if (const int code = session.MacroResult(session.Device().SyncMacros()); code != kExitOk) return code;
    const int code = session.Finish("macros");
    // Only what the keyboard confirmed is reported as written.
    if (code != kExitOk) return code;
    // An empty library writes nothing: the keyboard keeps what its macro memory holds.
    const size_t size = library.Count() > 0 ? MacroLibraryImageSize(folder) : 0;
    if (context.out.Json()) {
        Json::Value v;
        v["written"] = Json::UInt(size);
        // Reports the memory size the session's device gives, not the info read of macro list.
        v["memorySize"] = Json::UInt(session.Device().MacroMemorySize());
        context.out.Emit(v);
    } else {
        context.out.Line(size ? "macros written: " + std::to_string(size) + " bytes"
                              : "no macros: the keyboard's macro memory is left as it was");
    }
    return code;
}

const VerbRegistration kMacroList{{"macro list", "macro list",
                                   "the macro library and how much of the macro memory it needs (no keyboard needed)",
                                   RunMacroList}};
const VerbRegistration kMacroSync{{"macro sync", "macro sync", "write the macro library into the keyboard",
                                   RunMacroSync}};

}  // namespace
}  // namespace tr70::ctl
