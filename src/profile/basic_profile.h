#pragma once
// The profile record: the in-memory view of one device's section of a profile file.
//
// A profile file is a JSON object: "Device" (array of device sections, indexed by
// the record's device index; the keyboard uses 0), "profilename", "profileUUID",
// and any other keys, which are kept. The record holds one section as its document,
// converts parts of it to and from packed values, and writes it back on Save().
// Only "Device"[index] is ever replaced in the file, and inside the section only
// the keys a setter names. Setters change the in-memory document only.
//
// Reads never throw: a key of the wrong type reads as absent. Writes report
// kWriteJsonOk / kWriteJsonFailed; a failed write leaves the in-memory document as
// it was, with its edits.
//
// The owning device object calls every operation from one thread; no locks.

#include <filesystem>
#include <string_view>
#include <vector>

#include <json/value.h>

#include "profile/json_file.h"
#include "profile/lighting_files.h"
#include "profile/profile_values.h"

namespace tr70 {

class CBasicProfiledata {
public:
    CBasicProfiledata() = default;
    virtual ~CBasicProfiledata() = default;
    CBasicProfiledata(const CBasicProfiledata&) = default;
    CBasicProfiledata& operator=(const CBasicProfiledata&) = default;

    // Stores the document into the current profile file.
    virtual int Save();
    // Read-modify-write of `path`: root "Device"[device index] = document; every other
    // key of the file survives. A file that does not hold a JSON object is moved aside
    // to `path` + kBrokenSuffix and starts over as one.
    virtual int StoreDeviceEntry(const Json::Value& document, const std::filesystem::path& path);
    // Writes `value` as the whole content of `path`.
    virtual int WriteDocument(const Json::Value& value, const std::filesystem::path& path);

    // Paths and index. Empty paths are ignored by the first two setters.
    void SetProfilePath(const std::filesystem::path& path);
    const std::filesystem::path& GetProfilePath() const { return profile_path_; }
    void SetDefaultProfilePath(const std::filesystem::path& path);
    const std::filesystem::path& GetDefaultProfilePath() const { return default_profile_path_; }
    void SetLightLibraryPath(const std::filesystem::path& path) { light_library_path_ = path; }
    const std::filesystem::path& GetLightLibraryPath() const { return light_library_path_; }
    // A negative index is ignored.
    void SetDeviceIndex(int index);
    int GetDeviceIndex() const { return device_index_; }

    // Reads "Device"[device index] of the file at `path` as the document and returns a
    // copy. When the file has no such section (missing file, broken file, no "Device",
    // or a section that is not an object), the default profile's section is taken and
    // written into the file at `path`, keeping the file's other keys. A file with content
    // that is not a JSON object is first moved aside to `path` + kBrokenSuffix.
    static constexpr std::string_view kBrokenSuffix = kBrokenFileSuffix;
    Json::Value Load(const std::filesystem::path& path);

    // The device section as held in memory (null until loaded).
    const Json::Value& Document() const { return document_; }

    // Lighting state ("LightInfo"); all zero when absent.
    LightState GetLightState();
    void SetLightState(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3);
    void SetLightState(const LightState& state);

    // "LightList"; empty when absent.
    std::vector<LightListEntry> GetLightList();

    // "KeyList": current and factory assignment of every key; empty when absent.
    std::vector<KeyAssignment> GetKeyList();
    // Writes "Assignment" of element i for every entry i of the list ("DefaultAssignment"
    // is never written; elements beyond the list keep theirs; missing ones are created).
    void SetKeyList(const std::vector<KeyAssignment>& list);

    // Custom effects: the light library at the light library path, and the steps of
    // the custom effect selected by the cached lighting state ("SelectItem"). Step
    // files are looked up beside the light library, in the device user folder.
    Json::Value LoadLightLibrary();
    std::vector<EffectStep> LoadEffectSteps();

    // The index in "SelectItem" at which custom effects begin; always 0.
    int BuiltinEffectCount() const { return builtin_effect_count_; }

protected:
    // The document for writing: an object (a null or broken section becomes one).
    Json::Value& WritableDocument();

    std::filesystem::path profile_path_;
    std::filesystem::path default_profile_path_;
    int builtin_effect_count_ = 0;
    LightState light_state_;
    LightState default_light_state_;
    std::vector<LightListEntry> light_list_;
    Json::Value document_;
    std::filesystem::path light_library_path_;
    std::vector<EffectStep> effect_steps_;
    Json::Value light_library_;
    std::vector<KeyAssignment> key_list_;
    int device_index_ = 0;
};

}  // namespace tr70
