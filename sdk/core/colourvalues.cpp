// The core's readings, and their conversions by the colorimetry library.

#include <cfloat>
#include <optional>

#include "core/cquillmarcore.h"
#include "diagnostics/sdklog.h"

namespace {

/// `area` is the patch's area as it was fed, and `rotation` in degrees.
PatchKey TurnBack(PatchKey fed, const ZR5_AreaLayout& area, uint32_t rotation) {
    const auto fromBottom = static_cast<uint16_t>(area.rows - 1 - fed.row);
    const auto fromRight = static_cast<uint16_t>(area.columns - 1 - fed.col);
    switch (rotation) {
        case 90: return {fed.area, fed.col, fromBottom};
        case 180: return {fed.area, fromBottom, fromRight};
        case 270: return {fed.area, fromRight, fed.row};
        default: return fed;
    }
}

std::optional<Spectrum> SpectrumUnder(uint32_t illuminant, const MeasuredRecord& record) {
    Spectrum spectrum{};
    if (_CalcVirRadianceFactor(record.data(), spectrum.data(), illuminant) != TINCTRA_OK) return std::nullopt;
    return spectrum;
}

bool SpectrumToIndex(const Spectrum& spectrum, TinctraIndexRequest& request, TinctraIndexKind kind) {
    constexpr std::array kNames = {"BRIGHTNESS", "WHITENESS", "FLUOR_INTENSITY"};
    const uint32_t result = _SpectrumToIndex(spectrum.data(), &request, kind);
    SDKLOG_printf("_SpectrumToIndex(%s) -> %u\n", kNames[kind], result);
    return result == TINCTRA_OK;
}

/// An index that is a single number.
std::optional<float> IndexUnder(uint32_t illuminant, const MeasuredRecord& record, TinctraIndexKind kind) {
    const std::optional<Spectrum> spectrum = SpectrumUnder(illuminant, record);
    TinctraIndexRequest request{};
    if (!spectrum || !SpectrumToIndex(*spectrum, request, kind)) return std::nullopt;
    return request.value;
}

ErrorCode Whiteness(const MeasuredRecord& record, const ColorConditions& conditions, std::span<float> values) {
    const uint32_t illuminant = conditions.illuminant;
    if (illuminant < TINCTRA_ILLUMINANT_C || illuminant > TINCTRA_ILLUMINANT_D65) return kErrWhitenessIlluminant;
    const std::optional<Spectrum> spectrum = SpectrumUnder(illuminant, record);
    if (!spectrum) return kErrNoWhiteness;

    TinctraIndexRequest request = {.whiteness = {conditions.observer, illuminant, 0, 0}};
    const bool isDefined = SpectrumToIndex(*spectrum, request, TINCTRA_INDEX_WHITENESS);
    if (!isDefined) SDKLOG_printf("Error: WI, Tint <- FLT_MAX\n");
    values[0] = isDefined ? request.whiteness.whiteness : FLT_MAX;
    values[1] = isDefined ? request.whiteness.tint : FLT_MAX;
    return kOk;
}

ErrorCode Brightness(const MeasuredRecord& record, uint32_t illuminant, std::span<float> values) {
    if (illuminant != TINCTRA_ILLUMINANT_C && illuminant != TINCTRA_ILLUMINANT_D65) return kErrBrightnessIlluminant;
    const std::optional<float> brightness = IndexUnder(illuminant, record, TINCTRA_INDEX_BRIGHTNESS);
    if (!brightness) return kErrNoBrightness;
    values[0] = *brightness;
    return kOk;
}

ErrorCode Fluorescence(const MeasuredRecord& record, std::span<float> values) {
    const auto withUv = IndexUnder(TINCTRA_ILLUMINANT_D65, record, TINCTRA_INDEX_FLUORESCENCE);
    if (!withUv) return kErrNoIntensityWithUv;
    const auto withoutUv = IndexUnder(TINCTRA_ILLUMINANT_D50_UV_CUT, record, TINCTRA_INDEX_FLUORESCENCE);
    if (!withoutUv) return kErrNoIntensityWithoutUv;
    values[0] = *withUv - *withoutUv;
    values[1] = *withUv;
    values[2] = *withoutUv;
    return kOk;
}

}  // namespace

ErrorCode CQuillmarCore::GetMeasureData(MeasuredSlot& slot, uint32_t index) const {
    if (const ErrorCode error = m_pBuffer->ReadDataBufferIndex(slot, index)) return error;
    if (const uint32_t rotation = CombineRotation(); rotation > 0 && slot.key.area < AREA_MAX) {
        ZR5_ChartLayout layout{};
        m_pBuffer->GetChartData(&layout, nullptr);
        slot.key = TurnBack(slot.key, layout.areaLayout[slot.key.area], rotation);
    }
    return kOk;
}

ErrorCode CQuillmarCore::CalcVirtualRadianceFactor(Spectrum& spectrum, const MeasuredRecord& record,
                                                   const ColorConditions& conditions) {
    const std::optional<Spectrum> lit = SpectrumUnder(conditions.lightSource, record);
    if (!lit) return kErrConversionRefused;
    spectrum = *lit;
    return kOk;
}

ErrorCode CQuillmarCore::CalcColorValues(std::span<float> values, TinctraColorSet set, const Spectrum& spectrum,
                                         const ColorConditions& conditions) {
    TinctraColorRequest request = {set, conditions.observer, conditions.illuminant, {}};
    if (_SpectrumToColor(spectrum.data(), &request) != TINCTRA_OK) return kErrConversionRefused;
    std::ranges::copy(request.value, values.begin());
    return kOk;
}

ErrorCode CQuillmarCore::CalcDensityValues(std::span<float> values, TinctraDensityKind kind, const Spectrum& spectrum) {
    std::array<float, 4> densities{};
    if (_SpectrumToDensity(spectrum.data(), densities.data(), kind) != TINCTRA_OK) return kErrConversionRefused;
    std::ranges::copy(densities, values.begin());
    return kOk;
}

ErrorCode CQuillmarCore::GetColorIndex(std::span<float> values, TinctraIndexKind kind, const MeasuredRecord& record,
                                       const ColorConditions& conditions) {
    constexpr const char* kName = "CQuillmarCore::GetColorIndex";
    SDKLOG_printf("%s {\n", kName);
    ErrorCode result = kOk;
    switch (kind) {
        case TINCTRA_INDEX_WHITENESS: result = Whiteness(record, conditions, values); break;
        case TINCTRA_INDEX_BRIGHTNESS: result = Brightness(record, conditions.illuminant, values); break;
        case TINCTRA_INDEX_FLUORESCENCE: result = Fluorescence(record, values); break;
    }
    SDKLOG_printf("} %s -> %d\n", kName, result);
    return result;
}

ErrorCode CQuillmarCore::CalculateDeltaE2000(float& difference, std::span<const float, 3> lab1,
                                             std::span<const float, 3> lab2) {
    constexpr std::array kWeights = {1.0F, 1.0F, 1.0F};
    return _CalcDeltaE(&difference, lab1.data(), lab2.data(), TINCTRA_DELTA_E_2000, kWeights.data());
}
