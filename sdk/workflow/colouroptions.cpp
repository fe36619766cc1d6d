/*
 * Converts readings into the form the host's four options ask for. SetOption checks each value
 * against its highest allowed one, so the stored output option can index kOutputKinds directly.
 * CalculateData looks up that entry, turns the light source, illuminant and observer into
 * conditions, and lets Calculate bring the input to a spectrum before the core computes the
 * result. Deliver is the shortcut for a record that is wanted unconverted.
 */
#include "workflow/colouroptions.h"

#include "core/cquillmarcore.h"
#include "diagnostics/sdklog.h"
#include "workflow/apperrors.h"

namespace {

/// By ZR5_Option.
constexpr std::array<uint32_t, 4> kHighestValues = {ZR5_ILLUMINANT_D50_UV_CUT, ZR5_ILLUMINANT_D50_UV_CUT,
                                                    ZR5_OBSERVER_10_DEGREE, ZR5_OUTPUT_HUNTER_LAB};

// Selects which core function Calculate calls; Spectrum and Record call none at that point and are
// copied out.
enum class Family { Colour, Density, Index, Spectrum, Record };

struct OutputKind {
    Family family;
    uint32_t member;  ///< Of the family, in the colorimetry library's numbers.
    // Floats that the output takes, compared with the caller's buffer before anything is written
    // to it.
    size_t length;
};

/// By ZR5_Output.
constexpr std::array<OutputKind, ZR5_OUTPUT_HUNTER_LAB + 1> kOutputKinds = {{
    {Family::Colour, TINCTRA_COLOR_LAB, 3},
    {Family::Colour, TINCTRA_COLOR_LCH, 3},
    {Family::Colour, TINCTRA_COLOR_XYZ, 3},
    {Family::Density, TINCTRA_DENSITY_STATUS_T, 4},
    {Family::Density, TINCTRA_DENSITY_STATUS_E, 4},
    {Family::Density, TINCTRA_DENSITY_STATUS_A, 4},
    {Family::Density, TINCTRA_DENSITY_STATUS_M, 4},
    {Family::Density, TINCTRA_DENSITY_NARROW_BAND, 4},
    {Family::Index, TINCTRA_INDEX_WHITENESS, 2},
    {Family::Index, TINCTRA_INDEX_BRIGHTNESS, 1},
    {Family::Index, TINCTRA_INDEX_FLUORESCENCE, 3},
    {Family::Spectrum, 0, ZR5_SPECTRUM_LENGTH},
    {Family::Record, 0, ZR5_RECORD_LENGTH},
    {Family::Colour, TINCTRA_COLOR_YXY, 3},
    {Family::Colour, TINCTRA_COLOR_HUNTER_LAB, 3},
}};

uint32_t ToLibraryIlluminant(uint32_t illuminant) {
    // Only the UV-cut value is translated; every other value passes through with its number
    // unchanged.
    return illuminant == ZR5_ILLUMINANT_D50_UV_CUT ? uint32_t{TINCTRA_ILLUMINANT_D50_UV_CUT} : illuminant;
}

ErrorCode CopyOut(std::span<const float> values, std::span<float> out) {
    // A longer buffer is accepted, and its floats beyond the values stay untouched.
    if (out.size() < values.size()) return kErrOutputTooShort;
    std::ranges::copy(values, out.begin());
    return kOk;
}

ErrorCode Calculate(std::span<float> out, const OutputKind& kind, std::span<const float> data,
                    const ColorConditions& conditions) {
    using Core = CQuillmarCore;
    Spectrum spectrum{};
    MeasuredRecord record{};
    if (data.size() == spectrum.size()) {
        // An index is computed from the record, which a bare spectrum does not supply.
        if (kind.family == Family::Index) return kErrIndexNeedsRecord;
        CopyOut(data, spectrum);
    } else {
        CopyOut(data, record);
        // This runs for every output kind, even Record, so a reading that cannot be converted
        // fails here. Deliver avoids that by not coming this way.
        if (const ErrorCode error = Core::CalcVirtualRadianceFactor(spectrum, record, conditions)) return error;
    }

    // Checked ahead of the switch for all kinds alike: Lab has length 3, so a buffer of 2 floats
    // ends here, unwritten.
    if (out.size() < kind.length) return kErrOutputTooShort;
    switch (kind.family) {
        case Family::Colour: return Core::CalcColorValues(out, TinctraColorSet(kind.member), spectrum, conditions);
        case Family::Density: return Core::CalcDensityValues(out, TinctraDensityKind(kind.member), spectrum);
        case Family::Index: return Core::GetColorIndex(out, TinctraIndexKind(kind.member), record, conditions);
        case Family::Spectrum: return CopyOut(spectrum, out);
        default: return CopyOut(record, out);
    }
}

}  // namespace

ErrorCode ColourOptions::SetOption(uint32_t option, uint32_t value) {
    if (option >= m_values.size()) return kErrSetUnknownOption;
    // The error code tells which option was out of range: option 2 gives kErrFirstOptionRange + 2.
    // The old value stays in force.
    if (value > kHighestValues[option]) return kErrFirstOptionRange + option;
    m_values[option] = value;
    return kOk;
}

ErrorCode ColourOptions::GetOption(uint32_t option, uint32_t& value) const {
    if (option >= m_values.size()) return kErrGetUnknownOption;
    value = m_values[option];
    return kOk;
}

ErrorCode ColourOptions::CalculateData(std::span<float> out, std::span<const float> data) const {
    const ErrorCode result = Calculate(out, kOutputKinds[m_values[ZR5_OPTION_OUTPUT]], data, Conditions());
    if (result != kOk) SDKLOG_printf("%s -> %d\n", "CQuillmarApp::CalculateData", result);
    return result;
}

ErrorCode ColourOptions::Deliver(std::span<float> out, const MeasuredRecord& record) const {
    // A record asked for as it is skips both the conversion and the log line of CalculateData.
    return m_values[ZR5_OPTION_OUTPUT] == ZR5_OUTPUT_RECORD ? CopyOut(record, out) : CalculateData(out, record);
}

ColorConditions ColourOptions::Conditions() const {
    return {.lightSource = ToLibraryIlluminant(m_values[ZR5_OPTION_LIGHT_SOURCE]),
            .illuminant = ToLibraryIlluminant(m_values[ZR5_OPTION_ILLUMINANT]),
            .observer = m_values[ZR5_OPTION_OBSERVER]};
}
