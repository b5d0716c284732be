#pragma once
// The USB headset's profile record: the base record plus the headset settings
// ("SystemSetStages") and the equaliser bands of the presets and of the user's
// custom settings.

#include <array>
#include <string>
#include <vector>

#include "profile/basic_profile.h"

namespace tr70 {

// The eight "SystemSetStages" values, in this order.
struct HeadsetSettings {
    static constexpr std::array<const char*, 8> kKeys = {
        "MagicEnable", "MagicType", "EqType", "CustomEqSeletIndex",
        "MicInSelect", "MicInValue", "MicMoniterSelect", "MicMoniterValue"};
    std::array<int, 8> values{};

    friend bool operator==(const HeadsetSettings&, const HeadsetSettings&) = default;
};

class CHs6533Profiledata : public CBasicProfiledata {
public:
    static constexpr int kBandCount = 10;
    // Preset without stored bands.
    static constexpr int kPresetWithoutBands = 13;

    // All zero when "SystemSetStages" is absent.
    HeadsetSettings GetSettings();
    void SetSettings(const HeadsetSettings& settings);

    // The 10 band gains of an equaliser preset ("EQHzValueInfo"[preset]). Preset 0 and
    // presets above 13 (and below 0) use preset 1; preset 13 has no bands (empty
    // result; writing does nothing). Missing bands are created with "value" 0.
    std::vector<int> GetPresetBands(int preset);
    // Writes the first 10 values given.
    void SetPresetBands(int preset, const std::vector<int>& values);

    // "CustomEQNameInfo": the names of the user's custom equaliser settings.
    std::vector<std::string> GetCustomNames();
    void SetCustomNames(const std::vector<std::string>& names);

    // The 10 band gains of a custom setting ("CustomEQHzValueInfo"[index]); missing
    // bands are created with "value" 0. An index outside the writable range gives an
    // empty list and writes nothing.
    std::vector<int> GetCustomBands(int index);
    void SetCustomBands(int index, const std::vector<int>& values);

private:
    HeadsetSettings settings_;
    std::vector<int> preset_bands_;
    std::vector<std::string> custom_names_;
    std::vector<int> custom_bands_;
};

}  // namespace tr70
