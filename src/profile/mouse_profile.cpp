/*
 * Reads and writes the mouse-specific parts of the profile's document_: DPI stages, the active
 * stage, pointer and wheel settings, and the correction list. Each getter decodes the JSON into
 * packed structures and also stores the result in the matching cached member. Each setter updates
 * the cache and writes the JSON through WritableDocument(). ReadStage and StageObject use the same
 * seven keys, so a stage that is written reads back equal.
 */
#include "profile/mouse_profile.h"

#include "profile/json_access.h"
#include "profile/stored_text.h"

namespace tr70 {

namespace {

constexpr const char* kDpiStagesKey = "DPIStages";
constexpr const char* kStageListKey = "StageDPIs";
constexpr const char* kActiveKey = "StageActive";
constexpr const char* kSystemStagesKey = "SystemStages";
constexpr const char* kReportStagesKey = "ReportStages";

uint32_t Half(const Json::Value& object, const char* key) {
    // Keeps only the low 16 bits of the stored integer; e.g. 70000 (0x11170) reads as 0x1170.
    return uint32_t(json::GetInt64(object, key)) & 0xFFFF;
}

DpiStage ReadStage(const Json::Value& object) {
    DpiStage stage;
    stage.bytes[DpiStage::kEnabled] = json::GetByte(object, "StageActive");
    stage.bytes[DpiStage::kSeparateXY] = json::GetByte(object, "StageXY");
    // The DPI values are cut to 16 bits and then packed little-endian into bytes 2-5.
    stage.SetDpiX(uint16_t(json::GetInt64(object, "StageDPIX")));
    stage.SetDpiY(uint16_t(json::GetInt64(object, "StageDPIY")));
    stage.bytes[DpiStage::kRed] = json::GetByte(object, "StageColorR");
    stage.bytes[DpiStage::kGreen] = json::GetByte(object, "StageColorG");
    stage.bytes[DpiStage::kBlue] = json::GetByte(object, "StageColorB");
    return stage;
}

Json::Value StageObject(const DpiStage& stage) {
    Json::Value object(Json::objectValue);
    object["StageActive"] = int(stage.bytes[DpiStage::kEnabled]);
    object["StageXY"] = int(stage.bytes[DpiStage::kSeparateXY]);
    object["StageDPIX"] = int(stage.DpiX());
    object["StageDPIY"] = int(stage.DpiY());
    object["StageColorR"] = int(stage.bytes[DpiStage::kRed]);
    object["StageColorG"] = int(stage.bytes[DpiStage::kGreen]);
    object["StageColorB"] = int(stage.bytes[DpiStage::kBlue]);
    return object;
}

}  // namespace

std::vector<DpiStage> CMouseProfiledata::GetDpiStages() {
    // Stages are read by position. The cache is assigned the whole result, so no stage from an
    // earlier profile survives.
    const Json::Value& list = json::GetArray(json::Member(document_, kDpiStagesKey), kStageListKey);
    std::vector<DpiStage> stages;
    stages.reserve(json::ArraySize(list));
    for (Json::ArrayIndex i = 0; i < json::ArraySize(list); ++i)
        stages.push_back(ReadStage(json::Element(list, i)));
    dpi_stages_ = stages;
    return stages;
}

void CMouseProfiledata::SetDpiStages(const std::vector<DpiStage>& stages) {
    dpi_stages_ = stages;
    Json::Value& list =
        json::MemberForWrite(json::MemberForWrite(WritableDocument(), kDpiStagesKey), kStageListKey);
    // Stages past json::kMaxWriteIndex are cached but not written. Elements of the file's array
    // beyond stages.size() are not touched by this loop.
    for (size_t i = 0; i < stages.size() && i <= json::kMaxWriteIndex; ++i)
        json::ElementForWrite(list, Json::ArrayIndex(i)) = StageObject(stages[i]);
}

int CMouseProfiledata::GetActiveDpiStage() {
    // The cached value is replaced on every call, so it always follows the current document.
    active_dpi_stage_ = json::GetInt(json::Member(document_, kDpiStagesKey), kActiveKey);
    return active_dpi_stage_;
}

void CMouseProfiledata::SetActiveDpiStage(int stage) {
    active_dpi_stage_ = stage;
    json::SetMember(json::MemberForWrite(WritableDocument(), kDpiStagesKey), kActiveKey, stage);
}

SystemSettings CMouseProfiledata::GetSystemSettings() {
    SystemSettings settings;
    if (json::HasMember(document_, kSystemStagesKey)) {
        const Json::Value& system = json::Member(document_, kSystemStagesKey);
        const Json::Value& report = json::Member(document_, kReportStagesKey);
        // Each word packs two 16-bit halves, low then high, mirroring how SetSystemSettings splits
        // them; e.g. DoubleClickTime 500 and MouseSpeed 10 give 0x000A01F4.
        settings.words[0] = SystemSettings::Pack(Half(system, "DoubleClickTime"), Half(system, "MouseSpeed"));
        settings.words[1] = SystemSettings::Pack(Half(system, "PointerPrecision"), Half(system, "ScorllPage"));
        // The high half of word 2 comes from the separate "ReportStages" object, not from
        // "SystemStages".
        settings.words[2] = SystemSettings::Pack(Half(system, "WheelScorlllinse"), Half(report, kActiveKey));
    }
    // Without "SystemStages" the cache is set to SystemSettings' default.
    system_settings_ = settings;
    return settings;
}

void CMouseProfiledata::SetSystemSettings(uint32_t w0, uint32_t w1, uint32_t w2) {
    system_settings_.words = {w0, w1, w2};
    Json::Value& system = json::EnsureObject(json::MemberForWrite(WritableDocument(), kSystemStagesKey));
    system["DoubleClickTime"] = int(w0 & 0xFFFF);
    system["MouseSpeed"] = int(w0 >> 16);
    system["PointerPrecision"] = int(w1 & 0xFFFF);
    system["ScorllPage"] = int(w1 >> 16);
    system["WheelScorlllinse"] = int(w2 & 0xFFFF);
    // The high half of w2 goes to "ReportStages"."StageActive", the key GetSystemSettings reads it
    // back from.
    json::SetMember(json::MemberForWrite(WritableDocument(), kReportStagesKey), kActiveKey, int(w2 >> 16));
}

std::vector<CorrectionEntry> CMouseProfiledata::GetCorrections() {
    const Json::Value& list = json::GetArray(document_, "CorrectInfo");
    std::vector<CorrectionEntry> entries;
    entries.reserve(json::ArraySize(list));
    for (Json::ArrayIndex i = 0; i < json::ArraySize(list); ++i) {
        const Json::Value& item = json::Element(list, i);
        // The three byte fields are read through GetByte, and the name is converted from stored
        // text to program text.
        entries.push_back({json::GetByte(item, "CorrectPixThresh"), json::GetByte(item, "CorrectMinSq"),
                           json::GetByte(item, "CorrectSelect"),
                           FromStoredText(json::GetString(item, "CorrectName"))});
    }
    corrections_ = entries;
    return entries;
}

}  // namespace tr70
