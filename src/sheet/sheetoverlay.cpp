/*
 * Draws what an extractor has found as coloured quads on a CIS picture. Chart quads are kept in
 * pixels of the whole image and go through the chart-to-CIS matrix first, while patch lists and
 * paper are drawn as they stand. CreateChartOverlayImage puts the layers on a lightened raw image,
 * and SaveOverlayImage calls it for the log.
 */
#include "sheet/sheetoverlay.h"

#include "diagnostics/log.h"
#include "imaging/debugimage.h"
#include "imaging/drawing.h"
#include "imaging/patchoverlay.h"
#include "patchposextractor.h"

namespace {

constexpr int kThickness = 3;

struct ChartColours {
    Colour outline;
    Colour box;
};

constexpr ChartColours kValidChart{{192, 128, 0}, {0, 192, 0}};
constexpr ChartColours kRejectedChart{{128, 0, 0}, {0, 192, 192}};

/// The chart's outline and bounding box in CIS pixels.
void DrawChartOutline(cv::Mat& image, const ChartImageBase& chart, const cv::Matx23d& chartToCis) {
    // The bounding box is taken after the turn, so on a tilted sheet it is upright in the scan and
    // larger than the outline.
    const Quad outline = TransformQuad(chart.quad, chartToCis);
    const ChartColours& colours = chart.HasValidType() ? kValidChart : kRejectedChart;
    DrawQuad(image, outline, colours.outline, kThickness);
    DrawRect(image, outline.BoundingBox(), colours.box, kThickness);
}

}  // namespace

void DrawChartListOverlay(cv::Mat& image, const PatchPosExtractor& extractor) {
    // Without transforms the chart quads cannot be placed, so nothing is drawn.
    if (!extractor.Transforms()) return;
    const PatchLists& lists = extractor.WholePatchLists();
    for (const auto& chart : extractor.WholeChartList()) {
        DrawChartOutline(image, *chart, extractor.Transforms()->m1);
        // The chart's id is the index of its patch list; the range check covers an id beyond the
        // lists.
        if (chart->HasValidType() && chart->id < lists.size()) {
            DrawQuad(image, lists[chart->id].rect_, kColourOrange, kThickness);
        }
    }
}

void DrawChartAreasOnLocalImage(cv::Mat& image, const ChartImageList& charts, const PatchLists& lists,
                                const cv::Matx23d& chartToCis) {
    for (const auto& chart : charts) DrawChartOutline(image, *chart, chartToCis);
    for (const VQ::PatchList& list : lists) {
        DrawPatchListOverlay(image, list, kOverlayAreaOutline, kColourRed, std::nullopt);
    }
}

void DrawChartPaperOverlay(cv::Mat& image, const PatchPosExtractor& extractor, const cv::Scalar& colour) {
    const ChartPaper paper = extractor.GetChartPaperOnCis();
    DrawQuad(image, paper.paperRect, kColourOrange, kThickness);
    DrawQuad(image, paper.paperFrameRect, colour, kThickness);
    DrawQuad(image, InsetQuad(paper.paperFrameRect), colour, kThickness);
}

cv::Mat CreateChartOverlayImage(PatchPosExtractor& extractor, float contrast) {
    cv::Mat image = CreateWhitenedColorImage(extractor.GetRawImage(), contrast);
    DrawChartListOverlay(image, extractor);
    DrawPatchOverlay(image, extractor.WholePatchLists(), extractor.GetChartPaperOnCis().paperRect,
                     MeasurableArea::Shown);
    return image;
}

void SaveOverlayImage(PatchPosExtractor& extractor, float contrast) {
    // The log is asked first, so a closed log does not cost the building of a whole colour
    // picture.
    if (Log_isOpen()) DBG_SAVE_IMAGE_(CreateChartOverlayImage(extractor, contrast), "$Overlay");
}
