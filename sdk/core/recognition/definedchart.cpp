/*
 * Joins a chart definition with its patch colours and supplies the image that stands for the
 * chart. The constructor sorts the host's flat colour list by area into two tables filled in step:
 * the raw components and one grey value per patch. MakeReferenceImage prefers the definition's own
 * image; without one it draws a picture through CreateChartImage, provided that the colours
 * suffice.
 */
#include "core/recognition/definedchart.h"

#include <memory>
#include <span>

#include "core/recognition/chartimage.h"
#include "core/recognition/recognitionlog.h"
#include "imaging/utilfuncs.h"

namespace {

float CalcGrey(const ZR5_PatchColor& colour, uint32_t colorType) {
    if (colorType != ZR5_COLOR_RGB) return CalcGrayFromCmyk(std::to_array(colour.value));
    return static_cast<float>((colour.value[0] + colour.value[1] + colour.value[2]) / 3.0);
}

}  // namespace

// Without colours the tables still get one empty entry per area. Within an area colours are kept
// in the order of the list, which must be row by row for the drawing to place them correctly.
DefinedChart::DefinedChart(const ZR5_ChartCoordinate& definition, const ZR5_PatchColors* colours)
    : m_definition(definition),
      m_colorType(colours != nullptr ? colours->colorType : uint32_t{ZR5_COLOR_CMYK}),
      m_colours(std::min<uint32_t>(definition.allAreaCount, AREA_MAX)),
      m_greyTable(m_colours.size()) {
    if (colours == nullptr || colours->pColors == nullptr) return;
    for (const ZR5_PatchColor& colour : std::span(colours->pColors, colours->count)) {
        // A colour for an area that the definition does not have is dropped.
        if (colour.area >= m_colours.size()) continue;
        std::vector<float>& components = m_colours[colour.area];
        components.insert(components.end(), colour.value, colour.value + ComponentCount());
        m_greyTable[colour.area].push_back(CalcGrey(colour, m_colorType));
    }
}

std::optional<cv::Mat> DefinedChart::MakeReferenceImage() const {
    if (Coordinate().imageFlag != 0) return m_definition.Image();
    return HasColourForEachPatch() ? DrawPseudoImage() : std::nullopt;
}

// The grey table follows from the colours and their type, so it needs no comparison.
bool DefinedChart::IsSameChart(const DefinedChart& other) const {
    return m_definition.IsSameChart(other.m_definition) && m_colorType == other.m_colorType &&
           m_colours == other.m_colours;
}

bool DefinedChart::HasColourForEachPatch() const {
    if (m_colorType != ZR5_COLOR_CMYK && m_colorType != ZR5_COLOR_RGB) return false;
    for (size_t area = 0; area < m_greyTable.size(); ++area) {
        // Even an area without patches needs one colour, because an empty vector may give a null
        // pointer, which CreateChartImage refuses.
        if (m_greyTable[area].size() < std::max(CountDefinedPatches(Coordinate().areaLayout[area]), 1U)) return false;
    }
    return true;
}

std::optional<cv::Mat> DefinedChart::DrawPseudoImage() const {
    // The drawing darkens the near-white colours in the arrays that it is given.
    std::vector<std::vector<float>> colours = m_colours;
    // These point into `colours`, which must neither grow nor go away before the drawing is done.
    std::vector<float*> arrays;
    for (std::vector<float>& components : colours) arrays.push_back(components.data());

    uint8_t* pixels = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    const ErrorCode result = CreateChartImage(&pixels, &width, &height, &Coordinate(), arrays.data(),
                                              {.isRgb = m_colorType == ZR5_COLOR_RGB});
    LogRecognitionStep("CreateChartImage", result);
    if (result != kOk) return std::nullopt;

    // Frees the drawn buffer on leaving, after clone() has copied it; a cv::Mat merely wrapping
    // `pixels` would be left dangling.
    const std::unique_ptr<uint8_t, decltype(&DeleteChartImage)> owner(pixels, &DeleteChartImage);
    return cv::Mat(static_cast<int>(height), static_cast<int>(width), CV_8UC3, pixels).clone();
}
