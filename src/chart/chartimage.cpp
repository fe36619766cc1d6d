/*
 * Cuts charts out of the sheet image and creates the chart object that matches a type. A chart can
 * be remade as another type, because each class copies what the source holds and then sets its own
 * type.
 */
#include "chart/chartimage.h"

#include "chart/isis/isischartimage.h"
#include "imaging/utilfuncs.h"

void ChartImageBase::CutFrom(const VQImageBase& sheet, const cv::Rect& area) {
    const cv::Rect clipped = ClipToImage(area, sheet.image);
    SetImage(sheet.image(clipped));
    // An area wholly off the sheet leaves an empty image and a default quad.
    quad = clipped.empty() ? Quad() : Quad::Of(Bounds::Of(clipped));
}

cv::Rect AddPaperRim(const cv::Rect& area, const cv::Size& sheetSize) {
    constexpr int kRim = 5;  // pixels
    cv::Rect enlarged = area;
    for (const cv::Point& rim : {cv::Point(0, kRim), cv::Point(kRim, 0)}) {
        const cv::Rect next(enlarged.tl() - rim, enlarged.br() + rim);
        // A rim is added on both opposite sides or not at all, and the first that does not fit
        // ends the loop: an area starting at y = 3 would need y = -2, and so gets no rim at the
        // sides either.
        if ((next & cv::Rect({}, sheetSize)) != next) break;
        enlarged = next;
    }
    return enlarged;
}

StripChartImage::StripChartImage(const ChartImageBase& source) : ChartImageOfType(source) {
    // The base class copies only what all charts share, so the orientation needs this extra step.
    if (const auto* strip = dynamic_cast<const StripChartImage*>(&source)) orientation = strip->orientation;
}

std::unique_ptr<ChartImageBase> CreateChartImage(ChartType type, const ChartImageBase& source) {
    switch (type) {
        case ChartType::Generic: return std::make_unique<ChartImageBase>(source);
        case ChartType::Standard: return std::make_unique<StdChartImage>(source);
        case ChartType::iSis: return std::make_unique<iSisChartImage>(source);
        case ChartType::Strip: return std::make_unique<StripChartImage>(source);
        case ChartType::Isolation: return std::make_unique<IsolationChartImage>(source);
        case ChartType::Solid: return std::make_unique<SolidChartImage>(source);
        default: return nullptr;
    }
}
