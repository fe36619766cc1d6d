#include "chart/extraction/stripsplit.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "geometry/parameters.h"
#include "geometry/rounding.h"
#include "imaging/imageprojection.h"
#include "imaging/utilfuncs.h"

namespace {

/// Positions across a strip; both belong to the band.
struct Band {
    int first;
    int last;
};

/// Across a strip, in pixels.
struct BandLimits {
    int minWidth;
    int maxWidth;
    int minPatchSize;
};

constexpr BandLimits kHorizontalLimits{gl_nGapHeightMin, gl_nGapHeightMax, gl_nPatchHeightMin};
constexpr BandLimits kVerticalLimits{gl_nGapWidthMin, gl_nGapWidthMax, gl_nPatchWidthMin};

std::vector<Band> FindBlankBands(const std::vector<int>& profile, const BandLimits& limits) {
    constexpr double kBlankShare = 0.1;
    constexpr double kMaxChangeShare = 0.05;
    if (profile.empty()) return {};
    const int peak = std::ranges::max(profile);
    const int blankLevel = Truncate(kBlankShare * peak);
    const int maxChange = Truncate(kMaxChangeShare * peak);
    const int size = static_cast<int>(profile.size());
    const auto staysBlank = [&](int next) {
        return profile[next] <= blankLevel && std::abs(profile[next] - profile[next - 1]) <= maxChange;
    };

    std::vector<Band> bands;
    for (int first = 0, last = 0; first < size; first = ++last) {
        if (profile[first] > blankLevel) continue;
        while (last + 1 < size && staysBlank(last + 1)) ++last;
        if (IsInRange(limits.minWidth, last - first, limits.maxWidth) && first > limits.minPatchSize &&
            size - last > limits.minPatchSize) {
            bands.push_back({first, last});
        }
    }
    return bands;
}

std::vector<Bounds> SplitAtBlankBands(const StripChartImage& strip, const cv::Mat& ink) {
    const bool isHorizontal = strip.orientation == Axis::X;
    const auto lying = [&](const Bounds& box) { return isHorizontal ? box : Transposed(box); };
    const ImageProjection projection(ink({strip.quad.lt, CalcQuadSideLengths(strip.quad)}));
    const Bounds whole = lying(strip.quad.BoundingBox());

    std::vector<Bounds> pieces;
    int top = whole.top;
    for (const Band& band : FindBlankBands(projection.CalcSums(OtherAxis(strip.orientation)),
                                           isHorizontal ? kHorizontalLimits : kVerticalLimits)) {
        pieces.push_back(lying({whole.left, top, whole.right, whole.top + band.first}));
        top = whole.top + band.last;
    }
    pieces.push_back(lying({whole.left, top, whole.right, whole.bottom}));
    return pieces;
}

}  // namespace

void SplitStrips(Axis orientation, const VQImageBase& sheet, ChartImageList& charts) {
    cv::Mat ink;  // made for the first strip; most sheets have none
    for (size_t i = 0, count = charts.Number(); i < count; ++i) {
        auto* strip = dynamic_cast<StripChartImage*>(charts.GetAt(i));
        if (strip == nullptr || strip->orientation != orientation) continue;
        if (ink.empty()) cv::threshold(sheet.image, ink, 0, kWhite, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);

        const std::vector<Bounds> pieces = SplitAtBlankBands(*strip, ink);
        strip->CutFrom(sheet, pieces.front().Rect());
        for (auto piece = pieces.begin() + 1; piece != pieces.end(); ++piece) {
            auto chart = CreateChartImage(ChartType::Strip, *strip);
            chart->CutFrom(sheet, piece->Rect());
            charts.Add(std::move(chart));
        }
    }
}
