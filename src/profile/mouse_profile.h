#pragma once
// The mouse's profile record: the base record plus the DPI stages ("DPIStages"),
// the pointer and wheel settings ("SystemStages", "ReportStages") and the read-only
// sensor correction list ("CorrectInfo").

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "profile/basic_profile.h"

namespace tr70 {

// One DPI stage, packed as the device code uses it: 9 bytes.
struct DpiStage {
    static constexpr int kEnabled = 0;    // "StageActive"
    static constexpr int kSeparateXY = 1; // "StageXY"
    static constexpr int kDpiX = 2;       // "StageDPIX", 16 bits little-endian (bytes 2-3)
    static constexpr int kDpiY = 4;       // "StageDPIY", 16 bits little-endian (bytes 4-5)
    static constexpr int kRed = 6;        // "StageColorR"
    static constexpr int kGreen = 7;      // "StageColorG"
    static constexpr int kBlue = 8;       // "StageColorB"
    static constexpr int kSize = 9;

    std::array<uint8_t, kSize> bytes{};

    uint16_t DpiX() const { return uint16_t(bytes[kDpiX] | bytes[kDpiX + 1] << 8); }
    uint16_t DpiY() const { return uint16_t(bytes[kDpiY] | bytes[kDpiY + 1] << 8); }
    void SetDpiX(uint16_t dpi) { bytes[kDpiX] = uint8_t(dpi); bytes[kDpiX + 1] = uint8_t(dpi >> 8); }
    void SetDpiY(uint16_t dpi) { bytes[kDpiY] = uint8_t(dpi); bytes[kDpiY + 1] = uint8_t(dpi >> 8); }

    friend bool operator==(const DpiStage&, const DpiStage&) = default;
};

// One element of "CorrectInfo".
struct CorrectionEntry {
    uint8_t pixel_threshold = 0;  // "CorrectPixThresh"
    uint8_t min_square = 0;       // "CorrectMinSq"
    uint8_t select = 0;           // "CorrectSelect"
    std::string name;             // "CorrectName"

    friend bool operator==(const CorrectionEntry&, const CorrectionEntry&) = default;
};

class CMouseProfiledata : public CBasicProfiledata {
public:
    // The stages of "DPIStages"."StageDPIs". The cached list becomes exactly the
    // file's stages (a shorter list in a newly loaded profile does not keep stages
    // of the previous one).
    std::vector<DpiStage> GetDpiStages();
    // Caches the list and writes every stage into "StageDPIs"[i] with all seven keys.
    void SetDpiStages(const std::vector<DpiStage>& stages);

    // "DPIStages"."StageActive": the active stage; 0 when absent.
    int GetActiveDpiStage();
    void SetActiveDpiStage(int stage);

    // word 0 = "DoubleClickTime" | "MouseSpeed" << 16, word 1 = "PointerPrecision" |
    // "ScorllPage" << 16, word 2 = "WheelScorlllinse" | "ReportStages"."StageActive"
    // << 16; all zero without "SystemStages", high half of word 2 zero without
    // "ReportStages".
    SystemSettings GetSystemSettings();
    void SetSystemSettings(uint32_t w0, uint32_t w1, uint32_t w2);

    std::vector<CorrectionEntry> GetCorrections();

private:
    std::vector<DpiStage> dpi_stages_;
    int active_dpi_stage_ = 0;
    SystemSettings system_settings_;
    std::vector<CorrectionEntry> corrections_;
};

}  // namespace tr70
